/*
 * Presses the back key in different scenes and over different popups, and checks which one thing
 * reacts, if any. The cases fix an order: the busy overlay swallows the key, then an open confirm
 * popup decides, then the other popups are asked through KeyDownEsc, and last the lobby asks
 * whether to quit. The title and the battle have no quit question. As the outcome depends on the
 * scene, each test sets it first and then reads the shown confirms after each press.
 */
#include <functional>

#include "battle_ui/UIBattle.h"
#include "lobby_ui_fixture.h"
#include "platform/engine/Application.h"

namespace {

using BackKeyTest = LobbyUiTest;

TEST_F(BackKeyTest, DoesNotCloseAnOKPopupAndNothingBelowReacts) {
    Scene(GAME_SCENE::LOBBY);
    // This popup closes on the key when nothing stands before it, so its staying open shows that
    // the OK popup stops the key and does not just ignore it.
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);
    ui().ShowPopupOK("read me", nullptr);
    PressBack();
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u) << "no quit question either";
    EXPECT_EQ(shown[0]->GetPopupType(), POPUP_TYPE::OK);
    EXPECT_TRUE(card->gameObject()->activeSelf());
}

TEST_F(BackKeyTest, ClosesAYesNoPopupBeforeACardPopupWhateverIsOnTop) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowPopupYesNo("sure?", nullptr);
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);  // drawn over the question
    // The first press takes the question although the card is on top: the kind of popup decides,
    // not the drawing order.
    PressBack();
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_TRUE(card->gameObject()->activeSelf());
    PressBack();
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_TRUE(ShownConfirms().empty()) << "a popup was closed, so no quit question";
}

TEST_F(BackKeyTest, ClosesOnlyAYesNoConfirmAndNeverRunsTheAction) {
    const struct {
        const char* name;
        POPUP_TYPE show;
        bool closes;
    } cases[] = {
        {"OK", POPUP_TYPE::OK, false},
        {"Yes/No", POPUP_TYPE::YESNO, true},
        {"version update", POPUP_TYPE::VERSION_UPDATE, false},
    };
    Scene(GAME_SCENE::TITLE);  // no quit question behind
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        std::function<void()> action = [&runs] { ++runs; };
        ShowConfirm(c.show, action);
        ASSERT_EQ(ShownConfirms().size(), 1u);
        // Kept from before the presses, because a popup that closed is no longer among the shown
        // confirms.
        UIPopupConfirm* popup = ShownConfirms()[0];
        PressBack();
        PressBack();
        EXPECT_EQ(popup->gameObject()->activeSelf(), !c.closes);
        EXPECT_EQ(runs, 0);
        // Unloaded whether it closed or not, so the next case starts with no confirm and finds
        // just its own.
        ObjectManager::Instance().UnLoadUI(popup->gameObject());
    }
}

// A popup with a rule of its own that leaves the key to others.
class PassesKeyPopup : public UIPopupBase {
public:
    int asked = 0;
    bool KeyDownEsc() override {
        ++asked;
        return false;
    }
};

TEST_F(BackKeyTest, APopupThatDoesNotTakeTheKeyOrIsClosedLetsTheNextKindHaveIt) {
    Scene(GAME_SCENE::LOBBY);
    auto* keeper = ObjectManager::Instance().LoadUI<PassesKeyPopup>("UI/Prefab/Common", "UIScreenFade");
    ASSERT_NE(keeper, nullptr);
    // The prefab is only a body for the component; being registered under a popup type is what
    // lets the key handling find it.
    ui().AddPopupDic(UIPOPUP_TYPE::BuyShopItem, keeper);
    UIPopupBase* card = ShowOtherPopup(UIPOPUP_TYPE::CardInfo);
    PressBack();
    // The keeper was asked and answered false, so the same press went on to the card popup and
    // closed that.
    EXPECT_EQ(keeper->asked, 1);
    EXPECT_TRUE(keeper->gameObject()->activeSelf());
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_TRUE(ShownConfirms().empty());

    PressBack();  // the card popup's entry stays, but it is closed
    EXPECT_EQ(keeper->asked, 2);
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(MessageOf(shown[0]), TextOf(125));
}

TEST_F(BackKeyTest, InTheLobbyAsksToQuitAndASecondPressClosesTheQuestion) {
    Scene(GAME_SCENE::LOBBY);
    PressBack();
    auto shown = ShownConfirms();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetPopupType(), POPUP_TYPE::YESNO);
    EXPECT_EQ(MessageOf(shown[0]), TextOf(125));
    PressBack();
    EXPECT_TRUE(ShownConfirms().empty());
    EXPECT_FALSE(Application::isQuitting());

    // The question can be opened again after it was closed, and only its Yes button quits.
    PressBack();
    Press(ShownConfirms().at(0), "YesNo/BtnYes");
    EXPECT_TRUE(Application::isQuitting());
}

TEST_F(BackKeyTest, DoesNothingInTheTitleInBattleOrUnderTheBusyOverlay) {
    const struct {
        const char* name;
        GAME_SCENE scene;
        bool busy;
    } cases[] = {
        {"title", GAME_SCENE::TITLE, false},
        {"battle", GAME_SCENE::BATTLE, false},
        {"lobby, busy", GAME_SCENE::LOBBY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene(c.scene);
        if (c.busy) {
            ui().ShowBlockNetwork(true, false);
        }
        PressBack();
        EXPECT_TRUE(ShownConfirms().empty());
        // The reset clears the request count, so no overlay is carried into the next case.
        ui().ShowBlockNetwork(false, true);
    }
}

// Without the overlay this question would close on the first press.
TEST_F(BackKeyTest, UnderTheBusyOverlayAnOpenQuestionStaysOpen) {
    Scene(GAME_SCENE::LOBBY);
    ui().ShowPopupYesNo("sure?", nullptr);
    ui().ShowBlockNetwork(true, false);
    PressBack();
    EXPECT_EQ(ShownConfirms().size(), 1u);
}

}  // namespace
