// The lobby as a player meets it, driven through the automation channel of a headless game that
// shows it with a signed-in player's sample state.
#include <string>
#include <vector>

#include "HeadlessGame.h"

namespace {

using nlohmann::json;

const std::string kLobby = "UIParent/UILobby/";
const std::string kPages = kLobby + "ScrollSnap/Viewport/Content/";
// The "Scroll View" part of this path holds a space, which is why the fixture's helpers put quotes
// around the path in their command lines.
const std::string kSlots = kPages + "UILobbyChar/Scroll View/Viewport/Content/";

class LobbyAutomation : public HeadlessGame {
protected:
    std::vector<std::string> ExtraArguments() const override { return {"--show", "Lobby/UILobby"}; }

    // The base SetUp runs first because the commands below need the game it prepares. The
    // assertion is fatal, so if the pagination does not appear, the test body is not run.
    void SetUp() override {
        HeadlessGame::SetUp();
        json shown = Ask("wait-for " + kLobby + "Pagination 20");
        ASSERT_TRUE(shown["ok"]) << shown;
        Ask("frames 5");
    }
    // The answer's field, or a failed expectation with the answer.
    json Field(const std::string& line, const char* field) {
        json answer = Ask(line);
        // A function that returns a value cannot use ASSERT, so a refused command is recorded here
        // and the call goes on. A field missing from the answer then comes back as null, and the
        // typed getters throw on it, which ends the test.
        EXPECT_TRUE(answer["ok"]) << line << " -> " << answer;
        return answer[field];
    }
    double X(const std::string& path) { return Field("find \"" + path + "\"", "x").get<double>(); }
    double Y(const std::string& path) { return Field("find \"" + path + "\"", "y").get<double>(); }
    std::string TextOf(const std::string& path) {
        return Field("text \"" + path + "\"", "text").get<std::string>();
    }
    // The value of "hit" is discarded; going through Field is what makes a refused tap fail the
    // test.
    void Tap(const std::string& path) { Field("tap \"" + path + "\"", "hit"); }
};

TEST_F(LobbyAutomation, TabsTurnToTheirPagesAndSettle) {
    EXPECT_DOUBLE_EQ(X(kPages + "UILobbyBattle"), 0.0) << "the lobby opens on the battle page";
    for (const char* tab : {"Char", "Card", "Shop", "Battle"}) {
        SCOPED_TRACE(tab);
        Tap(kLobby + "Pagination/" + tab);
        Ask("frames 120");
        // The tab is a char pointer, so it is wrapped in a string to compare the text and not the
        // addresses.
        const std::string page = std::string(tab) == "Char"   ? "UILobbyChar"
                                 : std::string(tab) == "Card" ? "UILobbyCard"
                                 : std::string(tab) == "Shop" ? "UILobbyShop"
                                                              : "UILobbyBattle";
        EXPECT_DOUBLE_EQ(X(kPages + page), 0.0);
        // The current tab rests raised, the others lowered.
        const std::string other = std::string(tab) == "Battle" ? "Char" : "Battle";
        // Taking the difference of two heights cancels whatever offset the tabs share. Battle is
        // measured against Char and the others against Battle, so a tab is not compared with
        // itself.
        EXPECT_NEAR(
            Y(kLobby + "Pagination/" + tab + "/Image/2") - Y(kLobby + "Pagination/" + other + "/Image/2"),
            20.0, 0.5);
    }
}

TEST_F(LobbyAutomation, ChoosingAnOwnedCharacterChangesTheBattlePageALockedOneOnlyShows) {
    // Read before any tap, this name is the baseline that both choices below are compared with.
    const std::string fighter = TextOf(kPages + "UILobbyBattle/Char/Chr_Name/Text");
    Tap(kLobby + "Pagination/Char");
    Ask("frames 120");
    // The sample player owns 40002 and not 42001.
    Tap(kSlots + "Slot_Char_42001");
    const std::string locked = TextOf(kPages + "UILobbyChar/Mid/Chr/Chr_Name/Text");
    EXPECT_NE(locked, fighter);
    // The tap on the locked character changed the name on the character page, while the battle
    // page must still carry the baseline.
    EXPECT_EQ(TextOf(kPages + "UILobbyBattle/Char/Chr_Name/Text"), fighter);

    Tap(kSlots + "Slot_Char_40002");
    const std::string chosen = TextOf(kPages + "UILobbyChar/Mid/Chr/Chr_Name/Text");
    EXPECT_NE(chosen, fighter);
    EXPECT_EQ(TextOf(kPages + "UILobbyBattle/Char/Chr_Name/Text"), chosen);
    // Ask is used directly because two fields of one answer matter: the model must exist and also
    // be active.
    json model = Ask("find " + kPages + "UILobbyBattle/Char/Character/Chr_Mona_Lobby");
    EXPECT_TRUE(model["ok"] && model["active"]) << model;

    Tap(kLobby + "Pagination/Battle");
    Ask("frames 120");
    Tap(kPages + "UILobbyBattle/Char/Change/BtnNext");
    EXPECT_NE(TextOf(kPages + "UILobbyBattle/Char/Chr_Name/Text"), chosen) << "the next owned character";
}

}  // namespace
