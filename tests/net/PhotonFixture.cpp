/*
 * Connects the game's PhotonManager to the services host, with tables, UI and battle set up around
 * it, and drives both sides frame by frame. A frame services the signed-in user and the given
 * other players, then runs the engine; waiting is done by repeating frames until a condition
 * holds. SetUp builds from the services upwards, and TearDown detaches the global managers from
 * the fixture's objects before these go.
 */
#include "PhotonFixture.h"

#include <chrono>
#include <thread>

#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

void PhotonFixture::SetUser(int32_t nClass, bool bTutorial) {
    UserManager& users = UserManager::Instance();
    users.ResetUser();
    // The lowest rating of the class.
    int32_t rating = 0;
    // Searches upwards from 0, so `nClass` must be a class that some rating reaches, or the loop
    // doesn't end.
    while (UtilityClass::GetClass(rating) < nClass) {
        ++rating;
    }
    users.GetUserData().m_nRating = rating;
    users.GetUserData().m_bTutorial = bTutorial;
    // Written last, because the record is made from the rating and tutorial flag just set.
    StoreDocument("User/" + me->accountId(), users.MakeFighterRecord().Write());
}

void PhotonFixture::SetUp() {
    ServicesFixture::SetUp();
    Log::AddSink(&log);
    Time::SetTimeScale(1.0f);
    Time::Reset();
    // Once per program: the battle keeps records of the tables across battles, as the game does
    // until a restart.
    static const bool loaded =
        TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR);
    ASSERT_TRUE(loaded);
    ObjectManager::Instance().Init();
    UIManager::Instance().Init();
    BattleManager::Instance().Init();
    BattleManager::Instance().Reset();
    BattleManager::Instance().SetHeadless(true);
    me = SignedIn("me");
    // The photon manager has its own realtime client, so the player's plain one is dropped.
    me->realtime.reset();
    photon.Init(*me->auth);
    photon.SetClientUserID(me->accountId());
    photon.SetMatchScreens(&screens);
    // Needs `me`, whose account id names the stored document.
    SetUser(4);
}

void PhotonFixture::TearDown() {
    photon.Reset();
    // `screens` is a member of the fixture and the manager outlives it, so the pointer must not
    // stay behind.
    photon.SetMatchScreens(nullptr);
    BattleManager::Instance().SetHeadless(false);
    BattleManager::Instance().Reset();
    GameObject::DestroyAllImmediate();
    Time::SetTimeScale(1.0f);
    ServicesFixture::TearDown();
    Log::RemoveSink(&log);
}

void PhotonFixture::Frame(std::initializer_list<Player*> others) {
    me->Service();
    for (Player* other : others) {
        other->Service();
    }
    Engine::Instance().RunFrame(kFrameTime);
    if (paced) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrameTime));
    } else {
        // The short sleep still gives the host some time to answer, while 0.1 seconds of game time
        // pass per frame.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

bool PhotonFixture::FramesUntil(const std::function<bool()>& done, std::initializer_list<Player*> others) {
    // The limit is in real time, however many frames fit into it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        Frame(others);
    }
    return true;
}

std::vector<std::string> PhotonFixture::ShownMessages() {
    std::vector<std::string> shown;
    for (UIPopupConfirm* popup : GameObject::FindObjectsOfType<UIPopupConfirm>()) {
        if (popup->gameObject()->activeSelf()) {
            shown.push_back(popup->gameObject()->Find("Message")->GetComponent<Text>()->text);
        }
    }
    return shown;
}

std::unique_ptr<ServicesFixture::Player> PhotonFixture::Other(const std::string& name) {
    auto other = SignedIn(name);
    // Set before connecting, so that this client joins under the same version as the game.
    other->realtime->SetAppVersion(Application::version());
    ConnectRelay(*other);
    return other;
}
