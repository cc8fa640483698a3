/*
 * Pins down which object UiPath picks when several share a path, and how paths are validated and
 * written. The fixture builds two identical popups under one layer, so only sibling order and
 * active state tell them apart. The choice is checked by calling UiPath directly and again through
 * the channel's commands, which must agree with it.
 */
#include "automation_fixture.h"
#include "platform/ui/UiPath.h"

namespace {

// Two confirm popups of one kind, each with its OK button, as the pool hands them out.
class LastShownTest : public AutomationScene {
protected:
    void SetUp() override {
        AutomationScene::SetUp();
        for (int i = 0; i < 2; ++i) {
            popups[i] = Box("UIPopupConfirm", popupParent, {0, 0}, {800, 600});
            GameObject* ok = Box("OK", popups[i], {0, 0}, {800, 600}, true);
            // Both buttons lie at the same spot, so the separate counters are what shows which one
            // a tap reached.
            buttons[i] = CountedButton(ok, "BtnOK", {0, -200}, &clicks[i]);
        }
    }
    // Starts below the root: "UIRoot" itself is not part of a path.
    static constexpr const char* kPath = "PopupParent/UIPopupConfirm/OK/BtnOK";

    GameObject* popups[2] = {};
    GameObject* buttons[2] = {};
    int clicks[2] = {};
};

TEST_F(LastShownTest, TheLaterSiblingWinsAndATapReachesIt) {
    // FindAll lists matches in sibling order, earliest first, and Find takes the last one here
    // because both are shown.
    EXPECT_EQ(UiPath::FindAll(root, kPath), (std::vector<GameObject*>{buttons[0], buttons[1]}));
    EXPECT_EQ(UiPath::Find(root, kPath), buttons[1]);

    nlohmann::json answer = Ask(std::string("tap ") + kPath);

    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(Ask(std::string("find ") + kPath)["matches"], 2);
}

TEST_F(LastShownTest, ShowingAgainMovesLastAndWins) {
    // Showing a popup parents it again, which puts it last.
    popups[0]->SetActive(false);
    popups[0]->SetParent(popupParent);
    popups[0]->SetActive(true);

    EXPECT_EQ(UiPath::Find(root, kPath), buttons[0]);
    Ask(std::string("tap ") + kPath);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
}

TEST_F(LastShownTest, AShownOneWinsOverALaterHiddenOne) {
    popups[1]->SetActive(false);
    // Being shown counts before order: popups[1] is the later sibling but is skipped while
    // inactive.
    EXPECT_EQ(UiPath::Find(root, kPath), buttons[0]);

    popups[0]->SetActive(false);
    // Nothing shown: the last drawn, so that `active` can say it is hidden.
    EXPECT_EQ(UiPath::Find(root, kPath), buttons[1]);
    nlohmann::json answer = Ask(std::string("active ") + kPath);
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_FALSE(answer["active"]);
}

TEST(UiPathTest, NamesAreJoinedBySlashesNoneEmpty) {
    for (const char* good : {"UIParent", "UIParent/UITitle/BtnGuest", "Main Camera/A"}) {
        EXPECT_TRUE(UiPath::IsWellFormed(good)) << good;
    }
    // Each has an empty name in a different place: the whole path, the start, the end and the
    // middle. Spaces inside a name are fine, as in "Main Camera/A".
    for (const char* bad : {"", "/UIParent", "UIParent/", "UIParent//UITitle"}) {
        EXPECT_FALSE(UiPath::IsWellFormed(bad)) << bad;
    }
}

TEST_F(AutomationScene, PathsAreWrittenFromTheRoot) {
    GameObject* label = guest->Find("Label");
    EXPECT_EQ(UiPath::Of(root, label), "UIParent/UITitle/BtnGuest/Label");
    GameObject* outside = Box("Elsewhere", nullptr, {0, 0}, {10, 10});
    // An object that is not below the given root has no path from it, so Of falls back to the
    // object's own path().
    EXPECT_EQ(UiPath::Of(root, outside), outside->path());
}

}  // namespace
