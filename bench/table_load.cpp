// Start-up cost of the tables: deciphering and reading all ten shipped files, and one reward roll.
#include <benchmark/benchmark.h>

#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "tables/TableManager.h"

namespace {

void BM_LoadShippedTables(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration loads into the same instance, so passes after the first replace tables
        // that are already there.
        if (!TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
            state.SkipWithError("the shipped tables did not load");
            // SkipWithError doesn't leave the loop by itself, hence the return.
            return;
        }
    }
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

void BM_RollBattleReward(benchmark::State& state) {
    // Loads before the timed loop, so only rolls are measured and the benchmark also works when
    // run alone through a filter.
    if (!TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        state.SkipWithError("the shipped tables did not load");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TableManager::Instance().GachaBattleResultReward(10, Random::Shared()));
    }
}
BENCHMARK(BM_RollBattleReward);

}  // namespace
