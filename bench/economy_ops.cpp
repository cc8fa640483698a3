// The host's economy on the real document store: many players' operations at once, a mix of card
// level-ups and gold packs bought, each read, checked by the rules and written durably before the
// next of its player, with one or many players in flight. Both back ends: SQLite in a fresh temporary
// folder each run, and the PostgreSQL server named by SPARKDUEL_TEST_POSTGRES_URL:
//   scripts/with-postgres build/bench/bench_economy_ops
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "frame/GameDefine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "server/docs/DocumentStoreFactory.h"
#include "server/economy/EconomyService.h"
#include "server/relay/Relay.h"
#include "tables/TableManager.h"

namespace sv = sparkduel::services;

namespace {

constexpr int kPlayers = 1000;
constexpr int32_t kGoldPack = 55001;

enum class Backend { Sqlite, Postgres };

// One object stands as the outbox for both the economy service and the relay, so the benchmark
// learns of a finished operation only through the counts kept here.
class Answers : public DocService::Outbox, public Relay::Outbox {
public:
    size_t answered = 0;
    size_t refused = 0;
    size_t failed = 0;
    void AnswerLater(uint64_t, uint32_t, const sv::Response& response, const char*) override {
        ++answered;
        // Two return codes count as refusals, which are reported but leave the run valid; an
        // internal error counts as a failure, which makes the benchmark report an error.
        refused += response.return_code() == sv::INSUFFICIENT_FUNDS ||
                   response.return_code() == sv::OPERATION_REFUSED;
        failed += response.return_code() == sv::INTERNAL_ERROR;
    }
    // Room messages are dropped, since the sessions here have no connection behind them.
    void Deliver(uint64_t, const sv::Envelope&) override {}
    void Deliver(uint64_t, const std::string&) override {}
};

// A host's economy over a fresh store of kPlayers players, each rich in crystals and in the pieces
// of every card.
struct Economy {
    TempFolder folder;  // outlives the store
    std::unique_ptr<DocumentStore> store;
    TableManager tables;
    Answers answers;
    // Declared after answers because its initializer uses it: members are built in the order they
    // are declared.
    Relay relay{answers, {"asia"}, RelayLimits{}};
    LogSummary log;
    // Held by pointer because it needs the opened store, so Open builds it. Being declared after
    // the store, tables, answers, relay and log it is given, it is destroyed before them.
    std::unique_ptr<EconomyService> economy;
    std::vector<ClientSession> sessions;
    std::vector<int32_t> cards;

    bool Open(benchmark::State& state, Backend backend) {
        Log::SetConsole(false);
        StoreLocation location;
        if (backend == Backend::Sqlite) {
            if (folder.path().empty()) {
                state.SkipWithError("cannot make a temporary folder");
                return false;
            }
            location.dataDir = folder.path();
        } else {
            const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
            if (url == nullptr) {
                state.SkipWithError(
                    "SPARKDUEL_TEST_POSTGRES_URL is not set: run under scripts/with-postgres");
                return false;
            }
            location.dbUrl = url;
        }
        std::string error;
        store = DocumentStoreFactory::Open(location, "1.0.0", &error);
        // The tables are loaded only once the store is open, so a null store means error holds the
        // reason, and otherwise the tables are what failed.
        if (!store || !tables.Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::ENG)) {
            state.SkipWithError(store ? "the tables do not load" : error.c_str());
            return false;
        }
        economy = std::make_unique<EconomyService>(
            *store, tables, relay, answers, log,
            EconomyService::Settings{[] { return int64_t{1799064000000}; }, 0});
        DocMap rich;
        for (const auto& [id, card] : tables.GetDicCard()) {
            // The normal attack card is left out of both lists, so it is neither granted nor
            // picked for a level-up.
            if (id != GameDefine::m_nNormalAttackCardID) {
                cards.push_back(id);
                // The cast comes before the shift because 1 << 40 does not fit a 32-bit int; the
                // result is about 1.1 trillion pieces.
                rich.Set(std::to_string(id), DocMap{{"Level", 1}, {"Quantity", int64_t{1} << 40}});
            }
        }
        for (int player = 0; player < kPlayers; ++player) {
            const std::string uid = "player" + std::to_string(player);
            sessions.push_back(
                ClientSession{static_cast<uint64_t>(player + 1), "127.0.0.1:1", uid, "session"});
            sv::Envelope create;
            create.mutable_player_operation()->mutable_create_player();
            economy->Handle(sessions.back(), create);
        }
        // The creations finish before the grants are queued, so the two do not compete for the
        // same player's document.
        Drain();
        for (const ClientSession& session : sessions) {
            store->Write(DocPath{"User", session.accountId},
                         DocMap{{"UserData", DocMap{{"Crystal", int64_t{1} << 40}}}, {"Card", rich}},
                         [](const DocStatus&) {});
        }
        Drain();
        // The creations were answered too, and the timed loop counts from zero. With 1000 answers
        // left over, its unsigned 1 - 1000 would wrap to a huge number and look like a full queue.
        // Assigning in place keeps the object that the relay and the service were given.
        answers = Answers{};
        return true;
    }

    void Drain() {
        // Pending is read again after every poll, so a write queued when a read completes is
        // waited for as well.
        while (store->Pending() > 0) {
            store->Poll(std::chrono::milliseconds(10));
        }
    }
};

void BM_PlayerOperations(benchmark::State& state, Backend backend) {
    Economy host;
    if (!host.Open(state, backend)) {
        return;
    }
    const auto inFlight = static_cast<size_t>(state.range(0));
    size_t asked = 0;
    for (auto _ : state) {
        const size_t player = asked % kPlayers;
        // Players take turns, and a round is one pass over all of them: even rounds buy gold
        // packs, odd rounds level up cards. Request 3005 is player 5 in round 3, who levels up the
        // card at index 1 + 5 = 6, modulo the number of cards.
        const size_t round = asked / kPlayers;
        sv::Envelope envelope;
        sv::PlayerOperation* op = envelope.mutable_player_operation();
        if (round % 2 == 0) {
            op->mutable_buy_gold_pack()->set_shop_id(kGoldPack);
        } else {
            op->mutable_level_up_card()->set_card_id(host.cards[(round / 2 + player) % host.cards.size()]);
        }
        host.economy->Handle(host.sessions[player], envelope);
        ++asked;
        // Polls until there is room for another request. With a limit of 1, each operation is
        // answered before the next is asked; with 16, at most 15 are open when the next goes out.
        // This relies on every operation getting exactly one answer.
        while (asked - host.answers.answered >= inFlight) {
            host.store->Poll(std::chrono::milliseconds(10));
        }
    }
    // Up to one less than the limit may still be open here. They finish outside the timed loop,
    // but before the failures are read.
    host.Drain();
    if (host.answers.failed > 0) {
        state.SkipWithError("some operations failed");
    }
    state.counters["refused"] = static_cast<double>(host.answers.refused);
    state.SetItemsProcessed(state.iterations());
}

// The initializer runs before main, so the benchmarks are registered by the time the library looks
// for them. Real time is used because waiting for the store takes no processor time.
const bool kRegistered = [] {
    for (auto [backend, name] :
         {std::pair{Backend::Sqlite, "Sqlite"}, std::pair{Backend::Postgres, "Postgres"}}) {
        benchmark::RegisterBenchmark((std::string("BM_PlayerOperations/") + name).c_str(),
                                     BM_PlayerOperations, backend)
            ->ArgName("players_in_flight")
            ->Arg(1)
            ->Arg(16)
            ->Arg(256)
            ->Arg(1000)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
