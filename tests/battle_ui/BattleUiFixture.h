#pragma once

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "PhotonProto.txt.pb.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "battle_ui/Battle_Card.h"
#include "battle_ui/UIBattle.h"
#include "battle_ui/UIBattleLoading.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIMessage.h"
#include "net/BattleFixture.h"
#include "net/LoopbackRoom.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "net/PhotonManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

// Runs the battle's own tick in the frame, before the screens animate, as the game's entry does.
class BattleTicker : public Component {
public:
    LoopbackRoom* m_cRoom = nullptr;
    void Update() override {
        m_cRoom->Deliver();
        BattleManager::Instance().OnUpdate();
    }
};

// The game's screens as start-up builds them, with the battle of the net tests' room between
// this client (actor 1) and another one (actor 2). Every frame is a whole engine frame: the room
// delivers and the battle ticks in the update stage, then routines, tweens, animators and drawing.
class BattleUiTest : public BattleFixture {
protected:
    // Shop places 0 to 4 of this client offer these; the other client's shop other cards.
    static constexpr int32_t kMyDeck[8] = {31001, 11001, 21001, 31002, 11002, 21002, 31003, 11003};
    static constexpr int32_t kOtherDeck[8] = {30001, 10001, 20001, 30002, 10002, 20002, 30003, 10003};

    // The scene is cleared after each test, not before: the room's fixture holds on to the
    // realtime manager it met when it was made.
    void SetUp() override {
        MainThread::Bind();
        MainThread::Drain();
        Application::ClearQuit();
        Input::Reset();
        EventSystem::Instance().Reset();
        TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
        AtlasManager::Instance().Init();
        ObjectManager::Instance().Init();
        UIManager::Instance().Init();
        UserManager::Instance().GetUserData().Reset();
        BattleFixture::SetUp();
        battle.SetHeadless(false);
        GameObject::Create("BattleTicker")->AddComponent<BattleTicker>()->m_cRoom = &room;
    }
    void TearDown() override {
        battle.Reset();
        // The fighters give their models back while the scene still has them.
        battle.GetPlayer().ExitBattle();
        battle.GetEnemy().ExitBattle();
        BattleFixture::TearDown();
        GameObject::DestroyAllImmediate();
        Application::ClearQuit();
        EventSystem::Instance().Reset();
        Input::Reset();
    }
    void Frame() override { Engine::Instance().RunFrame(kFrameTime); }

public:
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::Instance().RunFrame(kFrameTime);
        }
    }
    // The screen's parts, also for the case tables of parameterised tests.
    static UIBattle& screen() { return *UIManager::Instance().GetBattle(); }

protected:
    // The fighters of these tests have decks of their own, so a row showing the other's is seen.
    static ProtoBattleUser MakeUser(int32_t uid) {
        ProtoBattleUser user;
        user.set_nuid(uid);
        user.set_ncharid(uid == kMe ? 40001 : 42001);
        user.set_ncharlevel(3);
        user.set_strnickname(uid == kMe ? "me" : "other");
        user.set_nrating(1000);
        for (int i = 0; i < 8; ++i) {
            user.add_listcardid(uid == kMe ? kMyDeck[i] : kOtherDeck[i]);
            user.add_listcardlevel(1);
            user.add_listshoprandomindex(i);
        }
        for (int i = 0; i < 4; ++i) {
            user.add_liststatcollection(0.0f);
        }
        return user;
    }

    // Both fighters announced and loaded: the start sequence has played and the fight is on.
    void StartScreenBattle() {
        room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
        room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
        room.Raise(kOther, PhotonData_ProtoBattleLoadComplete());
        ASSERT_TRUE(FramesUntil(BATTLE_STATE::BATTLE_DOING, 600));
    }

public:
    static Battle_Card& Card(BATTLE_CARD_UI_TYPE eType, int32_t nIndex) {
        return *screen().GetBattleCard(eType, nIndex);
    }
    static GameObject* Element(const std::string& path) { return screen().gameObject()->Find(path); }
    static std::string TextAt(const std::string& path) { return Element(path)->GetComponent<Text>()->text; }
    // The text of the hint message showing now, or "" when none shows.
    static std::string ShownMessage() {
        GameObject* layer = UIManager::Instance().GetPopupParent();
        for (int i = 0; i < layer->childCount(); ++i) {
            GameObject* child = layer->GetChild(i);
            if (child->activeSelf() && child->GetComponent<UIMessage>() != nullptr) {
                return child->GetComponentInChildren<Text>()->text;
            }
        }
        return "";
    }
    // The damage texts shown on a panel.
    static int ShownDamageTexts(PLAYER_TYPE eType) {
        int shown = 0;
        for (int i = 0; i < UIPlayer::m_nUITextDamageCount; ++i) {
            const UIPlayer::DamageInfo& info = screen().GetUIPlayer(eType).GetDamageInfo(i);
            shown += info.m_text != nullptr && info.m_text->gameObject()->activeSelf() ? 1 : 0;
        }
        return shown;
    }
};
