/*
 * Drives the cards page first by calling its handlers directly, then by finger presses sent
 * through the event system, and checks the outcome in slot states, the user's deck and the stored
 * document. Tests change a card's level or pieces in memory and then refresh the page, because the
 * grids follow the user's cards only after that. Deck editing starts from a card's Use handler and
 * ends by placing the card or leaving the page. Level-ups go through the detail popup, and the
 * store's recorded writes and operations show who changed the document.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "account/AccountFixture.h"
#include "account/UserCard.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "lobby_ui/Slot_Card.h"
#include "lobby_ui/Slot_CardNoHave.h"
#include "lobby_ui/Slot_Setting.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UIPopupCardInfo.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "lobby_ui/UIPopupLevelUP.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Text.h"

namespace {

// The cards page of a signed-in new player, whose document lives in the memory store.
class CardPageTest : public AccountTest {
protected:
    // Sign-in comes before the page is loaded and reset, since the page shows the signed-in user's
    // cards. A failed ASSERT here keeps the test body from running, so tests can use page()
    // without a null check.
    void SetUp() override {
        AccountTest::SetUp();
        AtlasManager::Instance().Init();
        SignIn(DocValue());
        m_cPage = ObjectManager::Instance().LoadUI<UILobbyCard>(GameDefine::m_strPathUILobby);
        ASSERT_NE(m_cPage, nullptr);
        m_cPage->Reset();
        Frames(1);
    }

    UILobbyCard& page() { return *m_cPage; }
    // The result is dereferenced unchecked, so the id must be a card the user's dictionary lists.
    // Cards not yet owned, such as 12001 for a new player, are listed too.
    static UserCard& card(int32_t id) { return *user().GetUserCardID(id); }
    static std::vector<int32_t> Deck() { return user().GetUserCardDeckList(); }

    // The owned grid's card showing `id`.
    Slot_Card* GridCard(int32_t id) {
        for (Slot_Card* slot : page().GetSlotCards()) {
            if (slot->GetUserCard()->GetID() == id) {
                return slot;
            }
        }
        // Null means the card is not in the owned grid, either because it is not owned or because
        // the page was not refreshed since it became so.
        return nullptr;
    }
    // Deck editing with the card `id`, entered from its Use button.
    void EditWith(int32_t id) {
        // A failed ASSERT in this helper ends only the helper: the failure is recorded, but the
        // calling test goes on with its next line.
        Slot_Card* slot = GridCard(id);
        ASSERT_NE(slot, nullptr);
        page().OnClickSlotCardUse(slot);
        ASSERT_TRUE(page().IsSettingUse());
    }
    // The detail popup of the card, opened from the grid.
    UIPopupCardInfo* OpenInfo(int32_t id) {
        page().OnClickSlotCardInfo(&card(id));
        return static_cast<UIPopupCardInfo*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::CardInfo));
    }
    // An inactive popup counts as no message, so text left in a closed popup cannot satisfy a
    // test. The empty result then differs from the expected text.
    static std::string ShownConfirmMessage() {
        auto* popup = static_cast<UIPopupConfirm*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::ConfirmOK));
        return popup != nullptr && popup->gameObject()->activeSelf()
                   ? popup->gameObject()->Find("Message")->GetComponent<Text>()->text
                   : std::string();
    }

    // A finger, as a player uses the page.
    static Vector2 Centre(GameObject* object) {
        const Vector3 at = object->rectTransform().position();
        return {at.x, at.y};
    }
    // Sends one pointer event and runs one frame, so the page has handled each press, move or
    // release before the next one comes. With both flags false the event is a move with the finger
    // still down.
    static void Finger(Vector2 at, bool pressed, bool released) {
        EventSystem::Instance().ProcessPointer(1, at, pressed, released);
        Frames(1);
    }
    // The centre is read again for the release, so the finger lifts on the object even if the
    // frame after the press moved it.
    static void Tap(GameObject* object) {
        Finger(Centre(object), true, false);
        Finger(Centre(object), false, true);
    }

    // Set anew by SetUp for each test; the fixture never deletes it.
    UILobbyCard* m_cPage = nullptr;
};

// The expected layout for a number of owned and missing cards; height is that of the whole scroll
// content, and noHaveY is where the missing grid starts, negative because it lies downwards.
struct GridSizes {
    const char* name;
    size_t owned;
    size_t missing;
    float height;
    float noHaveY;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const GridSizes& c, std::ostream* os) {
    *os << c.name;
}

class CardGridSizeTest : public ::testing::TestWithParam<GridSizes> {};

TEST_P(CardGridSizeTest, TheContentFitsBothGrids) {
    EXPECT_FLOAT_EQ(UILobbyCard::ContentHeight(GetParam().owned, GetParam().missing), GetParam().height);
    EXPECT_FLOAT_EQ(UILobbyCard::NoHavePositionY(GetParam().owned), GetParam().noHaveY);
}

// The cases pin rows of four cards, 420 high. A fifth owned card starts a second row: 1855 + 420 =
// 2275, and the missing grid moves from -1300 to -1720. Eight owned still fill two rows, and nine
// missing add three: 2275 + 3 * 420 = 3535.
INSTANTIATE_TEST_SUITE_P(Grids, CardGridSizeTest,
                         ::testing::Values(GridSizes{"FourOwnedNoneMissing", 4, 0, 1855, -1300},
                                           GridSizes{"FiveOwnedNoneMissing", 5, 0, 2275, -1720},
                                           GridSizes{"EightOwnedNineMissing", 8, 9, 3535, -1720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardPageTest, EveryCardIsInItsGridAndNoEmptyPlaceIsLeftWhenOneChangesGrids) {
    // The expected sets are worked out from the user's cards on each call, so the same check
    // serves after every change without lists of ids to maintain.
    auto check = [this](const char* when) {
        std::set<int32_t> owned;
        std::set<int32_t> missing;
        for (const auto& [id, c] : user().GetUserCardDic()) {
            (c->IsOwned() ? owned : missing).insert(id);
        }
        std::set<int32_t> shownOwned;
        for (Slot_Card* slot : page().GetSlotCards()) {
            EXPECT_TRUE(slot->gameObject()->activeSelf()) << when << ": a hidden place in the owned grid";
            shownOwned.insert(slot->GetUserCard()->GetID());
        }
        std::set<int32_t> shownMissing;
        for (Slot_CardNoHave* slot : page().GetSlotCardNoHaves()) {
            EXPECT_TRUE(slot->gameObject()->activeSelf()) << when << ": a hidden place in the missing grid";
            shownMissing.insert(slot->GetUserCard()->GetID());
        }
        EXPECT_EQ(shownOwned, owned) << when;
        EXPECT_EQ(shownMissing, missing) << when;
        // The sets above would hide a card shown twice, so the number of slots is compared as
        // well.
        EXPECT_EQ(page().GetSlotCards().size(), owned.size()) << when;
        EXPECT_FLOAT_EQ(page().GetContentHeight(), UILobbyCard::ContentHeight(owned.size(), missing.size()))
            << when;
        EXPECT_EQ(page().IsNoHaveShown(), !missing.empty()) << when;
        EXPECT_FLOAT_EQ(page().GetNoHavePositionY(), UILobbyCard::NoHavePositionY(owned.size())) << when;
    };
    check("a new player");
    ASSERT_EQ(page().GetSlotCards().size(), 8u);

    // The eighth owned card filled the second row, so this ninth one also needs a new row, and the
    // content height and the missing grid's position must follow.
    card(12001).m_nQuantity = 10;  // ten pieces unlock it
    ASSERT_TRUE(card(12001).IsOwned());
    page().RefreshCardInfo();
    check("a missing card unlocked");

    // Taking cards away tests the other direction: the owned grid has to shrink without keeping
    // hidden slots behind, and both cards must turn up in the missing grid.
    card(10001).m_nLevel = 0;
    card(10002).m_nLevel = 0;
    page().RefreshCardInfo();
    Frames(1);
    check("two owned cards gone");
}

TEST_F(CardPageTest, TappingACardExpandsItAndASecondTapOrAnotherCardClosesIt) {
    Slot_Card* a = GridCard(10001);
    Slot_Card* b = GridCard(20001);
    // The state is LONG at once, while the animation still runs, and becomes LONG_IDLE only after
    // some frames. The overlay has to refer to the same user card as the slot it covers.
    page().OnClickSlotCard(a);
    EXPECT_EQ(a->GetState(), SLOT_CARD_STATE::LONG);
    EXPECT_TRUE(page().GetSlotCardFocus()->gameObject()->activeSelf());
    EXPECT_EQ(page().GetSlotCardFocus()->GetUserCard(), a->GetUserCard());
    Frames(30);
    EXPECT_EQ(a->GetState(), SLOT_CARD_STATE::LONG_IDLE) << "the animation settles";

    // Opening a second card closes the first in the same call, so no more than one of the two is
    // expanded.
    page().OnClickSlotCard(b);
    EXPECT_EQ(a->GetState(), SLOT_CARD_STATE::SHORT);
    EXPECT_EQ(b->GetState(), SLOT_CARD_STATE::LONG);
    page().OnClickSlotCard(page().GetSlotCardFocus());  // the overlay stands for the card
    EXPECT_EQ(b->GetState(), SLOT_CARD_STATE::SHORT);
    EXPECT_FALSE(page().GetSlotCardFocus()->gameObject()->activeSelf());
    Frames(30);
    EXPECT_EQ(b->GetState(), SLOT_CARD_STATE::SHORT_IDLE);
}

TEST_F(CardPageTest, ABackgroundPressOrAPageChangeClosesWhatIsOpen) {
    Slot_Card* a = GridCard(10001);
    page().OnClickSlotCard(a);
    page().OnClickBackgroundEvent();
    EXPECT_EQ(a->GetState(), SLOT_CARD_STATE::SHORT);

    // The second half covers deck editing, where a tap on a grid card must leave it SHORT_IDLE.
    // The page change has to end the editing and bring back the missing grid.
    EditWith(10001);
    page().OnClickSlotCard(GridCard(20001));
    EXPECT_EQ(GridCard(20001)->GetState(), SLOT_CARD_STATE::SHORT_IDLE) << "no expanding while placing";
    page().OnEventLobbyPageChange();
    EXPECT_FALSE(page().IsSettingUse());
    EXPECT_TRUE(page().IsNoHaveShown()) << "the grids are back";
}

TEST_F(CardPageTest, PlacingACardAlreadyInTheDeckSwapsSoTheDeckNeverHoldsItTwice) {
    // A copy of the deck taken before the change. The card from place 5 goes to place 2, and the
    // card that was at 2 moves to 5; the other places stay as they were.
    std::vector<int32_t> deck = Deck();
    const int32_t a = deck[5];
    const int32_t atTwo = deck[2];
    EditWith(a);
    page().OnClickSlotSetting(page().GetSlotSettings()[2]);
    std::vector<int32_t> expected = deck;
    expected[2] = a;
    expected[5] = atTwo;
    EXPECT_EQ(Deck(), expected);
    EXPECT_FALSE(page().IsSettingUse()) << "placing ends deck editing";

    // A card from outside the deck replaces the one in the slot; onto its own place, nothing.
    card(12001).m_nLevel = 1;
    // Setting the level alone does not put 12001 in the owned grid. Without this reset GridCard
    // would not find it and EditWith would fail.
    page().ResetCardSlot();
    EditWith(12001);
    page().OnClickSlotSetting(page().GetSlotSettings()[0]);
    expected[0] = 12001;
    EXPECT_EQ(Deck(), expected);
    EditWith(12001);
    page().OnClickSlotSetting(page().GetSlotSettings()[0]);
    EXPECT_EQ(Deck(), expected);
    // A set drops duplicates, so equal sizes prove that no card is in the deck twice. It can be
    // checked on the expected list because the deck was just found equal to it.
    EXPECT_EQ(std::set<int32_t>(expected.begin(), expected.end()).size(), expected.size());
    EXPECT_TRUE(data().m_bUserModify) << "the periodic save takes the deck";
}

TEST_F(CardPageTest, ACardDroppedOnADeckSlotGoesThereAndOneDroppedBetweenSlotsNowhere) {
    card(12001).m_nLevel = 1;
    page().ResetCardSlot();
    EditWith(12001);
    const std::vector<int32_t> before = Deck();
    Slot_Setting* three = page().GetSlotSettings()[3];
    const Vector3 at = three->rectTransform().position();

    // At the slot's own height but 63 to the side, the point belongs to neither neighbour. Ending
    // the drag there must keep the deck and leave editing on, so the player can try again.
    page().OnEventSlotCardDrag(at.x + 63, at.y);  // between slots 3 and 4
    page().OnEventSlotCardDragEnd();
    EXPECT_EQ(Deck(), before);
    EXPECT_TRUE(page().IsSettingUse()) << "nothing placed: still placing";

    // A point 20 to the side and 200 below the slot's position still selects slot 3, so a drop
    // need not be exact in height. Only that one slot may be enlarged as the target.
    page().OnEventSlotCardDrag(at.x + 20, at.y - 200);
    EXPECT_TRUE(three->GetScaleUp());
    EXPECT_EQ(std::count_if(page().GetSlotSettings().begin(), page().GetSlotSettings().end(),
                            [](Slot_Setting* s) { return s->GetScaleUp(); }),
              1);
    page().OnEventSlotCardDragEnd();
    std::vector<int32_t> expected = before;
    expected[3] = 12001;
    EXPECT_EQ(Deck(), expected);
    EXPECT_FALSE(three->GetScaleUp());
    EXPECT_FALSE(page().IsSettingUse());
}

TEST_F(CardPageTest, AFingerPutsACardIntoTheDeckByTapAndAnotherByDrag) {
    card(12001).m_nLevel = 1;
    page().ResetCardSlot();
    Frames(1);
    std::vector<int32_t> expected = Deck();
    // The swap expected below relies on 10002 being at place 1, so a changed starting deck stops
    // the test here rather than giving a confusing mismatch later.
    ASSERT_EQ(expected[1], 10002);

    Tap(GridCard(10002)->gameObject());
    Frames(20);
    // The select button is tapped on the overlay, not on the grid slot, and only once the
    // expanding animation has settled, as its position is read at the moment of the tap.
    ASSERT_EQ(GridCard(10002)->GetState(), SLOT_CARD_STATE::LONG_IDLE);
    Tap(page().GetSlotCardFocus()->gameObject()->Find("Image/Have/BtnSelect"));
    ASSERT_TRUE(page().IsSettingUse());
    Frames(20);  // the content scrolls back to the top
    Tap(page().GetSlotSettings()[5]->gameObject());
    std::swap(expected[1], expected[5]);
    EXPECT_EQ(Deck(), expected);
    EXPECT_FALSE(page().IsSettingUse());

    EditWith(12001);
    Frames(20);
    const Vector2 from = Centre(page().GetSlotCardUse()->gameObject());
    const Vector2 to = Centre(page().GetSlotSettings()[3]->gameObject());
    Finger(from, true, false);
    // Eight equal moves carry the finger to the slot; the last has factor 8 / 8 = 1 and ends
    // exactly on it. The finger is still down then, so the enlarged target can be checked before
    // the release places the card.
    for (int step = 1; step <= 8; ++step) {
        Finger(from + (to - from) * (static_cast<float>(step) / 8), false, false);
    }
    EXPECT_TRUE(page().GetSlotSettings()[3]->GetScaleUp());
    Finger(to, false, true);
    expected[3] = 12001;
    EXPECT_EQ(Deck(), expected);
    EXPECT_FALSE(page().IsSettingUse());
}

TEST_F(CardPageTest, TheGradeButtonGoesRoundTheGradesAndOpeningShowsGradeOne) {
    UIPopupCardInfo* popup = OpenInfo(10001);
    ASSERT_NE(popup, nullptr);
    std::vector<int32_t> grades;
    for (int i = 0; i < 3; ++i) {
        popup->OnClickGradeUP();
        grades.push_back(popup->GetGrade());
    }
    EXPECT_EQ(grades, (std::vector<int32_t>{2, 3, 1}));
    // Moves the grade on to 2 before closing, so that finding 1 after reopening proves a reset and
    // not just a leftover value.
    popup->OnClickGradeUP();
    popup->OnClickEsc();
    EXPECT_EQ(OpenInfo(10001)->GetGrade(), 1);
}

// One refused level-up: the card's stored level, its pieces, the player's gold, and the id of the
// text that must explain the refusal.
struct RefusedLevelUp {
    const char* name;
    int32_t level;
    int64_t pieces;
    int64_t gold;
    int text;
};

void PrintTo(const RefusedLevelUp& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes through WithParamInterface because CardPageTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class CardLevelUpRefusedTest : public CardPageTest, public ::testing::WithParamInterface<RefusedLevelUp> {};

// Card 10001 is common: its display level is its stored level.
TEST_P(CardLevelUpRefusedTest, SaysWhyAndChangesNothing) {
    UserCard& c = card(10001);
    c.m_nLevel = GetParam().level;
    c.m_nQuantity = GetParam().pieces;
    data().m_nGold = GetParam().gold;
    UIPopupCardInfo* popup = OpenInfo(10001);
    ASSERT_NE(popup, nullptr);
    // Forgets what was written during sign-in and opening, so that anything found in the list
    // afterwards comes from the upgrade tap.
    m_cStore.m_listWrite.clear();

    popup->OnClickUpgrade();
    Frames(2);

    EXPECT_EQ(ShownConfirmMessage(), TableManager::Instance().GetText(GetParam().text));
    EXPECT_EQ(c.m_nLevel.Get(), GetParam().level);
    EXPECT_EQ(c.m_nQuantity.Get(), GetParam().pieces);
    EXPECT_EQ(data().m_nGold.Get(), GetParam().gold);
    EXPECT_TRUE(m_cStore.m_listWrite.empty());
}

// Each case fails for a single reason, with the other amounts set high: level 13 with plenty of
// both, 1 piece with 999999 gold, and 999 pieces with no gold. The text shown therefore identifies
// the condition that refused.
INSTANTIATE_TEST_SUITE_P(Refusals, CardLevelUpRefusedTest,
                         ::testing::Values(RefusedLevelUp{"AtLevelThirteen", 13, 999, 999999, 84},
                                           RefusedLevelUp{"TooFewPieces", 3, 1, 999999, 82},
                                           RefusedLevelUp{"TooLittleGold", 3, 999, 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardPageTest, ALevelUpIsTheHostsWithTheLevelThePiecesLeftAndTheGold) {
    // The cost is read from the level table, and the player gets exactly that plus 3 pieces and
    // 100 gold. What must remain is thus 3 and 100, whatever the table says.
    const TableLevelUPInfo& step = *TableManager::Instance().GetLevelUPInfo(RARITY_TYPE::COMMON, 1);
    SetStored(DocMap{{"Card", DocMap{{"10001", DocMap{{"Level", 1}, {"Quantity", step.m_nQuantity + 3}}}}},
                     {"UserData", DocMap{{"Gold", step.m_nPrice + 100}}}});
    // A copy, not a reference, so the later comparison is with the neighbouring card as it was
    // before the level-up.
    const DocValue other = *UserDocument().Find("Card")->If<DocMap>()->Find("10002");
    UIPopupCardInfo* popup = OpenInfo(10001);
    ASSERT_NE(popup, nullptr);
    m_cStore.m_listWrite.clear();
    m_cStore.m_listOperation.clear();

    popup->OnClickUpgrade();
    Frames(2);

    EXPECT_TRUE(m_cStore.m_listWrite.empty()) << "the game writes none of it";
    // The game asks for the level-up with a single operation naming the card. The new amounts must
    // then appear both in the stored document and in the game's own data.
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u);
    EXPECT_EQ(m_cStore.m_listOperation[0].level_up_card().card_id(), 10001);
    EXPECT_EQ(*UserDocument().Find("UserData")->If<DocMap>()->Find("Gold"), DocValue(int64_t{100}));
    EXPECT_EQ(data().m_nGold, 100);
    EXPECT_EQ(*UserDocument().Find("Card")->If<DocMap>()->Find("10002"), other);
    EXPECT_EQ(*UserDocument().Find("Card")->If<DocMap>()->Find("10001"),
              DocValue(DocMap{{"Level", 2}, {"Quantity", int64_t{3}}}));

    auto* result = static_cast<UIPopupLevelUP*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::LevelUP));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->gameObject()->activeSelf());
    EXPECT_EQ(result->gameObject()->Find("TextLevel")->GetComponent<Text>()->text, "Level 2");
    EXPECT_EQ(popup->gameObject()->Find("Slot_Card/Puzzle/Level/Num")->GetComponent<Text>()->text, "2")
        << "the open detail shows the new level";
    EXPECT_EQ(GridCard(10001)->gameObject()->Find("Puzzle/Level/Num")->GetComponent<Text>()->text, "2");
}

// The page as a phone shows it: inside the lobby, between the top bar and the tabs.
using CardPageInLobbyTest = LobbyTest;

// Turns two opposite corners of the object's local rectangle into world points, so objects under
// different parents can be compared. This holds for objects that are not rotated.
Rect CanvasRect(GameObject* object) {
    const RectTransform& rt = object->rectTransform();
    const Rect local = rt.rect();
    const Vector2 low = rt.LocalToWorld({local.x, local.y});
    const Vector2 high = rt.LocalToWorld({local.x + local.width, local.y + local.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Two opposite corners are enough, because both rectangles have sides parallel to the axes.
bool Inside(const Rect& inner, const Rect& outer) {
    return outer.Contains(inner.x, inner.y) && outer.Contains(inner.x + inner.width, inner.y + inner.height);
}

TEST_F(CardPageInLobbyTest, WhilePlacingTheCardAndEveryDeckSlotAreInSightAndAFingerDragsTheCardOntoASlot) {
    lobby().GetScrollSnap()->GoToPage(2);
    // Gives the move to the cards page time to finish; the rectangles and finger positions below
    // are only valid once the page stands still.
    Frames(150);
    UILobbyCard& page = *lobby().GetLobbyCard();
    user().GetUserCardID(12001)->m_nLevel = 1;
    page.ResetCardSlot();
    auto placed = std::find_if(page.GetSlotCards().begin(), page.GetSlotCards().end(),
                               [](Slot_Card* slot) { return slot->GetUserCard()->GetID() == 12001; });
    ASSERT_NE(placed, page.GetSlotCards().end());
    page.OnClickSlotCardUse(*placed);
    Frames(30);  // the content scrolls back to the top

    const Rect view = CanvasRect(page.gameObject()->Find("Scroll View/Viewport"));
    // The y axis points up, so the view's y is its lower edge, and the tabs' y plus height is
    // their upper edge.
    EXPECT_GE(view.y, CanvasRect(Find("Pagination")).y + CanvasRect(Find("Pagination")).height)
        << "the list ends above the tabs";
    GameObject* card = page.GetSlotCardUse()->gameObject();
    EXPECT_TRUE(Inside(CanvasRect(card), view)) << "the card to place is in sight";
    for (Slot_Setting* slot : page.GetSlotSettings()) {
        EXPECT_TRUE(Inside(CanvasRect(slot->gameObject()), view)) << "deck slot " << slot->GetIndex();
    }

    // Both points are taken once, before the press, so the finger follows a fixed straight line
    // even though the dragged card may move with it.
    const Vector3 from = card->rectTransform().position();
    const Vector3 to = page.GetSlotSettings()[3]->rectTransform().position();
    EventSystem& events = EventSystem::Instance();
    events.ProcessPointer(0, {from.x, from.y}, true, false);
    Frames(1);
    for (int step = 1; step <= 8; ++step) {
        events.ProcessPointer(0, Vector2::Lerp({from.x, from.y}, {to.x, to.y}, static_cast<float>(step) / 8),
                              false, false);
        Frames(1);
    }
    events.ProcessPointer(0, {to.x, to.y}, false, true);
    Frames(1);
    EXPECT_EQ(user().GetUserCardDeckList()[3], 12001);
    EXPECT_FALSE(page.IsSettingUse());
}

}  // namespace
