/*
 * Checks a view that scrolls sideways between pages and keeps a row of toggles in step with it.
 * The fixture wires a scroll area, a page view and grouped toggles, then runs a frame so that the
 * view settles on its starting page. Tests move it by drags, toggles or direct calls, wait with
 * Settle, and compare the content's offset, the current page and the toggles. Page changes are
 * logged, and the log already holds the starting page when a test begins.
 */
#include "platform/ui/PageView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui_scene.h"

namespace {

// Three pages 1000 wide in a page view starting on the middle one, with a row of three page toggles.
class PageViewTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        GameObject* root = Box("ScrollSnap", nullptr, {0, 0}, {1000, 600});
        GameObject* content = Box("Content", root, {0, 0}, {0, 0}, true);
        for (int i = 0; i < 3; ++i) {
            // The pages start at 1 by 1, so any later width or place comes from the page view.
            Box("Page" + std::to_string(i), content, {0, 0}, {1, 1});
        }
        GameObject* row = Box("Pagination", nullptr, {0, -400}, {300, 50}, true);
        auto* group = row->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* t = Box("Tab" + std::to_string(i), row, {TabX(i), 0}, {50, 50})->AddComponent<Toggle>();
            t->SetGroup(group);
            tabs.push_back(t);
        }
        auto* scroll = root->AddComponent<ScrollRect>();
        scroll->content = content;
        view = root->AddComponent<PageView>();
        view->startingPage = 1;
        view->pagination = row;
        // The settings and the listener are in place before the first frame, so the move to the
        // starting page is logged too.
        view->onPageChanged.AddListener([this](int page) { settled.push_back(page); });
        Frame();
    }
    static float TabX(int i) { return -100.0f + 100.0f * static_cast<float>(i); }
    // The content moves left as pages advance: page 2 shows at -2000.
    float x() const { return view->GetComponent<ScrollRect>()->contentPosition().x; }
    std::vector<bool> Tabs() const {
        std::vector<bool> on;
        for (auto* t : tabs) {
            on.push_back(t->isOn());
        }
        return on;
    }
    static std::vector<bool> Only(int page) {
        std::vector<bool> on(3, false);
        on[static_cast<size_t>(page)] = true;
        return on;
    }
    void Settle() {
        // The limit of 180 frames lets a view that does not come to rest fail a check instead of
        // hanging the test.
        for (int i = 0; i < 180 && view->isMoving(); ++i) {
            Frame();
        }
    }

    PageView* view = nullptr;
    std::vector<Toggle*> tabs;
    std::vector<int> settled;
};

TEST_F(PageViewTest, ItStartsOnTheStartingPageWithItsToggleOn) {
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_FLOAT_EQ(x(), -1000);
    EXPECT_EQ(Tabs(), Only(1));
    EXPECT_EQ(settled, (std::vector<int>{1}));
    // The pages stand side by side, each as wide as the view.
    EXPECT_FLOAT_EQ(view->gameObject()->Find("Content/Page2")->rectTransform().position().x, 1000);
}

struct Swipe {
    const char* name;
    // Negative values drag the content left, towards later pages.
    float dx;
    // Fewer frames mean a faster swipe: 150 in 3 frames is 50 a frame, 300 in 30 frames is 10.
    int frames;
    int page;
};

// Test names and failure messages show the case's name.
void PrintTo(const Swipe& c, std::ostream* os) {
    *os << c.name;
}

class PageSwipeTest : public PageViewTest, public ::testing::WithParamInterface<Swipe> {};

TEST_P(PageSwipeTest, ASwipeEndsOnTheNearestPageOrTurnsOneWhenQuick) {
    DragTo({0, 0}, {GetParam().dx, 0}, GetParam().frames);
    Settle();
    int page = GetParam().page;
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(view->currentPage(), page);
    EXPECT_FLOAT_EQ(x(), -1000.0f * static_cast<float>(page));
    EXPECT_EQ(Tabs(), Only(page));
    // The log also holds the starting page, so only its last entry is compared.
    EXPECT_EQ(settled.back(), page);
}

// A slow drag of 600 passes half of the 1000 wide page and turns it, while 300 falls back. A quick
// 150 turns the page without reaching half, but a quick 50 is too short.
INSTANTIATE_TEST_SUITE_P(
    Swipes, PageSwipeTest,
    ::testing::Values(Swipe{"SlowShortStays", -300, 30, 1}, Swipe{"SlowPastHalfTurns", -600, 30, 2},
                      Swipe{"QuickShortTurnsForward", -150, 3, 2}, Swipe{"QuickShortTurnsBack", 150, 3, 0},
                      Swipe{"QuickButTinyStays", -50, 3, 1}, Swipe{"QuickPastTheLastPageStops", -400, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageViewTest, TheTogglesFollowTheDragBeforeItSettles) {
    Press({0, 0});
    for (int i = 1; i <= 30; ++i) {
        // The last move reaches -600, beyond the halfway point at -500.
        Move({-20.0f * static_cast<float>(i), 0});
        Frame();
    }
    // Past the middle between pages 1 and 2, still held.
    EXPECT_EQ(Tabs(), Only(2));
    // The toggle already shows page 2, but the current page changes only once the view comes to
    // rest.
    EXPECT_EQ(view->currentPage(), 1);
    Release({-600, 0});
}

TEST_F(PageViewTest, SwitchingAToggleOnMovesTheViewToItsPage) {
    // Drops the starting page's entry, so that the log shows only this move.
    settled.clear();
    Tap({TabX(0), -400});
    EXPECT_TRUE(view->isMoving());
    EXPECT_EQ(view->targetPage(), 0);
    EXPECT_EQ(Tabs(), Only(0));
    // The toggle and target change at once, while the page event waits for the end of the move.
    EXPECT_TRUE(settled.empty());
    Settle();
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(settled, (std::vector<int>{0}));
}

TEST_F(PageViewTest, MovesStayWithinThePagesAndSetupReturnsToTheStart) {
    // There are pages 0 to 2, so 7 is held to 2, and NextPage from there stays.
    view->GoToPage(7);
    Settle();
    EXPECT_EQ(view->currentPage(), 2);
    view->NextPage();
    Settle();
    EXPECT_EQ(view->currentPage(), 2);
    // No frame runs before the checks, so Setup must jump to the starting page without a scroll.
    view->Setup();
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_FLOAT_EQ(x(), -1000);
    EXPECT_EQ(Tabs(), Only(1));
}

}  // namespace
