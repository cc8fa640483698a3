/*
 * Plays the lobby's shop page as a player would, by pressing its buttons by path, and checks what
 * comes of it in four places: the live user data, the stored user document, the messages and the
 * popups showing. A purchase test usually takes a Holdings() snapshot, taps an offer, answers the
 * popup that stands between tap and purchase, runs some frames and compares. The fixture's clock
 * can be moved, which makes daily renewal and countdowns testable without waiting. Some tests skip
 * the page and call the result popup, the box's row builder or the time formatter directly.
 */
#include <ctime>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "account/UserManager.h"
#include "battle_ui/UIResult.h"
#include "economy/EconomyRules.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/RewardBox.h"
#include "lobby_ui/Slot_Goods.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UILobbyShop.h"
#include "lobby_ui/UIPopupBuyComplete.h"
#include "lobby_ui/UIPopupRewardBox.h"
#include "lobby_ui/UIRewardedAD.h"
#include "platform/ui/ScrollRect.h"

namespace {

// Ids for TextOf, so an expected message is looked up in the loaded text table and no wording is
// fixed here.
constexpr int kTextNoCrystal = 49;
constexpr int kTextNoGold = 50;
constexpr int kTextResetLocked = 73;
constexpr int kTextBoughtToday = 80;
const std::string kItem = "Scroll View/Viewport/Content/ShopItem/";

// The signed-in player's shop page, with its purchases and the state they leave behind.
class ShopTest : public LobbyTest {
protected:
    static UILobbyShop& shop() { return *lobby().GetLobbyShop(); }
    static UserManager& user() { return UserManager::Instance(); }
    static UserData& data() { return user().GetUserData(); }
    static GameObject* Page(const std::string& path) { return shop().gameObject()->Find(kItem + path); }

    // The daily offer in slot `index` (0: the free one) and its product.
    static UserShop& Offer(size_t index) {
        // This counts positions and is no key lookup. Nothing checks the range, so `index` must be
        // below the number of offers. Call it again after a renewal and don't keep the old
        // reference.
        auto it = user().GetUserShopDic().begin() + static_cast<std::ptrdiff_t>(index);
        return it->second;
    }
    static void TapDaily(size_t index) {
        // Offers count from 0 and the page's objects from 1: index 0 presses "GoodsDaily1".
        Press(Page("Daily/GridGoods"), "GoodsDaily" + std::to_string(index + 1));
    }
    // Taps the element at `path` under the page's items.
    static void Tap(const std::string& path) {
        // Splits at the last slash: "Daily/btnReset" presses "btnReset" under the page's "Daily".
        // The path needs at least one slash, as without one both halves would be the whole path.
        const size_t slash = path.rfind('/');
        Press(Page(path.substr(0, slash)), path.substr(slash + 1));
    }
    // One frame in which the back key went down.
    static void PressBack() {
        // The key goes down inside an input frame of its own, and a new one is begun after the
        // game frame, so that the press belongs to that single frame and a later Frames() doesn't
        // start with it.
        Input::BeginFrame();
        Input::KeyPressed(Input::Key::Escape);
        Frames(1);
        Input::BeginFrame();
    }
    static UIPopupBase* Popup(UIPOPUP_TYPE kind) {
        UIPopupBase* popup = UIManager::Instance().GetPopup(kind);
        // A popup that exists but is hidden counts as absent, so a null result means "not showing"
        // and tests can use it to check that a popup was closed.
        return popup != nullptr && popup->gameObject()->activeSelf() ? popup : nullptr;
    }
    static void Confirm() {
        UIPopupBase* popup = Popup(UIPOPUP_TYPE::BuyShopItem);
        // ASSERT returns from this helper only. The calling test goes on, and its own expectations
        // then fail too.
        ASSERT_NE(popup, nullptr) << "no purchase confirmation";
        Press(popup->gameObject(), "BtnOK");
        Frames(2);
    }
    // The saved "Purchased" of the offer in `index`.
    bool SavedPurchased(size_t index) {
        // Each level of the document may be missing or of another type, and then the answer is
        // false, so a failed save shows as a failed expectation and not as a crash. The value must
        // be the boolean true; a number 1 would not do.
        const DocValue* shopDoc = UserDocument().Find("Shop");
        const DocMap* offers = shopDoc != nullptr ? shopDoc->If<DocMap>() : nullptr;
        const DocValue* offer = offers != nullptr ? offers->Find(std::to_string(index)) : nullptr;
        const DocMap* fields = offer != nullptr ? offer->If<DocMap>() : nullptr;
        const DocValue* bought = fields != nullptr ? fields->Find("Purchased") : nullptr;
        return bought != nullptr && *bought == DocValue(true);
    }
    // Everything a purchase may change, to compare before and after.
    struct Wallet {
        int64_t gold;
        int64_t crystal;
        int64_t pieces;
        bool operator==(const Wallet&) const = default;
    };
    static Wallet Holdings() {
        int64_t pieces = 0;
        // The pieces of characters and cards go into one sum, so a reward changes the wallet
        // whichever character or card it is for.
        for (const auto& [id, ch] : user().GetUserCharDic()) {
            pieces += ch->m_nQuantity;
        }
        for (const auto& [id, card] : user().GetUserCardDic()) {
            pieces += card->m_nQuantity;
        }
        return {data().m_nGold.Get(), data().m_nCrystal.Get(), pieces};
    }
};

TEST_F(ShopTest, TheDropRatesTellTheBattleBoxChanceOfCrystalsFromItsRule) {
    Press(shop().gameObject(), kItem + "btnProbability");
    UIPopupBase* popup = Popup(UIPOPUP_TYPE::Probability);
    ASSERT_NE(popup, nullptr);
    const std::string shown = TextAt(popup->gameObject(), "Text");
    const std::string line = UtilityClass::StrFormat(TextOf(144), EconomyRules::kCrystalChance);
    // The expected line is itself made from the text table, so the comparison below could also
    // hold for a text that lost its placeholder. This makes sure that the number and its percent
    // sign are really in it.
    EXPECT_NE(line.find(std::to_string(EconomyRules::kCrystalChance) + "%"), std::string::npos);
    EXPECT_EQ(shown, TextOf(143) + "\n\n" + line) << "the drop rates, then the crystal line";
}

TEST_F(ShopTest, TheFreeItemIsTakenOnceAServerDayAndClearsTheTabDot) {
    // The dot is looked up once and may be null; its two checks are then skipped while the
    // purchase is still tested.
    GameObject* dot = lobby().gameObject()->Find("Pagination/Shop/Image/2/ImgNoti");
    ASSERT_EQ(Offer(0).m_cTableShopInfo->m_eBuyType, BUY_TYPE::FREE);
    if (dot != nullptr) {
        EXPECT_TRUE(dot->activeSelf()) << "an untaken free item shows the dot";
    }
    const Wallet before = Holdings();
    TapDaily(0);
    Confirm();
    EXPECT_TRUE(Offer(0).m_bPurchased);
    EXPECT_TRUE(SavedPurchased(0));
    EXPECT_NE(Holdings(), before) << "the reward is granted";
    EXPECT_NE(Popup(UIPOPUP_TYPE::BuyComplete), nullptr);
    if (dot != nullptr) {
        EXPECT_FALSE(dot->activeSelf());
    }
    Popup(UIPOPUP_TYPE::BuyComplete)->OnClickEsc();

    const Wallet after = Holdings();
    // Drops the writes of the first purchase, so that whatever is in the list at the end was
    // written by the second tap.
    m_cStore.m_listWrite.clear();
    TapDaily(0);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextBoughtToday)});
    EXPECT_EQ(Popup(UIPOPUP_TYPE::BuyShopItem), nullptr);
    EXPECT_EQ(Holdings(), after);
    EXPECT_TRUE(m_cStore.m_listWrite.empty());

    // The next server day brings a new free item.
    const int32_t renewals = user().GetResetUserShopCount();
    // Whatever the time of day, 24 hours on is the next day and not the one after, so exactly one
    // renewal is due. A single tick has to be enough to notice it.
    Advance(std::chrono::hours(24));
    Tick(1.0f / 60.0f);
    EXPECT_EQ(user().GetResetUserShopCount(), renewals + 1);
    EXPECT_FALSE(Offer(0).m_bPurchased);
    Frames(1);
    Slot_Goods* shown = shop().GetGoodsDaily()[0]->GetSlotGoods();
    // Compares addresses: the slot must point at the offer now in the user's data, and not at one
    // from before the renewal.
    EXPECT_EQ(shown->GetUserShop(), &Offer(0)) << "the page shows the new offers at once";
    EXPECT_FALSE(shown->gameObject()->Find("Image/Dimmed")->activeSelf());
}

TEST_F(ShopTest, ASecondConfirmationOfTheSameOfferBuysNothingMore) {
    UserShop& offer = Offer(0);
    TapDaily(0);
    UIPopupBase* confirm = Popup(UIPOPUP_TYPE::BuyShopItem);
    ASSERT_NE(confirm, nullptr);
    GameObject* ok = confirm->gameObject()->Find("BtnOK");
    // Presses the button component itself, twice with no Frames() between, as a double tap would
    // before the popup has had a frame to go away.
    ok->GetComponent<Button>()->Press();
    // Taken right after the first press, so the reward has to be granted within that press. If it
    // came during the later frames, the last comparison would fail.
    const Wallet once = Holdings();
    ok->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_TRUE(offer.m_bPurchased);
    EXPECT_EQ(Holdings(), once);
}

struct NotEnoughCase {
    const char* name;
    const char* slot;  // under the page's items; empty: the first daily deal
    int message;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its output;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const NotEnoughCase& c, std::ostream* out) {
    *out << c.name;
}

class ShopNotEnoughTest : public ShopTest, public ::testing::WithParamInterface<NotEnoughCase> {};

TEST_P(ShopNotEnoughTest, ChangesNothingAndSaysWhatIsMissing) {
    // With both currencies at nothing, any price is out of reach, so the cases don't depend on the
    // prices in the tables.
    data().m_nGold = 0;
    data().m_nCrystal = 0;
    const Wallet before = Holdings();
    const NotEnoughCase& c = GetParam();
    if (std::string(c.slot).empty()) {
        TapDaily(1);
    } else {
        Tap(c.slot);
        // What asks before the purchase differs by goods: the box has a popup of its own, other
        // goods a yes/no question. When neither shows, nothing is pressed and the tap alone must
        // have led to the message.
        if (UIPopupBase* box = Popup(UIPOPUP_TYPE::RewardBox)) {
            Press(box->gameObject(), "Popup/BtnBuy");
        } else if (UIPopupBase* ask = Popup(UIPOPUP_TYPE::ConfirmYesNo)) {
            Press(ask->gameObject(), "YesNo/BtnYes");
        }
    }
    Frames(2);
    // Compares the whole list, so a second message or a repeated one fails as well.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(c.message)});
    EXPECT_EQ(Holdings(), before);
    EXPECT_FALSE(Offer(1).m_bPurchased);
    EXPECT_TRUE(m_cStore.m_listWrite.empty());
    EXPECT_EQ(Popup(UIPOPUP_TYPE::BuyComplete), nullptr);
}

// No name generator is given, so the cases are numbered /0, /1 and /2 in this order, and their
// names appear only through PrintTo.
INSTANTIATE_TEST_SUITE_P(Purchases, ShopNotEnoughTest,
                         ::testing::Values(NotEnoughCase{"DailyDealWithoutGold", "", kTextNoGold},
                                           NotEnoughCase{"RoyalBoxWithoutCrystals",
                                                         "RoyalBox/GridGoods/GoodsRoyalBox1", kTextNoCrystal},
                                           NotEnoughCase{"GoldPackWithoutCrystals",
                                                         "Gold/GridGoods/GoodsGold1", kTextNoCrystal}));

TEST_F(ShopTest, TheAdvertisementRefreshIsRefusedInsideItsCoolDown) {
    const int32_t renewals = user().GetResetUserShopCount();
    // One hour of the six-hour cool-down has passed: 21600 - 3600 = 18000 seconds are left. The
    // running timer shows one second more than that, hence 05:00:01 below.
    data().m_nShopResetADTime = UtilityClass::GetServerTimeSecond() - 3600;
    Tap("Daily/btnReset");
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextResetLocked)});
    EXPECT_EQ(UIManager::Instance().GetRewardedAD(), nullptr) << "no advertisement is shown";
    Frames(1);
    EXPECT_EQ(user().GetResetUserShopCount(), renewals);
    EXPECT_EQ(TextAt(Page("Daily"), "btnReset/Image/TimerBg/Timer"), "05:00:01");
    EXPECT_TRUE(Page("Daily/btnReset/Image/1/Dimmed")->activeSelf());
}

TEST_F(ShopTest, AWatchedAdvertisementRefreshesTheOffersAndStartsTheCoolDown) {
    data().m_nShopResetADTime = 0;
    // Marks the free offer as taken, so that finding it untaken later proves that the offers were
    // replaced and not merely counted as renewed.
    Offer(0).m_bPurchased = true;
    const int32_t renewals = user().GetResetUserShopCount();
    Frames(4, 0.25);
    Tap("Daily/btnReset");
    UIRewardedAD* ad = UIManager::Instance().GetRewardedAD();
    ASSERT_NE(ad, nullptr);
    // 24 steps of 0.25 add up to 6 seconds for the advertisement to play before its close button
    // is pressed; the refresh is checked only after the closing.
    Frames(24, 0.25);
    ad->gameObject()->Find("BtnClose")->GetComponent<Button>()->Press();
    Frames(4, 0.25);
    EXPECT_EQ(user().GetResetUserShopCount(), renewals + 1);
    EXPECT_FALSE(Offer(0).m_bPurchased);
    EXPECT_EQ(data().m_nShopResetADTime.Get(), UtilityClass::GetServerTimeSecond());
    // A cool-down that has just begun shows its full six hours, without the extra second of a
    // running one.
    EXPECT_EQ(TextAt(Page("Daily"), "btnReset/Image/TimerBg/Timer"), "06:00:00");
}

TEST_F(ShopTest, TheBoxPopupKeepsTheBackKeyWhileTheBoxOpens) {
    SetStored(DocMap{{"UserData", DocMap{{"Crystal", 10000}}}});
    Tap("RoyalBox/GridGoods/GoodsRoyalBox2");
    // The cast is unchecked and relies on the popup kind naming the class. A null popup stays null
    // through it, so the assertion after it still works.
    auto* box = static_cast<UIPopupRewardBox*>(Popup(UIPOPUP_TYPE::RewardBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRewardBox()->GetRarity(), RARITY_TYPE::RARE);
    Press(box->gameObject(), "Popup/BtnBuy");
    Frames(2);
    EXPECT_NE(box->GetRewardBox()->GetAniState(), REWARD_BOX_ANI_STATE::IDLE);
    PressBack();
    EXPECT_NE(Popup(UIPOPUP_TYPE::RewardBox), nullptr) << "an opening box is not sent away";
    // Waits for the opening animation, 200 frames at most. The loop may also end by running out,
    // so the assertion on `result` is what tells the two apart.
    for (int i = 0; i < 200 && Popup(UIPOPUP_TYPE::BuyComplete) == nullptr; ++i) {
        Frames(1);
    }
    auto* result = static_cast<UIPopupBuyComplete*>(Popup(UIPOPUP_TYPE::BuyComplete));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Popup(UIPOPUP_TYPE::RewardBox), nullptr) << "the box popup goes once the result shows";
    EXPECT_FALSE(result->IsSummaryShown()) << "the pieces are revealed first";
    PressBack();
    EXPECT_NE(Popup(UIPOPUP_TYPE::BuyComplete), nullptr) << "the reveal keeps the back key";
    // Each press moves the reveal on. The limit of ten keeps a reveal that never ends from hanging
    // the test.
    for (int i = 0; i < 10 && !result->IsSummaryShown(); ++i) {
        Press(result->gameObject(), "Item/BtnOK");
    }
    ASSERT_TRUE(result->IsSummaryShown());
    EXPECT_EQ(result->GetShownEntries().size(), result->GetRewards().size());
    // The same key that was held back during the reveal closes the popup now that the summary is
    // shown.
    PressBack();
    EXPECT_EQ(Popup(UIPOPUP_TYPE::BuyComplete), nullptr);
}

TEST_F(ShopTest, ABoxPopupNotYetBoughtClosesOnTheBackKey) {
    Tap("RoyalBox/GridGoods/GoodsRoyalBox1");
    ASSERT_NE(Popup(UIPOPUP_TYPE::RewardBox), nullptr);
    PressBack();
    EXPECT_EQ(Popup(UIPOPUP_TYPE::RewardBox), nullptr);
}

TEST_F(ShopTest, AnAmountOfNothingIsNeitherGrantedNorShown) {
    // Both maps are copies, so the changed offer has to be set back into `offers`, and `offers`
    // stored, before the change reaches the user.
    DocMap offers = *UserDocument().Find("Shop")->If<DocMap>();
    DocMap first = *offers.Find("0")->If<DocMap>();
    first.Set("RewardMax", 0);
    offers.Set("0", first);
    SetStored(DocMap{{"Shop", offers}});
    // Comes after SetStored, so that the page is set up again with the changed offer before it is
    // tapped.
    shop().Reset();
    const Wallet before = Holdings();
    TapDaily(0);
    Confirm();
    EXPECT_EQ(Holdings(), before);
    EXPECT_TRUE(SavedPurchased(0)) << "taking it is still saved";
    EXPECT_EQ(Popup(UIPOPUP_TYPE::BuyComplete), nullptr);

    // The same rule in the popup itself: of a gold reward of 0 and three card pieces, only the
    // pieces get an entry.
    UIManager::Instance().ShowPopupBuyComplete(
        {{REWARD_TYPE::GOLD, 0, 0, 0, 0}, {REWARD_TYPE::CARD_PUZZLE_ID, 10001, 3, 3, 0}}, false);
    auto* result = static_cast<UIPopupBuyComplete*>(Popup(UIPOPUP_TYPE::BuyComplete));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetShownEntries().size(), 1u);
    EXPECT_EQ(result->GetShownEntries()[0]->GetRewardType(), REWARD_TYPE::CARD_PUZZLE_ID);
}

TEST_F(ShopTest, TheSummaryGrowsByRowsOfThree) {
    const struct {
        const char* name;
        // The expected heights go by rows: 4 rewards need two rows (800) and 7 need three (1150),
        // a step of 350. One row by that step would be 450, but the content doesn't go below 700,
        // which is why one and three rewards agree.
        size_t rewards;
        float height;
    } cases[] = {{"one", 1, 700}, {"three", 3, 700}, {"four", 4, 800}, {"seven", 7, 1150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TableRewardInfo> rewards(c.rewards, TableRewardInfo{REWARD_TYPE::GOLD, 0, 10, 10, 0});
        UIManager::Instance().ShowPopupBuyComplete(rewards, false);
        auto* result = static_cast<UIPopupBuyComplete*>(Popup(UIPOPUP_TYPE::BuyComplete));
        ASSERT_NE(result, nullptr);
        GameObject* content = result->gameObject()->Find("Result/Scroll View/Viewport/Content");
        EXPECT_EQ(content->rectTransform().sizeDelta.y, c.height);
        EXPECT_EQ(result->GetShownEntries().size(), c.rewards);
        // Closes the popup, so that the next case opens it afresh.
        result->OnClickEsc();
    }
}

TEST_F(ShopTest, TwoCardPiecesAndGoldRevealTwiceThenSummariseThree) {
    UIManager::Instance().ShowPopupBuyComplete({{REWARD_TYPE::CARD_PUZZLE_ID, 10001, 3, 3, 0},
                                                {REWARD_TYPE::GOLD, 0, 200, 200, 0},
                                                {REWARD_TYPE::CARD_PUZZLE_ID, 10002, 5, 5, 0}},
                                               true);
    auto* result = static_cast<UIPopupBuyComplete*>(Popup(UIPOPUP_TYPE::BuyComplete));
    ASSERT_NE(result, nullptr);
    // Looked up once and read again after a press: the reveal fills the same object with the next
    // card.
    GameObject* item = result->gameObject()->Find("Item/GoodsLimit/CardImage");
    EXPECT_EQ(TextAt(item, "Image/TextName"), TextOf(10001));
    // Goes from card 10001 straight to 10002. The gold listed between them has no reveal of its
    // own and turns up only in the summary, which therefore counts three.
    Press(result->gameObject(), "Item/BtnOK");
    EXPECT_FALSE(result->IsSummaryShown());
    EXPECT_EQ(TextAt(item, "Image/TextName"), TextOf(10002));
    Press(result->gameObject(), "Item/BtnOK");
    EXPECT_TRUE(result->IsSummaryShown());
    EXPECT_EQ(result->GetShownEntries().size(), 3u);
}

TEST(ShopBoxContentsTest, PiecesOfARarityShowOnceWithTheirSumAndLegendPiecesEachWithTheirRange) {
    TableShopInfo box;
    box.m_cReward.m_listRewardInfo = {{REWARD_TYPE::GOLD, 0, 100, 200, 0},
                                      {REWARD_TYPE::PUZZLE_RARITY, 0, 3, 3, 0},
                                      {REWARD_TYPE::PUZZLE_RARITY, 0, 5, 5, 0},
                                      {REWARD_TYPE::PUZZLE_RARITY, 3, 1, 2, 0}};
    // Needs no lobby, as the rows come from the table entry alone. Gold gives no row. The two
    // entries of rarity 0 merge to 3 + 5 = "8", while rarity 3 keeps its range "1~2". The text ids
    // are 7 plus the rarity, so 7 and 10.
    const auto rows = UIPopupRewardBox::PuzzleRows(box);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_nTextID, 7);
    EXPECT_EQ(rows[0].m_strValue, "8");
    EXPECT_EQ(rows[1].m_nTextID, 10);
    EXPECT_EQ(rows[1].m_strValue, "1~2");
}

// Local midnight of the fixture's day, as the clocks count it.
std::chrono::system_clock::time_point LocalMidnightAfter(std::chrono::system_clock::time_point at) {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    // Copied at once, because localtime returns a buffer that later calls overwrite.
    std::tm tm = *std::localtime(&t);
    // May run past the end of the month; mktime carries it over, so the 32nd becomes the 1st. For
    // a time exactly at midnight the result is the midnight a day later.
    tm.tm_mday += 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Lets mktime work out whether daylight saving holds at that midnight. Keeping the value of
    // `at` could put the result an hour off on the day of a change.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST_F(ShopTest, TheDayCountdownEndsOnFullDays) {
    const auto midnight = LocalMidnightAfter(m_now);
    const struct {
        const char* name;
        std::chrono::seconds beforeMidnight;
        const char* shown;
    } cases[] = {{"a second before midnight", std::chrono::seconds(1), "00:00:02"},
                 {"at midnight", std::chrono::seconds(0), "24:00:00"},
                 {"an hour and a half before", std::chrono::seconds(5400), "01:30:01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the fixture's clock directly. The countdown shows one second more than is left:
        // 5400 seconds give 01:30:01. At midnight itself a new day starts, and its full length
        // shows as 24:00:00 with no second added.
        m_now = midnight - c.beforeMidnight;
        EXPECT_EQ(UILobbyShop::FormatTime(UILobbyShop::DayTimeLeft()), c.shown);
    }
}

}  // namespace
