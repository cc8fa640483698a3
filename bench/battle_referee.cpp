// The referee's cost: the host's replica of a battle room fed a whole recorded battle, each
// message decoded from its room event and judged as the relay hands it over. The rate of battle
// seconds is how many rooms one host loop referees at a battle's pace, with nothing else to do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/BattleMessageCodec.h"
#include "battle/BattleSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogSummary.h"
#include "server/economy/BattleReplica.h"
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

void BM_RefereedBattle(benchmark::State& state) {
    Log::SetConsole(false);
    TableManager& tables = TableManager::Instance();
    if (!tables.Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        state.SkipWithError("the shipped tables did not load");
        return;
    }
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

}  // namespace
