/*
 * Drives the friend battle popup from the lobby's battle page by pressing its buttons and reading
 * its texts. The popup moves between a main view, a making view that shows a room number and a
 * join view that takes one. The clipboard carries the number from the making view to the join
 * view.
 */
#include <string>

#include "LobbyFixture.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UIPopupFriendBattle.h"
#include "platform/engine/Clipboard.h"
#include "platform/ui/InputField.h"

namespace {

class FriendBattleTest : public LobbyTest {
protected:
    // Opens the popup as a player would, then asks the battle page for it, so callers check for
    // null before going on.
    UIPopupFriendBattle* Open() {
        Press(lobby().GetLobbyBattle()->gameObject(), "BtnFriend");
        return lobby().GetLobbyBattle()->GetUIPopupFriendBattle();
    }
};

TEST_F(FriendBattleTest, JoiningWithAnEmptyFieldSays115WithoutContactingTheService) {
    // A marker set before the popup opens: finding RATING again at the end shows that the press on
    // OK did not change the battle type.
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
    UIPopupFriendBattle* popup = Open();
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject(), "Main/BtnJoin");
    EXPECT_TRUE(popup->IsJoining());
    auto* field = popup->gameObject()->Find("Join/InputField")->GetComponent<InputField>();
    EXPECT_EQ(field->text(), "") << "the hint is the placeholder, not the field's text";
    EXPECT_EQ(TextAt(popup->gameObject(), "Join/InputField/Placeholder"), TextOf(121));
    Press(popup->gameObject(), "Join/BtnOK");
    Frames(2);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(115)});
    EXPECT_EQ(BattleManager::Instance().GetBattleType(), BATTLE_TYPE::RATING) << "no join was started";
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0);
}

TEST_F(FriendBattleTest, TheMadeNumberIsCopiedAndPastedIntoTheJoinField) {
    UIPopupFriendBattle* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The making view once the service has made the room.
    popup->gameObject()->Find("Make")->SetActive(true);
    popup->MakeRoom("4821");
    EXPECT_EQ(TextAt(popup->gameObject(), "Make/InputField/Text"), "4821");
    Press(popup->gameObject(), "Make/InputField/BtnCopy");
    EXPECT_EQ(Clipboard::GetText(), "4821");
    // Turned off by hand just as it was turned on, so the join step starts without the making
    // view.
    popup->gameObject()->Find("Make")->SetActive(false);
    Press(popup->gameObject(), "Main/BtnJoin");
    Press(popup->gameObject(), "Join/InputField/BtnPaste");
    EXPECT_EQ(popup->gameObject()->Find("Join/InputField")->GetComponent<InputField>()->text(), "4821");
}

TEST_F(FriendBattleTest, TheBackKeyLeavesTheJoinViewThenClosesThePopup) {
    UIPopupFriendBattle* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup->gameObject(), "Main/TextTitle"), TextOf(116));
    Press(popup->gameObject(), "Main/BtnJoin");
    // Each Escape gets a BeginFrame before it and one frame to be handled, so the two presses act
    // one at a time: the first only leaves the join view, the second closes the popup.
    Input::BeginFrame();
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    EXPECT_FALSE(popup->IsJoining());
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    Input::KeyPressed(Input::Key::Escape);
    Frames(1);
    Input::BeginFrame();
    // The page is asked instead of the popup pointer, because after closing it no longer hands out
    // a popup.
    EXPECT_EQ(lobby().GetLobbyBattle()->GetUIPopupFriendBattle(), nullptr);
}

}  // namespace
