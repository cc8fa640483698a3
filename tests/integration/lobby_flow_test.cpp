// The lobby as players use it: headless games signed in as guests to a standalone services host,
// driven through the automation channel; the players' documents are prepared and read back with
// `sparkduel-tool docs`, as an operator would.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"
#include "GameText.h"

namespace {

using nlohmann::json;

constexpr int kTextNoRoom = 115;
constexpr int kTextLevel = 26;

const std::string kLobby = "UIParent/UILobby/";
const std::string kPages = kLobby + "ScrollSnap/Viewport/Content/";
const std::string kBattlePage = kPages + "UILobbyBattle/";
const std::string kChars = kPages + "UILobbyChar/Scroll View/Viewport/Content/";
const std::string kViewport = kPages + "UILobbyCard/Scroll View/Viewport";
const std::string kCards = kViewport + "/Content/";
const std::string kMatching = kLobby + "Matching";
const std::string kFriend = "PopupParent/UIPopupFriendBattle/";
const std::string kConfirm = "PopupParent/UIPopupConfirm/";
const std::string kCardInfo = "PopupParent/UIPopupCardInfo/";
const std::string kBattle = "UIParent/UIBattle/";

// Games signed in to one standalone host.
class LobbyFlow : public HostedGames {
protected:
    static void Tab(GameProcess& game, const std::string& tab) {
        Step(game, "tap " + kLobby + "Pagination/" + tab);
        Step(game, "frames 120");
    }
    // The owned grid's card with the name of card `id`, scrolled into the list's view as a
    // finger would.
    static std::string GridCard(GameProcess& game, int id) {
        const std::string name = GameText(id);
        for (int n = 1; n <= 40; ++n) {
            const std::string slot = kCards + "Have/Content/Slot_Card_" + std::to_string(n);
            const json answer = game.Ask("text \"" + slot + "/Image/Have/Name\"");
            if (!answer.value("ok", false)) {
                break;
            }
            if (answer["text"] == name) {
                Reveal(game, slot);
                return slot;
            }
        }
        ADD_FAILURE() << "no owned card " << id << " in the grid";
        return kCards + "Have/Content/Slot_Card_0";
    }
    // Swipes the cards list up in short strokes until the object's centre is inside the list's view.
    static void Reveal(GameProcess& game, const std::string& path) {
        const json view = Step(game, "find \"" + kViewport + "\"");
        const double bottom = view.value("y", 0.0) - view.value("height", 0.0) / 2 + 60;
        for (int i = 0; i < 20 && Step(game, "find \"" + path + "\"").value("y", 0.0) < bottom; ++i) {
            // From the list's centre to the lobby's, a little above it. The press may land on a
            // card; the list takes the drag all the same.
            game.Ask("drag \"" + kViewport + "\" UIParent/UILobby");
            Step(game, "frames 30");
        }
    }
    // Whether the whole object lies inside the cards list's view, top to bottom.
    static bool InListView(GameProcess& game, const std::string& path) {
        const json view = Step(game, "find \"" + kViewport + "\"");
        const json object = Step(game, "find \"" + path + "\"");
        const double half = object.value("height", 0.0) / 2;
        const double viewHalf = view.value("height", 0.0) / 2;
        return object.value("y", 0.0) + half <= view.value("y", 0.0) + viewHalf &&
               object.value("y", 0.0) - half >= view.value("y", 0.0) - viewHalf;
    }
    // Deck editing with the card `id`, from its Use button on the expanded card.
    static void EditDeckWith(GameProcess& game, int id) {
        Step(game, "tap \"" + GridCard(game, id) + "\"");
        TapWhenShown(game, kCards + "Have/Slot_Card/Image/Have/BtnSelect");
        Step(game, "wait-for \"" + kCards + "SettingUse/Slot_Card\" " + kWait);
        Step(game, "frames 20");  // the content scrolls back to the top
    }
    static std::string DeckSlot(int place) {
        return kCards + "SettingCard/Slot_Setting_" + std::to_string(place + 1);
    }
};

TEST_F(LobbyFlow, ANewPlayerTurnsThePagesChoosesAFighterAndMeetsTheComputerAfterAMatchingCancelledBefore) {
    // The new player owns its first character; 40002 is given.
    const std::string uid = NewPlayer("a", {{"Char", {{"40002", {{"Level", 1}, {"Quantity", 0}}}}}});
    NewPlayer("b");
    std::unique_ptr<GameProcess> a = Start("a");
    EXPECT_EQ(Step(*a, "state")["uid"], uid) << "the next start signs in to the same account";

    for (const char* tab : {"Char", "Card", "Shop", "Battle"}) {
        SCOPED_TRACE(tab);
        Tab(*a, tab);
        const std::string page = std::string(tab) == "Char"   ? "UILobbyChar"
                                 : std::string(tab) == "Card" ? "UILobbyCard"
                                 : std::string(tab) == "Shop" ? "UILobbyShop"
                                                              : "UILobbyBattle";
        EXPECT_DOUBLE_EQ(Step(*a, "find " + kPages + page)["x"].get<double>(), 0.0);
    }
    // A swipe to the left turns from the battle page to the cards page.
    Step(*a, "drag " + kBattlePage + "Char/Chr_Name " + kLobby + "Pagination/Shop");
    Step(*a, "frames 120");
    EXPECT_DOUBLE_EQ(Step(*a, "find " + kPages + "UILobbyCard")["x"].get<double>(), 0.0);

    const std::string fighter = TextOf(*a, kBattlePage + "Char/Chr_Name/Text");
    Tab(*a, "Char");
    Step(*a, "tap \"" + kChars + "Slot_Char_40002\"");
    const std::string chosen = TextOf(*a, kPages + "UILobbyChar/Mid/Chr/Chr_Name/Text");
    EXPECT_NE(chosen, fighter);
    Tab(*a, "Battle");
    EXPECT_EQ(TextOf(*a, kBattlePage + "Char/Chr_Name/Text"), chosen);
    EXPECT_TRUE(Shown(*a, kBattlePage + "Char/Character/Chr_Mona_Lobby"))
        << "the battle page shows its model";

    Step(*a, "tap " + kBattlePage + "BtnStart");
    Step(*a, "wait-for " + kMatching + " " + kWait);
    TapWhenShown(*a, kMatching + "/MatchBox/BtnCancel");
    EXPECT_FALSE(Shown(*a, kMatching));
    EXPECT_EQ(Step(*a, "state")["scene"], "LOBBY");

    // A room left behind would take the next player of the class in, and this game with it.
    std::unique_ptr<GameProcess> b = Start("b");
    Step(*b, "tap " + kBattlePage + "BtnStart");
    Step(*b, "wait-for " + kMatching + " " + kWait);
    const json met = WaitScene(*b, "BATTLE");
    EXPECT_GE(met.value("seconds", 0.0), 4.0) << "the computer comes after the class's timer, not at once";
    EXPECT_EQ(Step(*a, "state")["scene"], "LOBBY");

    Step(*a, "tap " + kBattlePage + "BtnStart");
    WaitScene(*a, "BATTLE");
    Step(*a, "frames 30");
    EXPECT_TRUE(Shown(*a, kBattle + "Battle/Character/Player/Chr_Mona_Back"))
        << "the chosen character fights";
    EXPECT_EQ(Step(*a, "state")["fighterChar"], 40002)
        << "the battle took the chosen character from the room";
}

TEST_F(LobbyFlow, ACardPlacedByTapAndOneByDragAreKeptAndACardLevelsUpInOneWrite) {
    // Two more cards, at levels no card of a new player's deck shows: an epic one at level 2 and a
    // legend one at level 1 (shown as levels 6 and 7).
    const std::string uid = NewPlayer(
        "a",
        {{"Card", {{"12001", {{"Level", 2}, {"Quantity", 0}}}, {"13001", {{"Level", 1}, {"Quantity", 0}}}}}});
    const json deck = Document(uid)["CardDeck"]["0"];
    ASSERT_EQ(deck.size(), 8u);
    for (const int id : {12001, 13001}) {
        ASSERT_EQ(std::find(deck.begin(), deck.end(), json(id)), deck.end()) << id << " is in " << deck;
    }
    json expected = deck;
    expected[1] = 12001;
    expected[4] = 13001;
    const std::string level = GameText(kTextLevel);
    {
        std::unique_ptr<GameProcess> game = Start("a");
        Tab(*game, "Card");
        EditDeckWith(*game, 12001);
        Step(*game, "tap \"" + DeckSlot(1) + "\"");
        Step(*game, "frames 20");
        EXPECT_FALSE(Shown(*game, kCards + "SettingUse")) << "the placement ends deck editing";
        EXPECT_EQ(TextOf(*game, DeckSlot(1) + "/Image/Level"), level + " 6")
            << "the slot shows the tapped card";

        // The card to place is in sight, below the deck, and a finger carries it onto a slot.
        EditDeckWith(*game, 13001);
        EXPECT_TRUE(InListView(*game, kCards + "SettingUse/Slot_Card")) << "the card to place is in sight";
        Step(*game, "drag \"" + kCards + "SettingUse/Slot_Card\" \"" + DeckSlot(4) + "\"");
        Step(*game, "frames 20");
        EXPECT_FALSE(Shown(*game, kCards + "SettingUse")) << "the drop ends deck editing";
        EXPECT_EQ(TextOf(*game, DeckSlot(4) + "/Image/Level"), level + " 7")
            << "the slot shows the dragged card";
        EXPECT_EQ(TextOf(*game, DeckSlot(1) + "/Image/Level"), level + " 6") << "the tapped card stays";

        const json saved = AwaitDocument(uid, [&](const json& d) { return d["CardDeck"]["0"] == expected; });
        EXPECT_EQ(saved["CardDeck"]["0"], expected) << "the periodic save writes the deck";
        Quit(*game);
    }

    // Card 10001 is common at level 1: two pieces and 20 gold take it to level 2.
    ASSERT_TRUE(SetDocument(
        uid, json::parse(R"({"Card": {"10001": {"Level": 1, "Quantity": 5}}, "UserData": {"Gold": 1000}})")));
    const json other = Document(uid)["Card"]["10002"];
    std::unique_ptr<GameProcess> game = Start("a");
    Tab(*game, "Card");
    EXPECT_EQ(TextOf(*game, DeckSlot(1) + "/Image/Level"), level + " 6")
        << "the deck is kept after a restart";
    EXPECT_EQ(TextOf(*game, DeckSlot(4) + "/Image/Level"), level + " 7")
        << "the deck is kept after a restart";

    Step(*game, "tap \"" + GridCard(*game, 10001) + "\"");
    TapWhenShown(*game, kCards + "Have/Slot_Card/Image/Have/BtnInfo");
    TapWhenShown(*game, kCardInfo + "BottomInfo/BtnUpgrade");
    Step(*game, std::string("wait-for PopupParent/UIPopupLevelUP ") + kWait);
    const json after = AwaitDocument(uid, [](const json& d) { return d["Card"]["10001"]["Level"] == 2; });
    EXPECT_EQ(after["Card"]["10001"], (json{{"Level", 2}, {"Quantity", 3}}));
    EXPECT_EQ(after["UserData"]["Gold"], 980);
    EXPECT_EQ(after["Card"]["10002"], other) << "another card's entry is untouched";
    EXPECT_EQ(after["CardDeck"]["0"], expected) << "the deck is kept after a restart";
}

TEST_F(LobbyFlow, AFriendJoinsTheRoomByItsNumberAndANumberOfNoRoomIsAnswered) {
    NewPlayer("a", {{"UserData", {{"NickName", "Maker"}}}});
    NewPlayer("b", {{"UserData", {{"NickName", "Joiner"}}}});
    std::unique_ptr<GameProcess> maker = Start("a");
    std::unique_ptr<GameProcess> joiner = Start("b");

    TapWhenShown(*maker, kBattlePage + "BtnFriend");
    TapWhenShown(*maker, kFriend + "Main/BtnMake");
    std::string room;
    for (int i = 0; i < 60 && room.empty(); ++i) {
        Step(*maker, "frames 10");
        room = TextOf(*maker, kFriend + "Make/InputField/Text");
    }
    ASSERT_FALSE(room.empty()) << "the room's number is shown";

    TapWhenShown(*joiner, kBattlePage + "BtnFriend");
    TapWhenShown(*joiner, kFriend + "Main/BtnJoin");
    const std::string none = std::to_string(std::stoi(room) % 9999 + 1);
    Step(*joiner, "frames 20");
    EXPECT_EQ(Step(*joiner, "type " + kFriend + "Join/InputField " + none)["text"], none);
    Step(*joiner, "tap " + kFriend + "Join/BtnOK");
    Step(*joiner, "wait-for " + kConfirm + "OK/BtnOK " + kWait);
    EXPECT_EQ(TextOf(*joiner, kConfirm + "Message"), GameText(kTextNoRoom));
    TapWhenShown(*joiner, kConfirm + "OK/BtnOK");
    EXPECT_EQ(Step(*maker, "state")["scene"], "LOBBY") << "a wrong number reaches nobody's room";

    // The join view opens empty again.
    TapWhenShown(*joiner, kFriend + "Join/Esc");
    TapWhenShown(*joiner, kFriend + "Main/BtnJoin");
    Step(*joiner, "frames 20");
    EXPECT_EQ(Step(*joiner, "type " + kFriend + "Join/InputField " + room)["text"], room);
    Step(*joiner, "tap " + kFriend + "Join/BtnOK");
    WaitScene(*joiner, "BATTLE");
    WaitScene(*maker, "BATTLE");
    Step(*joiner, "frames 30");
    Step(*maker, "frames 30");
    // Each meets the other: one room.
    EXPECT_EQ(TextOf(*maker, kBattle + "ImgReady/Profile_Chr_Enemy/Chr_Name"), "Joiner");
    EXPECT_EQ(TextOf(*joiner, kBattle + "ImgReady/Profile_Chr_Enemy/Chr_Name"), "Maker");
}

}  // namespace
