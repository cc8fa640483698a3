// A purchase or level-up whose write the host never confirmed is not shown as made: only the
// restart popup comes, and the title reloads what the host holds.
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "lobby_ui/UILobbyCard.h"
#include "lobby_ui/UILobbyChar.h"
#include "lobby_ui/UILobbyShop.h"
#include "lobby_ui/UIPopupCardInfo.h"
#include "lobby_ui/UIPopupCharInfo.h"

namespace {

constexpr int kTextRestart = 78;
const std::string kShopItems = "Scroll View/Viewport/Content/ShopItem/";

// Needed ahead of the class: UnsavedCase holds a pointer to one of its methods, while the class
// itself takes UnsavedCase as its parameter type.
class UnsavedWriteTest;

// One action whose write fails. The action is a method of the fixture, called through the pointer
// on the running test.
struct UnsavedCase {
    const char* name;
    // Gives the player what the action needs, then acts.
    void (UnsavedWriteTest::*act)();
    // The popup that shows the action as made.
    UIPOPUP_TYPE eMade;
};

// Lets GoogleTest print the case by name, since a method pointer says nothing to a reader.
void PrintTo(const UnsavedCase& c, std::ostream* out) {
    *out << c.name;
}

// The actions are public because the list of cases below takes their addresses from outside the
// class.
class UnsavedWriteTest : public LobbyTest, public ::testing::WithParamInterface<UnsavedCase> {
public:
    void BuyFreeItem() { BuyInShop("Daily/GridGoods/GoodsDaily1", UIPOPUP_TYPE::BuyShopItem, "BtnOK"); }
    void BuyDeal() { BuyInShop("Daily/GridGoods/GoodsDaily2", UIPOPUP_TYPE::BuyShopItem, "BtnOK"); }
    void BuyGoldPack() { BuyInShop("Gold/GridGoods/GoodsGold1", UIPOPUP_TYPE::ConfirmYesNo, "YesNo/BtnYes"); }
    void LevelUpCard() {
        UserCard* card = user().GetUserCardID(10001);
        // Sets the pieces directly, so that a lack of them cannot be what stops the level-up. Card
        // 10001 must be among the player's cards, as the pointer is not checked.
        card->m_nQuantity = 100;
        lobby().GetLobbyCard()->OnClickSlotCardInfo(card);
        static_cast<UIPopupCardInfo*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::CardInfo))
            ->OnClickUpgrade();
    }
    void LevelUpCharacter() {
        user().GetUserCharID(40001)->m_nQuantity = 100;
        UILobbyChar* page = lobby().GetLobbyChar();
        // The order matters: the character is loaded first, then the info button opens the popup
        // whose upgrade button is pressed.
        page->LoadChar(40001);
        page->OnClickInfo();
        page->GetPopupCharInfo()->OnClickUpgrade();
    }

private:
    // Taps the button at `path` under the shop page's items, then `button` of what it opened.
    static void BuyInShop(const std::string& path, UIPOPUP_TYPE eConfirm, const std::string& button) {
        Press(lobby().GetLobbyShop()->gameObject()->Find(kShopItems), path);
        UIPopupBase* confirm = UIManager::Instance().GetPopup(eConfirm);
        // Stops this helper when no confirmation is open, before the popup is used. The test body
        // itself runs on.
        ASSERT_TRUE(confirm != nullptr && confirm->gameObject()->activeSelf()) << "nothing to confirm";
        Press(confirm->gameObject(), button);
    }
};

TEST_P(UnsavedWriteTest, ShowsTheRestartInsteadOfTheResult) {
    // Plenty of both currencies, so that the failed write is the only reason for the action not to
    // go through.
    data().m_nGold = 100000;
    data().m_nCrystal = 1000;
    // Set before the action, so the write that it makes is the one that fails.
    m_cStore.m_strFailure = "the connection to the services host ended (Timeout)";
    (this->*GetParam().act)();
    // A few frames give a result popup that opens late the chance to appear and be caught.
    Frames(5);
    UIPopupBase* made = UIManager::Instance().GetPopup(GetParam().eMade);
    // Both a popup that was never created and one that is hidden pass.
    EXPECT_FALSE(made != nullptr && made->gameObject()->activeSelf()) << "shown as made";
    // Exactly one message may come: the restart text followed by the name of the failed call on a
    // new line.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextRestart) + "\nDBSetUser"});
}

INSTANTIATE_TEST_SUITE_P(
    Writes, UnsavedWriteTest,
    ::testing::Values(UnsavedCase{"FreeDailyItem", &UnsavedWriteTest::BuyFreeItem, UIPOPUP_TYPE::BuyComplete},
                      UnsavedCase{"DailyDeal", &UnsavedWriteTest::BuyDeal, UIPOPUP_TYPE::BuyComplete},
                      UnsavedCase{"GoldPack", &UnsavedWriteTest::BuyGoldPack, UIPOPUP_TYPE::BuyComplete},
                      UnsavedCase{"CardLevelUp", &UnsavedWriteTest::LevelUpCard, UIPOPUP_TYPE::LevelUP},
                      UnsavedCase{"CharacterLevelUp", &UnsavedWriteTest::LevelUpCharacter,
                                  UIPOPUP_TYPE::LevelUP}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) { return std::string(info.param.name); });

}  // namespace
