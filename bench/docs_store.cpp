// The document store as the host uses it: durable merged writes of one player's card level-up
// into full user documents, with one or many writes in flight (many players at once share each
// commit), and the latency of a read. Both back ends: SQLite in a fresh temporary folder each run,
// and the PostgreSQL server named by SPARKDUEL_TEST_POSTGRES_URL:
//   scripts/with-postgres build/bench/bench_docs_store
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "TempFolder.h"
#include "platform/engine/Log.h"
#include "server/docs/DocumentStoreFactory.h"

namespace {

// Drives a document store through its asynchronous calls: a request is handed over with a
// callback, and the benchmark thread then calls Poll until few enough requests are pending or the
// callback has run. Both benchmarks first open a back end and fill it with one document per
// player, so that they work on documents of realistic size. The registration at the end runs
// during static initialisation and pairs each benchmark with both back ends. A store that does not
// open leads to a skipped run with the reason.
constexpr int kPlayers = 1000;

enum class Backend { Sqlite, Postgres };

DocMap CardEntry(int64_t level, int64_t quantity) {
    return DocMap{{"Level", level}, {"Quantity", quantity}};
}

// A user document of the game's layout, with forty cards and five decks.
DocMap UserDocument(int player) {
    DocMap cards;
    for (int id = 1; id <= 40; ++id) {
        // Keys run from 100001 to 100040, the range BM_DurableMergedWrites draws its card from, so
        // a write meets an existing entry. The quantity equals the id: card 100007 starts with 7.
        cards.Set(std::to_string(100000 + id), CardEntry(1, id));
    }
    DocMap decks;
    for (int deck = 0; deck < 5; ++deck) {
        DocArray ids;
        for (int i = 0; i < 8; ++i) {
            // Every deck lists the same eight cards, 100001 to 100008, all present in the card map
            // above.
            ids.push_back(100001 + i);
        }
        decks.Set(std::to_string(deck), ids);
    }
    return DocMap{
        {"UID", "player" + std::to_string(player)},
        {"UserData", DocMap{{"NickName", "No Name"}, {"Gold", 1000}, {"Crystal", 10}, {"Rating", 1000}}},
        {"Card", cards},
        {"CardDeck", decks}};
}

// Fill, writes and reads all take their path from here, so they address the same documents.
DocPath PlayerPath(int player) {
    return DocPath{"User", "player" + std::to_string(player)};
}

// A run's store and, for SQLite, the folder it lives in: the store closes before the folder goes.
struct FilledStore {
    TempFolder folder;
    std::unique_ptr<DocumentStore> store;
};

// Opens the store and fills it with the players' documents; null with the reason skipped.
std::unique_ptr<FilledStore> OpenFilled(benchmark::State& state, Backend backend) {
    Log::SetConsole(false);
    auto filled = std::make_unique<FilledStore>();
    StoreLocation location;
    if (backend == Backend::Sqlite) {
        if (filled->folder.path().empty()) {
            state.SkipWithError("cannot make a temporary folder");
            return nullptr;
        }
        location.dataDir = filled->folder.path();
    } else {
        const char* url = std::getenv("SPARKDUEL_TEST_POSTGRES_URL");
        if (url == nullptr) {
            state.SkipWithError("SPARKDUEL_TEST_POSTGRES_URL is not set: run under scripts/with-postgres");
            return nullptr;
        }
        location.dbUrl = url;
    }
    std::string error;
    filled->store = DocumentStoreFactory::Open(location, "1.0.0", &error);
    if (!filled->store) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    DocumentStore& store = *filled->store;
    for (int player = 0; player < kPlayers; ++player) {
        store.Replace(PlayerPath(player), UserDocument(player), [](const DocStatus&) {});
    }
    while (store.Pending() > 0) {
        store.Poll(std::chrono::milliseconds(10));
    }
    return filled;
}

void BM_DurableMergedWrites(benchmark::State& state, Backend backend) {
    auto filled = OpenFilled(state, backend);
    if (!filled) {
        return;
    }
    DocumentStore* store = filled->store.get();
    const auto inFlight = static_cast<size_t>(state.range(0));
    std::mt19937 random(7);
    int64_t failed = 0;
    for (auto _ : state) {
        const int player = static_cast<int>(random() % kPlayers);
        const std::string card = std::to_string(100001 + random() % 40);
        store->Write(PlayerPath(player),
                     DocMap{{"Card", DocMap{{card, CardEntry(2, 0)}}}, {"UserData", DocMap{{"Gold", 900}}}},
                     [&failed](const DocStatus& status) { failed += status.ok() ? 0 : 1; });
        while (store->Pending() >= inFlight) {
            store->Poll(std::chrono::milliseconds(10));
        }
    }
    while (store->Pending() > 0) {
        store->Poll(std::chrono::milliseconds(10));
    }
    if (failed > 0) {
        state.SkipWithError("some writes failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadLatency(benchmark::State& state, Backend backend) {
    auto filled = OpenFilled(state, backend);
    if (!filled) {
        return;
    }
    DocumentStore* store = filled->store.get();
    std::mt19937 random(7);
    for (auto _ : state) {
        bool done = false;
        store->Read(PlayerPath(static_cast<int>(random() % kPlayers)), [&done](const DocSnapshot& snapshot) {
            done = true;
            benchmark::DoNotOptimize(snapshot.document);
        });
        while (!done) {
            store->Poll(std::chrono::milliseconds(10));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The initialiser does the registering; the value itself carries nothing. Real time is used
// because the calling thread waits for the store, and waiting does not count as CPU time.
const bool kRegistered = [] {
    for (auto [backend, name] :
         {std::pair{Backend::Sqlite, "Sqlite"}, std::pair{Backend::Postgres, "Postgres"}}) {
        benchmark::RegisterBenchmark((std::string("BM_DurableMergedWrites/") + name).c_str(),
                                     BM_DurableMergedWrites, backend)
            ->ArgName("in_flight")
            ->Arg(1)
            ->Arg(16)
            ->Arg(256)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_ReadLatency/") + name).c_str(), BM_ReadLatency, backend)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
