/*
 * Puts a signed-in player into the lobby, with the tutorial ended, and gives tests helpers that
 * reach UI objects by path. Find starts at the lobby's own object, while TextAt and Press start at
 * a root the test passes in. Popups hang in a layer of their own, so ShownMessages walks that
 * layer and not the lobby.
 */
#pragma once

#include <string>

#include "account/AccountFixture.h"
#include "frame/AtlasManager.h"
#include "frame/TutorialManager.h"
#include "lobby_ui/UILobby.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

// A new player signed in and in the lobby, past the tutorial, with the store of the account tests.
// Frames are stepped by hand.
class LobbyTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        Input::Reset();
        EventSystem::Instance().Reset();
        AtlasManager::Instance().Init();
        SignIn(DocValue());
        TutorialManager::Instance().EndTutorial();
        Frames(2);
        // Whatever was written on the way into the lobby is dropped, so a test counts only its own
        // writes.
        m_cStore.m_listWrite.clear();
    }
    void TearDown() override {
        AccountTest::TearDown();
        EventSystem::Instance().Reset();
        Input::Reset();
    }

    static UILobby& lobby() { return *UIManager::Instance().GetLobby(); }
    static GameObject* Find(const std::string& path) { return lobby().gameObject()->Find(path); }
    // A missing root, object or text gives a string with the path in it, so a comparison fails
    // readably and not with a crash.
    static std::string TextAt(GameObject* root, const std::string& path) {
        GameObject* found = root != nullptr ? root->Find(path) : nullptr;
        Text* text = found != nullptr ? found->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->text : "(no text at " + path + ")";
    }
    static void Press(GameObject* root, const std::string& path) {
        GameObject* found = root != nullptr ? root->Find(path) : nullptr;
        Button* button = found != nullptr ? found->GetComponent<Button>() : nullptr;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(button, nullptr) << "no button at " << path;
        button->Press();
    }
    static std::string TextOf(int id) { return TableManager::Instance().GetText(id); }

    // The confirm popups shown now, lowest first, by their messages.
    static std::vector<std::string> ShownMessages() {
        std::vector<std::string> shown;
        GameObject* layer = UIManager::Instance().GetPopupParent();
        for (int i = 0; layer != nullptr && i < layer->childCount(); ++i) {
            GameObject* child = layer->GetChild(i);
            if (child->activeSelf() && child->name() == "UIPopupConfirm") {
                shown.push_back(TextAt(child, "Message"));
            }
        }
        return shown;
    }
};
