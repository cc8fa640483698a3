#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui_scene.h"

// A small UI root for the automation channel: "UIRoot" with the layers "UIParent" and
// "PopupParent", a title screen with a button and a pool holding a closed popup, as the game has
// them. Lines go straight to the
// channel; frames are a quarter second so waits count in whole frames.
class AutomationScene : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // Stands in for the window, which forgets the frame's keys and typing at its start.
        m_window = Engine::Instance().AddStage(Engine::Stage::Events, [] { Input::BeginFrame(); });
        channel.emplace([this](const std::string& line) { answers.push_back(nlohmann::json::parse(line)); });
        channel->SetUiRoot([this] { return root; });
        channel->SetGameState({[this] { return scene; },
                               [] { return std::string("NONE"); },
                               {"NONE", "TITLE", "LOBBY"},
                               [this] { return pool; },
                               [this] { return uid; },
                               [this] { return fighterChar; }});
        channel->Install();

        root = Box("UIRoot", nullptr, {0, 0}, {1080, 1920}, true);
        uiParent = Box("UIParent", root, {0, 0}, {1080, 1920}, true);
        popupParent = Box("PopupParent", root, {0, 0}, {1080, 1920}, true);
        title = Box("UITitle", uiParent, {0, 0}, {1080, 1920}, true);
        guest = CountedButton(title, "BtnGuest", {0, -300}, &guestClicks);
        // A closed popup, put away in the pool outside the UI tree.
        pool = GameObject::Create("ObjectManager");
        GameObject* closed = Box("UIPopupConfirm", pool, {0, 0}, {800, 600});
        CountedButton(closed, "BtnOK", {0, -200}, &guestClicks);
        closed->SetActive(false);
    }
    void TearDown() override {
        channel.reset();
        Engine::Instance().RemoveStage(m_window);
        UiScene::TearDown();
    }

    // A button with a label child; its clicks are counted in `clicks`.
    static GameObject* CountedButton(GameObject* parent, const std::string& name, Vector2 at, int* clicks) {
        GameObject* object = Box(name, parent, at, {400, 120});
        object->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        Box("Label", object, {0, 0}, {380, 100}, true)->AddComponent<Text>()->text = name + " label";
        return object;
    }

    static constexpr double kFrame = 0.25;

    // Sends one line and runs frames until it is answered, at most `limit`; `frames` tells how
    // many ran. Null when no answer came.
    nlohmann::json Ask(const std::string& line, int limit = 20) {
        size_t before = answers.size();
        channel->Submit(line);
        for (frames = 0; answers.size() == before && frames < limit; ++frames) {
            Frame(kFrame);
        }
        return answers.size() > before ? answers.back() : nlohmann::json();
    }

    std::optional<Automation> channel;
    std::vector<nlohmann::json> answers;
    int frames = 0;
    std::string scene = "TITLE";
    std::string uid;      // signed out
    int fighterChar = 0;  // no battle
    GameObject* root = nullptr;
    GameObject* uiParent = nullptr;
    GameObject* popupParent = nullptr;
    GameObject* title = nullptr;
    GameObject* guest = nullptr;
    GameObject* pool = nullptr;
    int guestClicks = 0;

private:
    int m_window = 0;
};
