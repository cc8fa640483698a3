// The battle rules' cost: one frame of a running battle with both fighters acting (the clock,
// gauges, action states, the computer opponent, the bot's taps and the application of the frame's
// messages), and one whole battle played headless, on the rules alone.
#include <benchmark/benchmark.h>

#include "battle/BattleCore.h"
#include "battle/BattleSimulator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

bool SetUp(benchmark::State& state) {
    Log::SetConsole(false);
    if (!TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR)) {
        state.SkipWithError("the shipped tables did not load");
        return false;
    }
    return true;
}

// A battle 10 s into its fight, when both fighters attack and play cards.
void BeginFight(BattleSimulator& simulator) {
    simulator.Begin();
    while (simulator.GetCore().GetBattleTime() < 10.0f && simulator.Step()) {
    }
}

void BM_BattleFrame(benchmark::State& state) {
    if (!SetUp(state)) {
        return;
    }
    BattleSimulator simulator(TableManager::Instance(), 1);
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
    BattleSimulator simulator(TableManager::Instance(), 1);
    double battleSeconds = 0.0;
    for (auto _ : state) {
        battleSeconds += simulator.Play().m_fBattleClock;
    }
    // Battle clock seconds played per second of this benchmark's time.
    state.counters["battle_seconds"] = benchmark::Counter(battleSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedBattle)->Unit(benchmark::kMillisecond);

}  // namespace
