// The referee's cost: the host's replica of a battle room fed a whole recorded battle, each
// message decoded from its room event and judged as the relay hands it over; the same with the
// loop's own work on each message (opening it, sealing it to each member); and the host's computer
// opponent playing a game's bot. The rate of battle seconds is how many rooms one host loop holds at
// a battle's pace.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/BattleBot.h"
#include "battle/BattleComputer.h"
#include "battle/BattleMessageCodec.h"
#include "battle/BattleSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogSummary.h"
#include "platform/services/SecureChannel.h"
#include "server/economy/BattleReplica.h"
#include "services.pb.h"
#include "tables/TableManager.h"

namespace {

// One battle as its room relayed it.
struct Recorded {
    std::vector<std::pair<uint32_t, std::string>> events;  // code, content
    std::vector<int32_t> senders;
    double battleSeconds = 0.0;
    bool aiMode = false;
};

std::vector<Recorded> Record(const TableManager& tables, bool aiMode, int count) {
    BattleSimulator simulator(tables, aiMode ? 1 : 2);
    simulator.SetFriend(!aiMode);
    std::vector<Recorded> battles;
    for (int i = 0; i < count; ++i) {
        Recorded battle;
        battle.battleSeconds = simulator.Play().m_fBattleClock;
        battle.aiMode = aiMode;
        for (const BattleMessage& message : simulator.GetRelayed()) {
            battle.events.emplace_back(BattleMessageCodec::CodeOf(message.m_cBody),
                                       BattleMessageCodec::Encode(message.m_cBody));
            battle.senders.push_back(message.m_nSenderUID);
        }
        battles.push_back(std::move(battle));
    }
    return battles;
}

// The shipped tables, or null (the benchmark is skipped).
const TableManager* Tables(benchmark::State& state) {
    Log::SetConsole(false);
    TableManager& tables = TableManager::Instance();
    if (tables.GetDicChar().size() == 0 &&
        !tables.Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        state.SkipWithError("the shipped tables did not load");
        return nullptr;
    }
    return &tables;
}

void BM_RefereedBattle(benchmark::State& state) {
    const TableManager* loaded = Tables(state);
    if (!loaded) {
        return;
    }
    const TableManager& tables = *loaded;
    const std::vector<Recorded> battles = Record(tables, state.range(0) != 0, 20);
    LogSummary log;
    double battleSeconds = 0.0;
    size_t messages = 0;
    size_t refused = 0;
    size_t unfinished = 0;
    size_t next = 0;
    for (auto _ : state) {
        const Recorded& battle = battles[next++ % battles.size()];
        BattleReplica replica(tables, log, battle.aiMode);
        for (size_t i = 0; i < battle.events.size(); ++i) {
            const auto& [code, content] = battle.events[i];
            BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
            const std::optional<BattleMessage> message =
                BattleMessageCodec::Decode(code, battle.senders[i], content.data(), content.size(), &fault);
            refused += !message || !replica.Apply(*message).empty() ? 1 : 0;
        }
        unfinished += replica.Over() ? 0 : 1;
        battleSeconds += battle.battleSeconds;
        messages += battle.events.size();
    }
    if (refused > 0 || unfinished > 0) {
        state.SkipWithError("the replica refused messages of an honest battle, or did not see it end");
    }
    // Battle seconds refereed per second of this benchmark's time: rooms held at a battle's pace.
    state.counters["battle_seconds"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefereedBattle)->ArgName("computer")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The loop's whole work on a room's battle messages: each opened as it comes from its sender's
// connection, judged by the replica (or not, as before the referee), and sealed to every member
// (two between players, one against the computer). Only the socket calls are left out.
void BM_RefereedRoomLoop(benchmark::State& state) {
    const TableManager* loaded = Tables(state);
    if (!loaded) {
        return;
    }
    const TableManager& tables = *loaded;
    const bool aiMode = state.range(0) != 0;
    const bool refereed = state.range(1) != 0;
    const std::vector<Recorded> battles = Record(tables, aiMode, 20);
    const auto host = SecureChannel::KeyPair::Generate();
    const auto ofConnection = SecureChannel::KeyPair::Generate();
    const auto client = SecureChannel::KeyPair::Generate();
    auto sealer = SecureChannel::ForHost(host, ofConnection, client.publicKey);
    const int members = aiMode ? 1 : 2;
    LogSummary log;
    double battleSeconds = 0.0;
    size_t refused = 0;
    size_t next = 0;
    for (auto _ : state) {
        const Recorded& battle = battles[next++ % battles.size()];
        // What the sender's client seals is its own work, done before the clock runs.
        state.PauseTiming();
        auto sender = SecureChannel::ForClient(client, host.publicKey, ofConnection.publicKey);
        auto opener = SecureChannel::ForHost(host, ofConnection, client.publicKey);
        std::vector<std::vector<uint8_t>> packets;
        for (const auto& [code, content] : battle.events) {
            sparkduel::services::Envelope envelope;
            envelope.mutable_raise_event()->set_code(code);
            envelope.mutable_raise_event()->set_content(content);
            packets.push_back(sender->Seal(envelope.SerializeAsString()));
        }
        state.ResumeTiming();
        BattleReplica replica(tables, log, battle.aiMode);
        for (size_t i = 0; i < battle.events.size(); ++i) {
            // The computer's own messages the host raises itself: they come from no connection.
            if (!battle.aiMode || battle.senders[i] == battle.senders.front()) {
                benchmark::DoNotOptimize(opener->OpenInPlace(packets[i].data(), packets[i].size(), nullptr));
            }
            const auto& [code, content] = battle.events[i];
            if (refereed) {
                BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
                const std::optional<BattleMessage> message = BattleMessageCodec::Decode(
                    code, battle.senders[i], content.data(), content.size(), &fault);
                refused += !message || !replica.Apply(*message).empty() ? 1 : 0;
            }
            sparkduel::services::Envelope event;
            event.mutable_event()->mutable_room_event()->set_code(code);
            event.mutable_event()->mutable_room_event()->set_sender(battle.senders[i]);
            event.mutable_event()->mutable_room_event()->set_content(content);
            const std::string bytes = event.SerializeAsString();
            for (int m = 0; m < members; ++m) {
                benchmark::DoNotOptimize(sealer->Seal(bytes));
            }
        }
        battleSeconds += battle.battleSeconds;
    }
    if (refused > 0) {
        state.SkipWithError("the replica refused messages of an honest battle");
    }
    state.counters["battle_seconds"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefereedRoomLoop)
    ->ArgNames({"computer", "referee"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// Takes what a core sends into a list, stamped with its actor.
class Outbox : public BattleEvents {
public:
    Outbox(std::vector<BattleMessage>& sent, int32_t nUID) : m_listSent(sent), m_nUID(nUID) {}
    void Send(const BattleMessageBody& body) override { m_listSent.push_back(BattleMessage{m_nUID, body}); }

private:
    std::vector<BattleMessage>& m_listSent;
    int32_t m_nUID;
};

// The host's computer opponent against a game's bot: only the host's part is timed (the computer's
// frames at the host's pace of 30 a second, the replica judging every message, and the codec),
// not the game's client, which plays at 60 frames a second.
void BM_HostComputer(benchmark::State& state) {
    const TableManager* loaded = Tables(state);
    if (!loaded) {
        return;
    }
    const TableManager& tables = *loaded;
    constexpr float kFrame = static_cast<float>(BattleSimulator::kFrameTime);
    constexpr int32_t kPlayer = 1;
    constexpr int32_t kComputer = 2;
    BattleSimulator draw(tables, 7);
    RandomSource random(11);
    LogSummary log;
    double battleSeconds = 0.0;
    size_t refused = 0;
    size_t unfinished = 0;
    for (auto _ : state) {
        std::vector<BattleMessage> inFlight;
        Outbox outbox(inFlight, kPlayer);
        BattleCore game(tables, outbox);
        game.Seed(random.NextBits());
        game.SetMyUID(kPlayer);
        game.SetBattleType(BATTLE_TYPE::RATING);
        game.SetAIMode(true);
        BattleBot bot;
        BattleComputer computer(tables, kComputer, random.NextBits());
        BattleReplica replica(tables, log, true);
        game.Send(draw.MakeUser(kPlayer));
        std::chrono::steady_clock::duration host{};
        const auto frames = static_cast<int64_t>(BattleSimulator::kMaxGameTime / BattleSimulator::kFrameTime);
        for (int64_t frame = 0;
             frame < frames && !(replica.Over() && game.GetBattleState() == BATTLE_STATE::BATTLE_END);
             ++frame) {
            std::vector<BattleMessage> delivered;
            delivered.swap(inFlight);
            const auto judged = std::chrono::steady_clock::now();
            for (const BattleMessage& message : delivered) {
                const std::string content = BattleMessageCodec::Encode(message.m_cBody);
                BattleMessageCodec::Fault fault = BattleMessageCodec::Fault::NONE;
                const std::optional<BattleMessage> decoded =
                    BattleMessageCodec::Decode(BattleMessageCodec::CodeOf(message.m_cBody),
                                               message.m_nSenderUID, content.data(), content.size(), &fault);
                refused += !decoded || !replica.Apply(*decoded).empty() ? 1 : 0;
                computer.Receive(message);
            }
            if (frame % 2 == 0) {
                computer.Update(2.0f * kFrame);
                for (BattleMessageBody& body : computer.TakeSent()) {
                    inFlight.push_back(BattleMessage{kComputer, std::move(body)});
                }
            }
            host += std::chrono::steady_clock::now() - judged;
            for (const BattleMessage& message : delivered) {
                game.Receive(message);
            }
            game.Dispatch();
            game.Update(kFrame);
            bot.OnUpdate(game.GetPlayer(), kFrame);
        }
        unfinished += replica.Over() ? 0 : 1;
        battleSeconds += game.GetBattleTime();
        state.SetIterationTime(std::chrono::duration<double>(host).count());
    }
    if (refused > 0 || unfinished > 0) {
        state.SkipWithError("the replica refused messages of an honest battle, or did not see it end");
    }
    state.counters["battle_seconds"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostComputer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
