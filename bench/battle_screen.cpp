// The battle screen's frame: a fight against the computer opponent with the screen shown, both
// fighters acting, cards bought and played by the bot, effects, buff icons and floating texts
// coming and going; one whole engine frame (the battle's tick, the screen's update, routines,
// tweens and animators) and the drawing of the 1080 x 1920 canvas in the software renderer.
// Target: at most 8 ms a frame on one core. The counters say how much of it is drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "PhotonProto.txt.pb.h"
#include "account/UserManager.h"
#include "battle/BattleBot.h"
#include "battle/BattleManager.h"
#include "battle/BattleSimulator.h"
#include "frame/AtlasManager.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/UIManager.h"
#include "net/LoopbackRoom.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tables/TableManager.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int32_t kMe = 1;

class ScreenBattle {
public:
    ScreenBattle() {
        Log::SetConsole(false);
        MainThread::Bind();
        Random::InitState(7);
        TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
        AtlasManager::Instance().Init();
        ObjectManager::Instance().Init();
        UIManager::Instance().Init();
        BattleManager::Instance().Init();
    }

    // A battle 10 s into its fight.
    void Begin() {
        BattleManager& battle = BattleManager::Instance();
        PhotonManager::Instance().Reset();
        battle.Reset();
        battle.SetHeadless(false);
        battle.SetAIMode(true);
        battle.SetBattleType(BATTLE_TYPE::FRIEND);
        m_cRoom = LoopbackRoom();
        m_cRoom.Join(kMe);
        m_cBot.Reset();
        UserManager::Instance().GetUserData().Reset();
        const ProtoBattleUser user = BattleSimulator(TableManager::Instance(), 7).MakeUser(kMe);
        PhotonManager::Instance().Send(PhotonData_ProtoBattleUser(user));
        battle.SendBattleUserAI(user, false);
        while (Fighting() ? battle.GetBattleTime() < 10.0f : m_nFrames < 600) {
            Step();
            ++m_nFrames;
        }
        m_nFrames = 0;
    }

    bool Fighting() const {
        const BATTLE_STATE eState = BattleManager::Instance().GetBattleState();
        return eState == BATTLE_STATE::BATTLE_DOING || eState == BATTLE_STATE::BATTLE_ACTION;
    }

    // One frame without its drawing.
    void Step() {
        BattleManager& battle = BattleManager::Instance();
        m_cRoom.Deliver();
        battle.OnUpdate();
        m_cBot.OnUpdate(battle.GetPlayer(), static_cast<float>(kFrameTime));
        Engine::Instance().RunFrame(kFrameTime);
    }

private:
    LoopbackRoom m_cRoom;
    BattleBot m_cBot;
    int m_nFrames = 0;
};

using Clock = std::chrono::steady_clock;

void BM_BattleScreenFrame(benchmark::State& state) {
    ScreenBattle battle;
    battle.Begin();
    if (!battle.Fighting()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    Renderer::Instance().DrawSceneOffscreen(width, height);
    double updateSeconds = 0;
    double drawSeconds = 0;
    int64_t frames = 0;
    const Renderer::CacheStats before = Renderer::cacheStats();
    for (auto _ : state) {
        if (!battle.Fighting()) {
            state.PauseTiming();
            battle.Begin();
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        battle.Step();
        const auto stepped = Clock::now();
        Renderer::Instance().DrawSceneOffscreen(width, height);
        updateSeconds += std::chrono::duration<double>(stepped - start).count();
        drawSeconds += std::chrono::duration<double>(Clock::now() - stepped).count();
        ++frames;
    }
    const Renderer::CacheStats after = Renderer::cacheStats();
    const auto perFrame = [frames](double n) {
        return n / static_cast<double>(std::max<int64_t>(frames, 1));
    };
    state.counters["update_ms"] = perFrame(updateSeconds * 1000.0);
    state.counters["draw_ms"] = perFrame(drawSeconds * 1000.0);
    state.counters["draw_share"] = drawSeconds / std::max(updateSeconds + drawSeconds, 1e-12);
    // Pictures and texts rasterised anew per frame: what animation costs beyond the fill.
    state.counters["rasters"] = perFrame(static_cast<double>(after.spriteRasters - before.spriteRasters));
    state.counters["texts"] = perFrame(static_cast<double>(after.textRenders - before.textRenders));
    BattleManager& rules = BattleManager::Instance();
    rules.Reset();
    // The fighters give their models back before the scene goes.
    rules.GetPlayer().ExitBattle();
    rules.GetEnemy().ExitBattle();
    GameObject::DestroyAllImmediate();
}
// The same fight in a real window (the display of DISPLAY, e.g. Xvfb), drawn and presented by the
// window's own stage of the frame, unpaced: 60 frames a second need at most 16.7 ms.
void BM_BattleScreenInWindow(benchmark::State& state) {
    std::string error;
    if (!Window::Instance().Open(false, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    {
        ScreenBattle battle;
        battle.Begin();
        for (auto _ : state) {
            if (!battle.Fighting()) {
                state.PauseTiming();
                battle.Begin();
                state.ResumeTiming();
            }
            battle.Step();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        BattleManager& rules = BattleManager::Instance();
        rules.Reset();
        rules.GetPlayer().ExitBattle();
        rules.GetEnemy().ExitBattle();
    }
    Window::Instance().Close();
    GameObject::DestroyAllImmediate();
}
BENCHMARK(BM_BattleScreenInWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The canvas at its full size, and at a quarter of its pixels to tell filling from the rest.
BENCHMARK(BM_BattleScreenFrame)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
