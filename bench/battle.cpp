// The battle rules' cost: one frame of a running battle with both fighters acting (the clock,
// gauges, action states, the computer opponent, the bot's taps and the dispatch of the frame's
// messages), and one whole battle played headless.
#include <benchmark/benchmark.h>

#include "battle/BattleManager.h"
#include "battle/BattleSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "tables/TableManager.h"

namespace {

bool SetUp(benchmark::State& state) {
    Log::SetConsole(false);
    if (!TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        state.SkipWithError("the shipped tables did not load");
        return false;
    }
    Random::InitState(1);
    BattleManager::Instance().Init();
    return true;
}

// A battle 10 s into its fight, when both fighters attack and play cards.
void BeginFight(BattleSimulator& simulator) {
    simulator.Begin();
    while (BattleManager::Instance().GetBattleTime() < 10.0f && simulator.Step()) {
    }
}

void BM_BattleFrame(benchmark::State& state) {
    if (!SetUp(state)) {
        return;
    }
    BattleSimulator simulator;
    BeginFight(simulator);
    for (auto _ : state) {
        if (!simulator.Step()) {
            state.PauseTiming();
            BeginFight(simulator);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_SimulatedBattle(benchmark::State& state) {
    if (!SetUp(state)) {
        return;
    }
    BattleSimulator simulator;
    double battleSeconds = 0.0;
    for (auto _ : state) {
        battleSeconds += simulator.Play().m_fBattleClock;
    }
    // Battle clock seconds played per second of this benchmark's time.
    state.counters["battle_seconds"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedBattle)->Unit(benchmark::kMillisecond);

}  // namespace
