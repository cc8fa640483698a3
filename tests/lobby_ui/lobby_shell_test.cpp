/*
 * Tests the frame around the lobby pages: the top bar with class and currencies, the tabs and page
 * view, the deck buttons and the matching popup. Most checks set user data, run a number of frames
 * and read the widgets, because countdowns, pops and page turns advance frame by frame. Some frame
 * counts are therefore part of the check: a few frames catch a change in progress, while large
 * ones let it settle.
 */
#include <string>

#include "LobbyFixture.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UILobbyPagination.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UILobbyUserGoods.h"
#include "lobby_ui/UIPopupMatching.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Toggle.h"

namespace {

using LobbyShellTest = LobbyTest;

// The fill is the expected share of the way from the class's own threshold to the next one, from 0
// to 1.
struct RatingCase {
    const char* name;
    int32_t rating;
    int32_t nClass;
    int32_t icon;
    float fill;
};

void PrintTo(const RatingCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyRatingTest : public LobbyTest, public ::testing::WithParamInterface<RatingCase> {};

// The top bar from the user's rating: class, rank icon (one per four classes) and the bar towards
// the next class threshold, full at the last class.
TEST_P(LobbyRatingTest, TopBarShowsClassRankIconAndRatingBar) {
    const RatingCase& c = GetParam();
    data().m_nRating = c.rating;
    lobby().GetLobbyTopInfo()->Reset();
    EXPECT_EQ(TextAt(Find("TopInfo"), "User_Info/Class"), "CLASS " + std::to_string(c.nClass));
    EXPECT_EQ(TextAt(Find("TopInfo"), "User_Info/Score/Num"), "Rating " + std::to_string(c.rating));
    const Image* icon = Find("TopInfo/User_Info/RankIcon/RankIcon")->GetComponent<Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name(), "RankIcon_" + std::to_string(c.icon));
    // Compared with a tolerance, because the fill comes from a division and the table holds
    // rounded decimals.
    EXPECT_NEAR(Find("TopInfo/User_Info/Score/Image")->GetComponent<Image>()->fillAmount(), c.fill, 1e-4);
}

// The icon number is class / 4 + 1 in whole numbers, so classes 1 to 3 share icon 1, class 4
// already has icon 2 and class 20 has icon 6. Rating 99 of 100 fills 0.99, and reaching 100 starts
// class 2 at 0. One point below 8000, 0.998 fits a class 500 points wide: 499 / 500. From 8000 on
// the bar stays full.
INSTANTIATE_TEST_SUITE_P(
    Classes, LobbyRatingTest,
    ::testing::Values(RatingCase{"Rating0", 0, 1, 1, 0.0f}, RatingCase{"Rating99", 99, 1, 1, 0.99f},
                      RatingCase{"Class2AtItsThreshold", 100, 2, 1, 0.0f},
                      RatingCase{"Class3", 300, 3, 1, 0.0f}, RatingCase{"Class4", 600, 4, 2, 0.0f},
                      RatingCase{"Class5Halfway", 1200, 5, 2, 0.5f},
                      RatingCase{"Class19", 7999, 19, 5, 0.998f}, RatingCase{"Class20", 8000, 20, 6, 1.0f},
                      RatingCase{"Class20FarAbove", 12000, 20, 6, 1.0f}),
    [](const ::testing::TestParamInfo<RatingCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyShellTest, GoldenKeyCountdownStartsAt60AndHidesWhenKeysAreFull) {
    GameObject* goods = Find("TopInfo/UILobbyUserGoods");
    data().m_nGoldenKey = 2;
    // The refill starts now, so the whole hour is left when Reset draws the countdown.
    data().m_nGoldenKeyTime = UtilityClass::GetServerTimeSecond();
    lobby().GetLobbyUserGoods()->Reset();
    EXPECT_TRUE(goods->Find("GoldenKey/TextTime")->activeSelf());
    EXPECT_EQ(TextAt(goods, "GoldenKey/TextTime"), "60:00");
    EXPECT_EQ(TextAt(goods, "GoldenKey/Text"), "2/5");
    Advance(std::chrono::seconds(1));
    Frames(1);
    // One second later the text still reads 60:00: the countdown shows one second more than is
    // strictly left and does not go above the full hour.
    EXPECT_EQ(TextAt(goods, "GoldenKey/TextTime"), "60:00");
    Advance(std::chrono::seconds(61));
    Frames(1);
    // After 62 seconds in all, 3600 - 62 = 3538 seconds are left; with the extra second that is
    // 3539, or 58:59.
    EXPECT_EQ(TextAt(goods, "GoldenKey/TextTime"), "58:59");

    // No Reset follows: the next frame has to notice the full keys and hide the countdown by
    // itself.
    data().m_nGoldenKey = 5;  // full keys stop the refill
    Frames(1);
    EXPECT_FALSE(goods->Find("GoldenKey/TextTime")->activeSelf());
}

TEST_F(LobbyShellTest, CurrencyChangesAreWrittenQuietlyForTenFramesThenPop) {
    GameObject* goods = Find("TopInfo/UILobbyUserGoods");
    GameObject* gold = goods->Find("Coin/Text");
    // Reset starts the quiet frames. The change after three of them falls inside that time, so it
    // is written at once and without a pop.
    lobby().GetLobbyUserGoods()->Reset();
    Frames(3);
    data().m_nGold = 4321;
    Frames(1);
    EXPECT_EQ(TextAt(goods, "Coin/Text"), "4321") << "written at once during the quiet frames";
    // With the four frames before, this passes the ten quiet frames, so the next change of gold is
    // one that pops.
    Frames(10);
    EXPECT_FLOAT_EQ(gold->rectTransform().localScale.x, 1.0f) << "no pop during the quiet frames";

    data().m_nGold = 5000;
    // Four frames catch the pop on its way up: text and icon have grown, but the old number still
    // stands.
    Frames(4);
    EXPECT_EQ(TextAt(goods, "Coin/Text"), "4321") << "the pop writes the value halfway";
    EXPECT_GT(gold->rectTransform().localScale.x, 1.1f);
    EXPECT_GT(goods->Find("Coin/Bg/Icon")->rectTransform().localScale.x, 1.1f);
    // Long enough for the pop to end, after which the new number stands and both scales are back
    // at exactly 1.
    Frames(60);
    EXPECT_EQ(TextAt(goods, "Coin/Text"), "5000");
    EXPECT_FLOAT_EQ(gold->rectTransform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(goods->Find("Coin/Bg/Icon")->rectTransform().localScale.x, 1.0f);
}

TEST_F(LobbyShellTest, OpensOnTheBattlePageAndTabsSettleAfterAPageChange) {
    PageView* pages = lobby().GetScrollSnap();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentPage(), 1);
    // Held as a reference and read again after each step, so the later checks see the states as
    // they change.
    const auto& tabs = lobby().GetLobbyPagination()->GetPaginationInfo();
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[1].m_eState, PAGINATION_STATE::ON_IDLE);
    EXPECT_EQ(tabs[3].m_eState, PAGINATION_STATE::OFF_IDLE);
    // The battle page has to be child 1 of its parent, matching the page number the view opens on.
    EXPECT_EQ(lobby().GetLobbyBattle()->gameObject()->parent()->GetChild(1),
              lobby().GetLobbyBattle()->gameObject());

    tabs[3].m_cToggle->SetIsOn(true);  // as a tap on the tab: the view turns to its page
    Frames(2);
    // ON and OFF are the states during the change; the IDLE ones follow once the page has stopped
    // moving.
    EXPECT_EQ(tabs[3].m_eState, PAGINATION_STATE::ON);
    EXPECT_EQ(tabs[1].m_eState, PAGINATION_STATE::OFF);
    Frames(120);
    EXPECT_EQ(pages->currentPage(), 3);
    EXPECT_FALSE(pages->isMoving());
    EXPECT_EQ(tabs[3].m_eState, PAGINATION_STATE::ON_IDLE);
    EXPECT_EQ(tabs[1].m_eState, PAGINATION_STATE::OFF_IDLE);

    // Entering the lobby again starts over on the battle page.
    lobby().Reset();
    Frames(2);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(tabs[1].m_eState, PAGINATION_STATE::ON_IDLE);
}

// A swipe on a page's own vertical list: across turns the page, up and down only scrolls the list.
TEST_F(LobbyShellTest, ASwipeAcrossTheCharacterListTurnsThePageAnUpwardOneDoesNot) {
    PageView* pages = lobby().GetScrollSnap();
    pages->GoToPage(3);
    // Lets the turn to page 3 finish, so that the swipe starts from a page at rest.
    Frames(150);
    ASSERT_EQ(pages->currentPage(), 3);
    // Plays a whole swipe: pointer down at the start, six moves of a sixth of the way with a frame
    // after each, then release at the end point. The last 150 frames let a page turn finish before
    // the page number is read.
    auto drag = [](Vector2 from, Vector2 to) {
        EventSystem& events = EventSystem::Instance();
        events.ProcessPointer(0, from, true, false);
        for (int i = 1; i <= 6; ++i) {
            events.ProcessPointer(0, Vector2::Lerp(from, to, static_cast<float>(i) / 6.0f), false, false);
            Frames(1);
        }
        events.ProcessPointer(0, to, false, true);
        Frames(150);
    };
    const auto* relay =
        lobby().GetLobbyChar()->gameObject()->Find("Scroll View")->GetComponent<ScrollEvent>();
    // Moves 20 across and 300 up, so the vertical part wins and the page must stay.
    drag({0, -420}, {20, -120});  // up the list
    EXPECT_TRUE(relay->IsDragVertical()) << "the list took the drag";
    EXPECT_EQ(pages->currentPage(), 3);
    // Moves 500 across and only 10 up. Dragging to the right brings in the page before, so 3
    // becomes 2.
    drag({-200, -420}, {300, -410});  // across it, towards the previous page
    EXPECT_EQ(pages->currentPage(), 2);
}

TEST_F(LobbyShellTest, DeckButtonsChooseADeckAndTheBattlePageShowsItsCards) {
    GameObject* page = lobby().GetLobbyBattle()->gameObject();
    // Deck 0 is selected first, and the two cards go into its first two places. Card 10002 comes
    // first so that the level check at the end can tell which card the first slot shows.
    user().SetUserCardDeck(0);
    user().SetUserCardDeckListID(0, 10002);
    user().SetUserCardDeckListID(1, 10001);
    // Cleared after the setup, so that the flag can only be set again by the presses that follow.
    data().m_bUserModify = false;
    Press(page, "SettingCard/Category/Btn1");  // the selected deck: nothing happens
    EXPECT_FALSE(data().m_bUserModify);
    Press(page, "SettingCard/Category/Btn3");
    // Buttons count from 1 and deck ids from 0, so Btn3 chooses deck 2.
    EXPECT_EQ(static_cast<int32_t>(data().m_nCardDeckId), 2);
    EXPECT_TRUE(data().m_bUserModify);
    EXPECT_TRUE(page->Find("SettingCard/Category/Btn3/Image/On")->activeSelf());
    EXPECT_FALSE(page->Find("SettingCard/Category/Btn1/Image/On")->activeSelf());
    // Going back to deck 0 must fill the first slot from place 0, which holds card 10002.
    Press(page, "SettingCard/Category/Btn1");
    EXPECT_EQ(TextAt(page, "SettingCard/Slot_Setting_1/Image/Level"),
              TextOf(26) + " " + std::to_string(user().GetUserCardID(10002)->m_nDisplayLevel()));
}

TEST_F(LobbyShellTest, MatchingPopupShowsATipAndTheBackKeyCancelsIt) {
    EXPECT_FALSE(lobby().GetShowPopupMatching());
    lobby().ShowPopupMatching(true);
    EXPECT_TRUE(lobby().GetShowPopupMatching());
    // Only checked for not being empty, so the test does not depend on which tip is shown.
    EXPECT_FALSE(TextAt(Find("Matching"), "BtnTip/TextDesc").empty());
    EXPECT_EQ(TextAt(Find("Matching"), "MatchBox/Box/Text"), TextOf(130));
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_FALSE(lobby().GetShowPopupMatching());
    EXPECT_TRUE(ShownMessages().empty()) << "the key went to the matching popup, not the quit question";
}

}  // namespace
