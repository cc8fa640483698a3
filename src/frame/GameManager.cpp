/*
 * Takes the game through start-up, the per-frame tick, scene changes and the return to the title.
 * Init and RestartToTitle each hand a list of named steps to RunSteps and open the title only if
 * the whole list ran. ReStart is the way into RestartToTitle, either directly or from the popup's
 * OK button.
 */
#include "frame/GameManager.h"

#include <functional>
#include <string>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "frame/AtlasManager.h"
#include "frame/ObjectManager.h"
#include "frame/OptionManager.h"
#include "frame/SoundManager.h"
#include "frame/TutorialManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "net/PhotonManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tables/TableManager.h"

namespace {

// The name is used only for the log. `run` reports failure by asking the application to quit, as
// it returns nothing.
struct Step {
    const char* name;
    std::function<void()> run;
};

// Runs the steps in order, each to completion, logging each one; false when a step asked the
// application to quit.
template <size_t N>
bool RunSteps(const char* what, const Step (&steps)[N]) {
    for (const Step& step : steps) {
        Log::Info(std::string(what) + ": " + step.name);
        step.run();
        // Checked after every step, so nothing later runs on a failed one: if "tables" quits,
        // "object pools" and the rest are skipped.
        if (Application::isQuitting()) {
            Log::Error(std::string(what) + " stopped at: " + step.name);
            return false;
        }
    }
    return true;
}

}  // namespace

void GameManager::Init() {
    // Options come before tables, because the tables step asks OptionManager for the language.
    const Step steps[] = {
        {"log viewer",
         [] {
             if (GameObject* reporter = GameObject::FindInScene("Reporter")) {
                 reporter->SetActive(false);
             }
         }},
        {"options", [] { OptionManager::Instance().Init(); }},
        {"tables", [] { TableManager::Instance().Init(OptionManager::Instance().GetLanguage()); }},
        {"object pools", [] { ObjectManager::Instance().Init(); }},
        {"atlases", [] { AtlasManager::Instance().Init(); }},
        {"realtime client", [] { PhotonManager::Instance().Init(); }},
        {"user", [] { UserManager::Instance().Init(); }},
        {"screens", [] { UIManager::Instance().Init(); }},
        {"battle", [] { BattleManager::Instance().Init(); }},
        {"sound", [] { SoundManager::Instance().Init(); }},
        {"cloud store", [] { DBManager::Instance().Init(); }},
    };
    // The scene stays NONE when start-up was cut short.
    if (!RunSteps("Start-up", steps)) {
        return;
    }
    ChangeGameScene(GAME_SCENE::TITLE);
    Log::Info("Start-up: done");
}

void GameManager::OnUpdate() {
    UserManager::Instance().OnUpdate();
    SoundManager::Instance().OnUpdate();
    BattleManager::Instance().OnUpdate();
}

void GameManager::ChangeGameScene(GAME_SCENE scene) {
    // Set before the calls below, so GetGameScene already gives the new scene while they run.
    m_eGameScene = scene;
    UIManager::Instance().ChangeGameScene(scene);
    ObjectManager::Instance().ChangeGameScene();
}

void GameManager::ReStart(RESTART_TYPE code, bool showPopup) {
    // RestartToTitle repeats this call, because with a popup its steps run only later, after OK.
    UIManager::Instance().ShowBlockNetwork(false, true);
    Log::Warning(UtilityClass::StrFormat("Restart to the title (code {0})", code));
    if (!showPopup) {
        RestartToTitle();
        return;
    }
    std::string text = TableManager::Instance().GetText(78);
    // The code goes on a second line by its member name; NONE shows the message alone.
    if (code != RESTART_TYPE::NONE) {
        text = UtilityClass::StrFormat("{0}\n{1}", text, code);
    }
    UIManager::Instance().ShowPopupOK(text, [this] { RestartToTitle(); });
}

void GameManager::RestartToTitle() {
    // Options, atlases, sound and the cloud store have no step here. The language is read again,
    // so the tables follow the current option.
    const Step steps[] = {
        {"network block", [] { UIManager::Instance().ShowBlockNetwork(false, true); }},
        {"user", [] { UserManager::Instance().Reset(); }},
        {"tutorial", [] { TutorialManager::Instance().Reset(); }},
        {"object pools", [] { ObjectManager::Instance().Reset(); }},
        {"tables", [] { TableManager::Instance().Reset(OptionManager::Instance().GetLanguage()); }},
        {"realtime client", [] { PhotonManager::Instance().Reset(); }},
        {"battle", [] { BattleManager::Instance().Reset(); }},
    };
    if (RunSteps("Restart", steps)) {
        ChangeGameScene(GAME_SCENE::TITLE);
    }
}
