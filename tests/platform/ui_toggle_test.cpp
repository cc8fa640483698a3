/*
 * Drives a toggle group by taps and by direct calls, then compares values, check graphics and
 * change notices. Build makes a row of three toggles that append to one shared log, so a test sees
 * both what changed and in which order. The group tests call Build, then Frame, before they act,
 * and clear the log where changes from the first frame would blur the result. The last test uses a
 * lone toggle instead.
 */
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui_scene.h"

namespace {

class ToggleGroupTest : public UiScene {
protected:
    // Three toggles side by side in a group; each records the values it is told.
    void Build(bool allowSwitchOff) {
        GameObject* row = Box("Row", nullptr, {0, 0}, {600, 100}, true);
        group = row->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            // The positions -200, 0 and 200 must stay equal to At(i), because the tests tap there.
            GameObject* o = Box("Toggle" + std::to_string(i), row, {-200.0f + 200.0f * i, 0}, {100, 100});
            GameObject* check = Box("Check", o, {0, 0}, {50, 50});
            auto* t = o->AddComponent<Toggle>();
            t->SetGraphic(check);
            t->SetGroup(group);
            // The index is copied into the listener because the loop variable changes; toggle 2
            // going on is logged as "2+".
            t->onValueChanged.AddListener(
                [this, i](bool on) { told.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles.push_back(t);
        }
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : toggles) {
            s.push_back(t->isOn());
        }
        return s;
    }
    static Vector2 At(int i) { return {-200.0f + 200.0f * i, 0}; }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> told;
};

TEST_F(ToggleGroupTest, AGroupThatMayNotBeEmptyStartsWithItsFirstToggleOn) {
    Build(false);
    Frame();
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(toggles[0]->graphic()->activeSelf());
    EXPECT_FALSE(toggles[1]->graphic()->activeSelf());
}

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOthersOffAndTellsEveryChange) {
    Build(false);
    Frame();
    told.clear();

    Tap(At(2));

    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The toggle that goes off reports before the one that goes on, so the order is part of the
    // check.
    EXPECT_EQ(told, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_TRUE(toggles[2]->graphic()->activeSelf());
    EXPECT_FALSE(toggles[0]->graphic()->activeSelf());
}

TEST_F(ToggleGroupTest, TheLastToggleStaysOnUnlessSwitchingOffIsAllowed) {
    Build(false);
    Frame();
    told.clear();
    Tap(At(0));
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(told.empty());

    // The flag changes on a live group, and the very next tap must follow it.
    group->allowSwitchOff = true;
    Tap(At(0));
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(told, (std::vector<std::string>{"0-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, ChangesWithoutNotifyKeepTheGroupRuleButTellNobody) {
    Build(true);
    Frame();
    toggles[1]->SetIsOnWithoutNotify(true);
    // Turning 2 on must still take 1 off, although no listener hears of either change.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
}

TEST_F(ToggleGroupTest, ADisabledToggleLeavesTheGroup) {
    Build(true);
    Frame();
    toggles[1]->SetIsOn(true);
    toggles[1]->gameObject()->SetActive(false);
    // Toggle 1 is inactive by now, so it is neither counted (3 - 1 = 2) nor switched off by this
    // call.
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(group->toggles().size(), 2u);
    // It kept its value while away from the group.
    EXPECT_TRUE(toggles[1]->isOn());
}

TEST_F(ToggleGroupTest, AToggleWithoutGroupJustFlips) {
    GameObject* o = Box("Solo", nullptr, {0, 0}, {100, 100});
    auto* t = o->AddComponent<Toggle>();
    Tap({0, 0});
    EXPECT_TRUE(t->isOn());
    Tap({0, 0});
    EXPECT_FALSE(t->isOn());
    // The value is false here, so a tap that got through would show as true.
    t->SetInteractable(false);
    Tap({0, 0});
    EXPECT_FALSE(t->isOn());
}

}  // namespace
