#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/BattleManager.h"
#include "frame/GameManager.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupBase.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

// A popup of another kind (the card popup, for one) that the base rules close.
class FakeCardPopup : public UIPopupBase {};

// The game's UI as start-up builds it: tables, pools and the UI root with its screens, in a
// clean scene per test. Frames are stepped by hand.
class LobbyUiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        EventSystem::Instance().Reset();
        BattleManager::Instance().Reset();
        TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
        ObjectManager::Instance().Init();
        UIManager::Instance().Init();
    }
    void TearDown() override {
        BattleManager::Instance().Reset();
        EngineFixture::TearDown();
        EventSystem::Instance().Reset();
        Input::Reset();
    }

    static UIManager& ui() { return UIManager::Instance(); }

    // The confirm popup of that type, through the call the game uses for it.
    static void ShowConfirm(POPUP_TYPE type, std::function<void()> action) {
        switch (type) {
            case POPUP_TYPE::YESNO:
                ui().ShowPopupYesNo("m", std::move(action));
                break;
            case POPUP_TYPE::VERSION_UPDATE:
                ui().ShowPopupVersionUpdate("m", std::move(action));
                break;
            default:
                ui().ShowPopupOK("m", std::move(action));
                break;
        }
    }
    static void Scene(GAME_SCENE scene) { GameManager::Instance().ChangeGameScene(scene); }
    static std::string TextOf(int id) { return TableManager::Instance().GetText(id); }

    // One frame in which the back key went down.
    static void PressBack() {
        Input::BeginFrame();
        Input::KeyPressed(Input::Key::Escape);
        Frames(1);
        Input::BeginFrame();
    }

    // The shown confirm popups, lowest first.
    static std::vector<UIPopupConfirm*> ShownConfirms() {
        std::vector<UIPopupConfirm*> shown;
        GameObject* layer = ui().GetPopupParent();
        for (int i = 0; layer != nullptr && i < layer->childCount(); ++i) {
            GameObject* child = layer->GetChild(i);
            auto* popup = child->GetComponent<UIPopupConfirm>();
            if (popup != nullptr && child->activeSelf()) {
                shown.push_back(popup);
            }
        }
        return shown;
    }

    // A popup of another kind in the UI pool, on a borrowed template; `kind` registers it.
    static UIPopupBase* ShowOtherPopup(UIPOPUP_TYPE kind) {
        auto* popup = ObjectManager::Instance().LoadUI<FakeCardPopup>("UI/Prefab/Common", "UIScreenFade");
        if (popup != nullptr) {
            ui().AddPopupDic(kind, popup);
        }
        return popup;
    }

    static std::string MessageOf(const UIPopupConfirm* popup) {
        return popup->gameObject()->Find("Message")->GetComponent<Text>()->text;
    }

    static void Press(const UIPopupConfirm* popup, const std::string& button) {
        popup->gameObject()->Find(button)->GetComponent<Button>()->Press();
    }
};
