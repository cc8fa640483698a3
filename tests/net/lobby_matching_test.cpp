// The lobby's battle page and popups driving matching against a real services host on loopback.
#include <gtest/gtest.h>

#include <string>

#include "PhotonFixture.h"
#include "account/UserManager.h"
#include "battle/BattleManager.h"
#include "economy/BattleFighter.h"
#include "economy/PlayerRecord.h"
#include "frame/GameManager.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyBattle.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupFriendBattle.h"
#include "net/PhotonData_ProtoBattleLoadComplete.h"
#include "net/PhotonData_ProtoBattleUser.h"
#include "platform/services/RealtimeClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {

// The game in its lobby, whose screens matching now reaches instead of the fixture's.
class LobbyMatchingTest : public PhotonFixture {
protected:
    // The base SetUp must run first, since it builds what the later calls work on. Headless mode
    // is then switched off and the scene changed to the lobby, with one frame run so that the
    // lobby gets an update before a test presses anything.
    void SetUp() override {
        PhotonFixture::SetUp();
        BattleManager::Instance().SetHeadless(false);
        GameManager::Instance().ChangeGameScene(GAME_SCENE::LOBBY);
        Frame();
    }

    // Dereferences the pointer from GetLobby without a check, so it may be called only while a
    // lobby exists; SetUp enters the lobby scene for that reason.
    static UILobby& lobby() { return *UIManager::Instance().GetLobby(); }
    static GameObject* BattlePage() { return lobby().GetLobbyBattle()->gameObject(); }
    // The path is looked up relative to root, with slashes between the levels. A fatal assertion
    // in a void helper ends only the helper, so after a missing path the calling test still runs
    // on to its next line.
    static void Press(GameObject* root, const std::string& path) {
        GameObject* found = root->Find(path);
        ASSERT_NE(found, nullptr) << path;
        found->GetComponent<Button>()->Press();
    }
    static GAME_SCENE Scene() { return GameManager::Instance().GetGameScene(); }
    // The friend's own game as far as the room sees it: its fighter, and then its loaded battle.
    // A new player's fighter, announced by `other` from its stored document, as its game would.
    void RaiseFighter(Player& other) {
        // One record feeds both the stored document and the fighter below, so the two agree on
        // character, deck and levels.
        PlayerRecord record;
        record.m_strNickName = "friend";
        record.m_nCharID = 40002;
        record.m_dicChar[40002].m_nLevel = 1;
        // Leaves the record with exactly one deck, a copy of the new player's cards.
        record.m_listCardDeck.assign(1,
                                     {PlayerRecord::kNewUserDeck.begin(), PlayerRecord::kNewUserDeck.end()});
        for (const int32_t card : PlayerRecord::kNewUserDeck) {
            record.m_dicCard[card].m_nLevel = 1;
        }
        StoreDocument("User/" + other.accountId(), record.Write());
        ProtoBattleUser fighter = BattleFighter::Of(record, TableManager::Instance());
        // The actor number ties the fighter to its sender in the room; the friend battle test
        // later expects the enemy's UID to equal it.
        fighter.set_nuid(other.realtime->LocalActorNumber());
        // One zero is added for each deck slot, so the list is as long as the deck.
        for (size_t i = 0; i < PlayerRecord::kDeckSize; ++i) {
            fighter.add_listshoprandomindex(0);
        }
        Raise(other, PhotonData_ProtoBattleUser(fighter));
    }
    // The data type doubles as the event code, so it has to fit in a byte. The assertion covers
    // only the result of the call, not the arrival of the event, which is why callers wait for its
    // effect with FramesUntil.
    static void Raise(Player& other, const PhotonData& data) {
        ASSERT_TRUE(other.realtime->OpRaiseEvent(static_cast<uint8_t>(data.GetDataType()), data.GetSendData(),
                                                 ToAllCached(), SendOptions{}));
    }
    // Reads the popup straight after the press, with no frame in between. The result can be null,
    // so callers assert on it before using it.
    UIPopupFriendBattle* OpenFriendPopup() {
        Press(BattlePage(), "BtnFriend");
        return lobby().GetLobbyBattle()->GetUIPopupFriendBattle();
    }
};

// Nobody else joins here, so the battle can start only through the computer opponent. A class 1
// user has the shortest wait of the tested classes, 5 to 6 seconds.
TEST_F(LobbyMatchingTest, TheRatingButtonShowsMatchingAndTheComputerOpponentStartsTheBattle) {
    SetUser(1);
    Press(BattlePage(), "BtnStart");
    EXPECT_TRUE(lobby().GetShowPopupMatching());
    EXPECT_FALSE(lobby().gameObject()->Find("Matching/BtnTip/TextDesc")->GetComponent<Text>()->text.empty());
    ASSERT_TRUE(FramesUntil([&] { return Scene() == GAME_SCENE::BATTLE; }))
        << "after the class's computer-opponent timer the battle loads and starts";
    EXPECT_TRUE(BattleManager::Instance().GetAIMode());
    EXPECT_FALSE(lobby().gameObject()->activeSelf());
    EXPECT_EQ(lobby().GetLobbyBattle()->GetCharObject(), nullptr) << "the lobby's models are given back";
}

TEST_F(LobbyMatchingTest, CancelBeforeTheOpponentLeavesNoRoom) {
    // Class 4 waits 8 to 11 seconds for the computer, which leaves time to get into the room and
    // cancel before the timer could end the matching.
    SetUser(4);
    Press(BattlePage(), "BtnStart");
    ASSERT_TRUE(FramesUntil([&] { return InRoom(); }));
    Press(lobby().gameObject(), "Matching/MatchBox/BtnCancel");
    // Leaving goes through the host and takes frames, so the room and the popup are waited for
    // together.
    ASSERT_TRUE(FramesUntil([&] { return !InRoom() && !lobby().GetShowPopupMatching(); }));
    for (int i = 0; i < 120; ++i) {  // past the longest computer-opponent timer
        Frame();
    }
    // Checked only after the extra frames: a timer that survived the cancel would by now have
    // changed the scene, the room or the battle state.
    EXPECT_EQ(Scene(), GAME_SCENE::LOBBY);
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(BattleManager::Instance().GetBattleState(), BATTLE_STATE::NONE);
}

TEST_F(LobbyMatchingTest, AMadeFriendRoomShowsItsNumberAndTheFriendWhoJoinsStartsTheBattle) {
    UIPopupFriendBattle* popup = OpenFriendPopup();
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject(), "Main/BtnMake");
    // The component is fetched once, while its text is still empty, and then polled until the
    // room's number is written into it.
    Text* number = popup->gameObject()->Find("Make/InputField/Text")->GetComponent<Text>();
    ASSERT_TRUE(FramesUntil([&] { return !number->text.empty(); }));
    EXPECT_EQ(number->text, photon.GetRoomName());
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0) << "the wait for the room is over";

    auto a_friend = Other("friend");
    EnterRoomParams params;
    params.RoomName = number->text;
    // Await gives the return code of the operation, and zero means the host accepted the join.
    ASSERT_EQ(
        Await(*a_friend, RealtimeOperation::JoinRoom, [&] { return a_friend->realtime->OpJoinRoom(params); }),
        0);
    // The room closing is the sign that the match is made. The friend is handed to this wait and
    // the later ones so that its client takes part in the same frames.
    ASSERT_TRUE(FramesUntil([&] { return !Room()->IsOpen(); }, {a_friend.get()}));
    EXPECT_EQ(lobby().GetLobbyBattle()->GetUIPopupFriendBattle(), nullptr)
        << "the popup closes for the battle";
    EXPECT_EQ(BattleManager::Instance().GetBattleType(), BATTLE_TYPE::FRIEND);

    // The order matters: the friend's fighter brings the battle to BATTLE_LOAD, and only then does
    // its load-complete message let the scene change to BATTLE.
    RaiseFighter(*a_friend);
    BattleManager& battle = BattleManager::Instance();
    ASSERT_TRUE(
        FramesUntil([&] { return battle.GetBattleState() == BATTLE_STATE::BATTLE_LOAD; }, {a_friend.get()}));
    Raise(*a_friend, PhotonData_ProtoBattleLoadComplete());
    ASSERT_TRUE(FramesUntil([&] { return Scene() == GAME_SCENE::BATTLE; }, {a_friend.get()}))
        << "both fighters loaded: the friend battle starts";
    EXPECT_FALSE(battle.GetAIMode());
    EXPECT_EQ(battle.GetEnemy().GetUID(), a_friend->realtime->LocalActorNumber());
}

// The roles are reversed from the test above: the other client makes the room first, and the game
// joins it by number through the popup.
TEST_F(LobbyMatchingTest, TypingAFriendsNumberJoinsItsRoom) {
    auto a_friend = Other("friend");
    EnterRoomParams params;
    params.RoomName = "4242";
    params.RoomOptions.MaxPlayers = 2;
    ASSERT_EQ(Await(*a_friend, RealtimeOperation::CreateRoom,
                    [&] { return a_friend->realtime->OpCreateRoom(params); }),
              0);
    UIPopupFriendBattle* popup = OpenFriendPopup();
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject(), "Main/BtnJoin");
    // The text has to be in the field before BtnOK is pressed, since the press acts on what was
    // typed.
    popup->gameObject()->Find("Join/InputField")->GetComponent<InputField>()->SetText("4242");
    Press(popup->gameObject(), "Join/BtnOK");
    ASSERT_TRUE(FramesUntil([&] { return InRoom() && !Room()->IsOpen(); }, {a_friend.get()}));
    EXPECT_EQ(photon.GetRoomName(), "4242");
    EXPECT_EQ(BattleManager::Instance().GetBattleType(), BATTLE_TYPE::FRIEND);
}

// No room named 7777 is made in this test, so the join must fail. The refusal has to show text 115
// once, release the network block and leave the client outside a room.
TEST_F(LobbyMatchingTest, ANumberNamingNoRoomIsRefusedWith115) {
    UIPopupFriendBattle* popup = OpenFriendPopup();
    ASSERT_NE(popup, nullptr);
    Press(popup->gameObject(), "Main/BtnJoin");
    popup->gameObject()->Find("Join/InputField")->GetComponent<InputField>()->SetText("7777");
    Press(popup->gameObject(), "Join/BtnOK");
    ASSERT_TRUE(FramesUntil([&] { return !ShownMessages().empty(); }));
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TableManager::Instance().GetText(115)});
    EXPECT_EQ(UIManager::Instance().GetBlockNetworkCount(), 0);
    EXPECT_FALSE(InRoom());
}

}  // namespace
