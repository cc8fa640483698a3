// The battle screen's rows, counter, clock and buttons against the battle rules they show.

#include <gtest/gtest.h>

#include <set>

#include "BattleUiFixture.h"
#include "battle_ui/UIResult.h"
#include "lobby_ui/UIPopupConfirm.h"
#include "net/PhotonData_ProtoBuyShop.h"
#include "net/PhotonData_ProtoResetShop.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Image.h"

namespace {

// StrFormat puts the slot's number in place of {0}. The scene counts its slots from 1 and the code
// from 0, so index 0 is asked for as "Shop/Slot1/...".
const std::string kShopIcon = "Shop/Slot{0}/BtnItem/ImgBackground/Icon";

}  // namespace

// Only this client's cards: the other fighter buying and rerolling leaves the rows as they were.
TEST_F(BattleUiTest, SlotsShowThePlayersCardsAndNeverTheEnemys) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    // Collects the sprite pointers themselves, so comparing two of these lists shows whether a
    // slot was given another picture.
    auto shownIcons = [] {
        std::vector<const Sprite*> icons;
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            icons.push_back(
                Element(UtilityClass::StrFormat(kShopIcon, i + 1))->GetComponent<Image>()->sprite);
        }
        return icons;
    };
    const std::vector<const Sprite*> before = shownIcons();
    for (int i = 0; i < UIBattle::kSlotCount; ++i) {
        const TableCardInfo* card = TableManager::Instance().GetCard(player.GetShop()[i].m_nCardID);
        ASSERT_NE(card, nullptr);
        // The opening shop offers the first cards of the player's deck in deck order. The name
        // check below relies on this, as it looks its text up by kMyDeck[i].
        EXPECT_EQ(card->m_nID, kMyDeck[i]);
        EXPECT_EQ(before[i], AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, card->m_strIcon))
            << "slot " << i;
        EXPECT_EQ(TextAt(UtilityClass::StrFormat("Shop/Slot{0}/BtnItem/ImgBackground/TextSkillName", i + 1)),
                  TableManager::Instance().GetText(kMyDeck[i]));
        // At the start the two rows rest differently: a shop slot with a card is IDLE, an
        // inventory place without one is OFF.
        EXPECT_EQ(Card(BATTLE_CARD_UI_TYPE::SHOP, i).GetCardAniState(), CARD_ANI_STATE::IDLE);
        EXPECT_EQ(Card(BATTLE_CARD_UI_TYPE::INVEN, i).GetCardAniState(), CARD_ANI_STATE::OFF);
    }

    // Raised in the other fighter's name, so these go the way real messages of the opponent go and
    // not through the player's own buttons.
    room.Raise(kOther, PhotonData_ProtoBuyShop(0));
    room.Raise(kOther, PhotonData_ProtoBuyShop(1));
    // The same card stands in all five places, so a reroll that reached the player's row by
    // mistake would show one icon five times over.
    std::vector<BattleCardInfo> reroll(5);
    for (BattleCardInfo& place : reroll) {
        place.m_nCardID = kOtherDeck[7];
    }
    room.Raise(kOther, PhotonData_ProtoResetShop(reroll));
    Frames(3);
    // Proves that the purchases did arrive at the enemy. Without it, the unchanged rows below
    // would pass just as well if the messages had been dropped.
    ASSERT_FALSE(battle.GetEnemy().GetInven()[0].IsEmpty());
    EXPECT_EQ(shownIcons(), before);
    for (int i = 0; i < UIBattle::kSlotCount; ++i) {
        EXPECT_EQ(Card(BATTLE_CARD_UI_TYPE::INVEN, i).GetCardAniState(), CARD_ANI_STATE::OFF)
            << "inventory " << i;
    }
}

// A shop slot is dimmed exactly when the player has no SP or cannot take the card, through taps,
// rerolls and income.
TEST_F(BattleUiTest, DimmedCoverFollowsSPAndTheFreePlaces) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    auto expectCoversMatchTheRules = [&](const char* when) {
        for (int i = 0; i < UIBattle::kSlotCount; ++i) {
            if (player.GetShop()[i].IsEmpty()) {
                continue;
            }
            const bool unaffordable = player.GetSP() <= 0 || !player.CheckBuyShop(i);
            EXPECT_EQ(Card(BATTLE_CARD_UI_TYPE::SHOP, i).IsDimmed(), unaffordable) << when << ", slot " << i;
        }
    };
    player.SetSP(0);
    expectCoversMatchTheRules("no SP");
    EXPECT_TRUE(Card(BATTLE_CARD_UI_TYPE::SHOP, 0).IsDimmed());
    player.SetSP(2);
    expectCoversMatchTheRules("2 SP");
    EXPECT_FALSE(Card(BATTLE_CARD_UI_TYPE::SHOP, 0).IsDimmed());
    // Each purchase counts when the room returns it (two frames: delivered, then applied); the
    // next tap waits for that.
    Card(BATTLE_CARD_UI_TYPE::SHOP, 1).OnClick();
    Frames(2);
    Card(BATTLE_CARD_UI_TYPE::SHOP, 2).OnClick();
    Frames(2);
    EXPECT_EQ(player.GetSP(), 0);
    expectCoversMatchTheRules("spent to 0");
    EXPECT_TRUE(Card(BATTLE_CARD_UI_TYPE::SHOP, 0).IsDimmed());

    // Five different cards fill the inventory; the free reroll after the last purchase then offers
    // cards of which only the grade-1 copies can be taken.
    player.SetSP(10);
    for (int slot : {0, 3, 4}) {
        Card(BATTLE_CARD_UI_TYPE::SHOP, slot).OnClick();
        Frames(2);
    }
    Frames(2);
    ASSERT_FALSE(player.CheckShopClear());
    expectCoversMatchTheRules("full inventory after the reroll");
    Frames(1);
    EXPECT_EQ(TextAt("Shop/ImgGold/TextGold"), std::to_string(player.GetSP()));
}

// The clock shows whole seconds of battle time and is written once for each of them.
TEST_F(BattleUiTest, ClockTextChangesOncePerWholeSecond) {
    StartScreenBattle();
    Text* clock = screen().GetTimeText();
    std::vector<std::string> written;
    std::string last = clock->text;
    std::set<int> seconds;
    for (int i = 0; i < 210; ++i) {
        Frames(1);
        seconds.insert(static_cast<int>(battle.GetBattleTime()));
        if (clock->text != last) {
            last = clock->text;
            written.push_back(last);
        }
    }
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.size(), seconds.size());
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), written.size())
        << "a second written twice";
    EXPECT_EQ(written.back(),
              UtilityClass::StrFormat("00 : {0:D2}", static_cast<int>(battle.GetBattleTime())));

    battle.SetBattleTime(65.4f);
    Frames(1);
    EXPECT_EQ(clock->text, "01 : 05");
    battle.SetBattleTime(125.0f);
    Frames(1);
    EXPECT_EQ(clock->text, "02 : 05");
}

// Another row than the inventory or the shop names no slot.
TEST_F(BattleUiTest, PlayCardAniOfAnotherRowDoesNothing) {
    StartScreenBattle();
    // Puts the states of both rows into one list, inventory first, so a single comparison covers
    // the ten or so places at once.
    auto states = [] {
        std::vector<CARD_ANI_STATE> all;
        for (auto eType : {BATTLE_CARD_UI_TYPE::INVEN, BATTLE_CARD_UI_TYPE::SHOP}) {
            for (int i = 0; i < UIBattle::kSlotCount; ++i) {
                all.push_back(screen().GetCardAniState(eType, i));
            }
        }
        return all;
    };
    const auto before = states();
    // Runs from one below the first slot to one past the last, so a wrong row is tried together
    // with good and bad slot numbers.
    for (int i = -1; i <= UIBattle::kSlotCount; ++i) {
        screen().PlayCardAni(BATTLE_CARD_UI_TYPE::NONE, i, CARD_ANI_STATE::USE);
        // The cast hands over a row that is neither the inventory nor the shop and has no name in
        // this test.
        screen().PlayCardAni(static_cast<BATTLE_CARD_UI_TYPE>(7), i, CARD_ANI_STATE::SHOP_ON);
        EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::NONE, i), CARD_ANI_STATE::NONE);
    }
    // The other way round: a real row, but a slot one past its end, which has to be ignored too.
    screen().PlayCardAni(BATTLE_CARD_UI_TYPE::SHOP, UIBattle::kSlotCount, CARD_ANI_STATE::USE);
    EXPECT_EQ(states(), before);
    // A valid call last, to show that PlayCardAni does work here and that the unchanged states
    // above were refusals.
    screen().PlayCardAni(BATTLE_CARD_UI_TYPE::INVEN, 2, CARD_ANI_STATE::INVEN_ON);
    EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::INVEN, 2), CARD_ANI_STATE::INVEN_ON);
    // Played to its end, the slot settles in its rest state.
    Frames(30);
    // No card was bought in this test, yet the place ends in IDLE and not in OFF: the rest state
    // follows from the animation played, not from what the inventory holds.
    EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::INVEN, 2), CARD_ANI_STATE::IDLE);
}

// Buying animates the three places the purchase touched; a merge into grade 3 empties one.
TEST_F(BattleUiTest, BuyingAndMergingAnimateTheirPlaces) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    player.SetSP(10);
    Card(BATTLE_CARD_UI_TYPE::SHOP, 0).OnClick();
    Frames(2);
    EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::INVEN, 0), CARD_ANI_STATE::INVEN_ON);
    EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::SHOP, 0), CARD_ANI_STATE::USE);
    EXPECT_EQ(Card(BATTLE_CARD_UI_TYPE::INVEN, 0).GetShownGrade(), 1);

    Card(BATTLE_CARD_UI_TYPE::INVEN, 0).OnClick();
    Frames(2);
    EXPECT_EQ(screen().GetCardAniState(BATTLE_CARD_UI_TYPE::INVEN, 0), CARD_ANI_STATE::USE);
    EXPECT_TRUE(player.GetInven()[0].IsEmpty());
    const auto uses = Raised<ProtoUseCard>(PhotonDataType::ProtoUseCard);
    ASSERT_FALSE(uses.empty());
    EXPECT_EQ(uses.back().nskillvalue(), kMyDeck[0] * 100 + 10);
}

// Reset with no SP says so and changes nothing; after the end, reset and give-up do nothing and a
// late yes sends nothing.
TEST_F(BattleUiTest, ResetAndGiveUpRefuseWhatTheyMayNotDo) {
    StartScreenBattle();
    Player& player = battle.GetPlayer();
    player.SetSP(0);
    const auto shop = player.GetShop();
    screen().OnClickShopReset();
    EXPECT_EQ(player.GetSP(), 0);
    for (int i = 0; i < UIBattle::kSlotCount; ++i) {
        EXPECT_EQ(player.GetShop()[i].m_nCardID, shop[i].m_nCardID);
    }
    EXPECT_TRUE(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).empty());
    EXPECT_EQ(ShownMessage(), TableManager::Instance().GetText(108));

    player.SetSP(1);
    screen().OnClickShopReset();
    Frames(2);
    EXPECT_EQ(player.GetSP(), 0);
    EXPECT_EQ(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size(), 1U);

    screen().OnClickGiveUp();
    auto* confirm = static_cast<UIPopupConfirm*>(UIManager::Instance().GetPopup(UIPOPUP_TYPE::ConfirmYesNo));
    ASSERT_NE(confirm, nullptr);
    battle.SendBattleEnd(BATTLE_RESULT::WIN);
    confirm->OnClickOK();
    EXPECT_TRUE(Raised<ProtoBattleGiveUP>(PhotonDataType::ProtoBattleGiveUP).empty());
    screen().OnClickShopReset();
    EXPECT_EQ(Raised<ProtoResetShop>(PhotonDataType::ProtoResetShop).size(), 1U);
}

// The back key closes the open emoticon list; while the loading screen is up it does nothing at all.
TEST_F(BattleUiTest, BackKeyClosesTheOpenEmoticonListAndNothingElse) {
    StartScreenBattle();
    // These two take turns: the first is up while the list is closed, the second is the open list
    // itself.
    GameObject* on = Element("Battle/BattleUI/Emoticon/EmoticonOn");
    GameObject* list = Element("Battle/BattleUI/Emoticon/EmoticonOff");
    // With the list closed the screen has no use for the key and says so by returning false.
    EXPECT_FALSE(screen().KeyDownEsc());
    screen().OnClickEmotionOn();
    EXPECT_TRUE(list->activeSelf());
    EXPECT_FALSE(on->activeSelf());
    // The press stands between two BeginFrame calls, so it belongs to the single frame run between
    // them. It goes through Input and not straight to KeyDownEsc, which gives other listeners
    // their chance to react.
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_FALSE(list->activeSelf());
    EXPECT_TRUE(on->activeSelf());
    // Nothing else reacts: no quit question in battle.
    EXPECT_EQ(UIManager::Instance().GetPopup(UIPOPUP_TYPE::ConfirmYesNo), nullptr);
}

// True from KeyDownEsc means that the key is taken, even though nothing is done with it. An open
// popup then shows that the key does not travel further: Escape leaves it standing.
TEST_F(BattleUiTest, BackKeyDoesNothingWhileTheBattleLoads) {
    room.Raise(kMe, PhotonData_ProtoBattleUser(MakeUser(kMe)));
    room.Raise(kOther, PhotonData_ProtoBattleUser(MakeUser(kOther)));
    // Both fighters have announced themselves, and a few frames later the battle must be loading.
    // The assertions stop the test if it is in another state, where the key has another meaning.
    Frames(5);
    ASSERT_EQ(battle.GetBattleState(), BATTLE_STATE::BATTLE_LOAD);
    ASSERT_NE(battle.GetUIBattleLoading(), nullptr);
    EXPECT_TRUE(battle.KeyDownEsc());
    UIManager::Instance().ShowPopupYesNo("m", nullptr);
    UIPopupBase* popup = UIManager::Instance().GetPopup(UIPOPUP_TYPE::ConfirmYesNo);
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
}

// The end shows the result screen after the battle-over messages; a draw shows the lose screen
// titled as a draw, and OK leaves.
TEST_F(BattleUiTest, BattleEndShowsTheResultScreenAndOKLeavesForTheLobby) {
    StartScreenBattle();
    // The last argument is the gold, which the result screen later shows as "10".
    screen().BattleEndUI(BATTLE_RESULT::DRAW, 0, 10);
    UIResult* lose = screen().GetResult(BATTLE_RESULT::DRAW);
    ASSERT_NE(lose, nullptr);
    // There is no third screen: a draw and a defeat share one object, and just the title tells
    // them apart.
    EXPECT_EQ(lose, screen().GetResult(BATTLE_RESULT::LOSE));
    Frames(60);
    EXPECT_FALSE(lose->gameObject()->activeSelf()) << "not before the messages";
    // Together with the 60 frames before, this makes 210, enough for the messages to finish and
    // the result to come up.
    Frames(150);
    ASSERT_TRUE(lose->gameObject()->activeSelf());
    EXPECT_FALSE(screen().GetResult(BATTLE_RESULT::WIN)->gameObject()->activeSelf());
    EXPECT_EQ(TextAt("UIResult_Lose/Title/Text"), TableManager::Instance().GetText(4));
    EXPECT_EQ(TextAt("UIResult_Lose/Result/Gold/Text"), "10");
    lose->OnClickOK();
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY);
    EXPECT_FALSE(screen().gameObject()->activeSelf());
}

TEST_F(BattleUiTest, LoadingScreenKeepsItsPercentageWithinTheBar) {
    auto* loading = ObjectManager::Instance().LoadUI<UIBattleLoading>(GameDefine::m_strPathUIBattle);
    ASSERT_NE(loading, nullptr);
    // Reset picks the background and sets the bar back to 0, so the 62 added below is also the
    // total.
    loading->Reset();
    EXPECT_TRUE(loading->gameObject()->Find("Background/Bg")->activeSelf());
    EXPECT_FALSE(loading->gameObject()->Find("Background/Bg2")->activeSelf());
    loading->AddLoadingPersent(62);
    EXPECT_EQ(loading->gameObject()->Find("Text")->GetComponent<Text>()->text, "62%");
    EXPECT_FLOAT_EQ(loading->gameObject()->Find("LoadingBar/Background")->GetComponent<Image>()->fillAmount(),
                    0.62f);
    // Values past the end are held at 100, both when set directly and when 3 more are added to a
    // full bar.
    loading->SetLoadingPersent(150);
    EXPECT_EQ(loading->GetLoadingPersent(), 100);
    loading->AddLoadingPersent(3);
    EXPECT_EQ(loading->GetLoadingPersent(), 100);
    // The rejoin must be entered before Reset, because Reset is where the other background is
    // chosen.
    battle.EnterReJoin();
    loading->Reset();
    EXPECT_FALSE(loading->gameObject()->Find("Background/Bg")->activeSelf());
    EXPECT_TRUE(loading->gameObject()->Find("Background/Bg2")->activeSelf());
    EXPECT_EQ(loading->GetLoadingPersent(), 0);
    // Closes the screen although the bar stands at 0, so a full bar is not a condition for it.
    loading->LoadComplete();
    EXPECT_FALSE(loading->gameObject()->activeSelf());
}
