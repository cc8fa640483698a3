// The profile and settings popups on a real services host (the game's embedded one), driven
// through the automation channel: renaming (free once, then paid; a refused name changes nothing)
// as the top bar, the profile and the user document show it, also after a restart; and switching
// the language, which restarts the game into the other column of the text table and is kept.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameDriver.h"

namespace {

using nlohmann::json;

const std::string kTopBar = "UIParent/UILobby/TopInfo/";
const std::string kProfile = "PopupParent/UIPopupUserInfo/";
const std::string kNick = "PopupParent/UIPopupNickName/";
const std::string kConfirm = "PopupParent/UIPopupConfirm/";
const std::string kLanguageButton = "PopupParent/UIPopupLanguage/Scroll View/Viewport/Content/Btn";

// A text of the shipped table in one of its columns.
std::string TableText(int id, const char* column) {
    std::ifstream file(std::filesystem::path(SPARKDUEL_CONTENT_DIR) / "Text.json");
    for (const json& row : json::parse(file)) {
        if (row["id"] == id) {
            return row.value(column, row["korea"].get<std::string>());
        }
    }
    return {};
}

class ProfileSettings : public FreshProfile {
protected:
    void SetUp() override {
        FreshProfile::SetUp();
        std::ofstream(profile / "prefs.json") << json{{"OptionTerms", 1}}.dump();
    }
    // A guest's first start, to the lobby, with the tutorial then taken as done; the account id.
    std::string SignUpAsGuest() {
        GameProcess game(profile);
        TapWhenShown(game, "UIParent/UITitle/BtnGuest");
        TapWhenShown(game, kConfirm + "YesNo/BtnYes");
        WaitScene(game, "LOBBY");
        const std::string uid = Step(game, "state").value("uid", "");
        Quit(game);
        if (!uid.empty()) {
            WriteDocument(Data(), uid, {{"UserData", {{"Tutorial", false}}}});
        }
        return uid;
    }
    // The embedded host's data in the profile.
    std::filesystem::path Data() const { return profile / "services"; }

    // Types `name` into a freshly opened nickname popup and confirms it; the message asked or refused.
    static std::string ConfirmName(GameProcess& game, const std::string& name) {
        if (!Shown(game, kNick + "InputField")) {
            TapWhenShown(game, kProfile + "BtnChangeName");
        }
        Step(game, "wait-for " + kNick + "InputField " + kWait);
        Step(game, "frames 20");
        Step(game, "type " + kNick + "InputField " + name);
        Step(game, "tap " + kNick + "InputField/BtnOK");
        Step(game, "wait-for " + kConfirm + "Message " + kWait);
        Step(game, "frames 20");
        return TextOf(game, kConfirm + "Message");
    }
};

TEST_F(ProfileSettings, TheFirstRenameIsFreeTheSecondCostsCrystalsARefusedOneChangesNothing) {
    const std::string uid = SignUpAsGuest();
    ASSERT_FALSE(uid.empty());
    WriteDocument(Data(), uid, {{"UserData", {{"Crystal", 150}}}});
    {
        GameProcess game(profile);
        WaitScene(game, "LOBBY");
        EXPECT_EQ(TextOf(game, kTopBar + "User_Info/Nickname"), "No Name");
        TapWhenShown(game, kTopBar + "User_Info");

        // A name with a space is refused before anything is asked or paid.
        EXPECT_EQ(ConfirmName(game, "Spark y"), TableText(56, "korea"));
        Step(game, "tap " + kConfirm + "OK/BtnOK");
        Step(game, "frames 20");
        EXPECT_TRUE(Shown(game, kNick + "InputField")) << "the popup stays after a refusal";
        EXPECT_EQ(TextOf(game, kNick + "InputField"), "Spark y");
        Step(game, "tap " + kNick + "Esc");
        Step(game, "frames 20");

        EXPECT_EQ(ConfirmName(game, "Sparky"), TableText(70, "korea")) << "the first name is free";
        Step(game, "tap " + kConfirm + "YesNo/BtnYes");
        EXPECT_TRUE(WaitHidden(game, kNick + "InputField")) << "the nickname popup closes once written";
        EXPECT_EQ(TextOf(game, kTopBar + "User_Info/Nickname"), "Sparky");
        EXPECT_EQ(TextOf(game, kProfile + "Nickname/Name"), "Sparky");
        EXPECT_EQ(TextOf(game, kTopBar + "UILobbyUserGoods/Crystal/Text"), "150");

        EXPECT_EQ(ConfirmName(game, "Sparky2"), TableText(69, "korea")) << "the second one is paid";
        Step(game, "tap " + kConfirm + "YesNo/BtnYes");
        EXPECT_TRUE(WaitHidden(game, kNick + "InputField"));
        EXPECT_EQ(TextOf(game, kTopBar + "User_Info/Nickname"), "Sparky2");
        EXPECT_EQ(TextOf(game, kProfile + "Nickname/Name"), "Sparky2");
        EXPECT_EQ(WaitText(game, kTopBar + "UILobbyUserGoods/Crystal/Text", "50"), "50");
        Quit(game);
    }
    const json stored = ReadDocument(Data(), uid);
    EXPECT_EQ(stored["UserData"]["NickName"], "Sparky2");
    EXPECT_EQ(stored["UserData"]["Crystal"], 50);
    {
        GameProcess again(profile);
        WaitScene(again, "LOBBY");
        EXPECT_EQ(TextOf(again, kTopBar + "User_Info/Nickname"), "Sparky2");
        TapWhenShown(again, kTopBar + "User_Info");
        Step(again, "wait-for " + kProfile + "Nickname/Name " + kWait);
        EXPECT_EQ(TextOf(again, kProfile + "Nickname/Name"), "Sparky2");
        Quit(again);
    }
}

TEST_F(ProfileSettings, SwitchingLanguageRestartsIntoTheOtherColumnAndIsKept) {
    ASSERT_FALSE(SignUpAsGuest().empty());
    const std::string battleTab = "UIParent/UILobby/Pagination/Battle/Title/Text";
    const std::string shopTab = "UIParent/UILobby/Pagination/Shop/Title/Text";
    {
        GameProcess game(profile);
        WaitScene(game, "LOBBY");
        EXPECT_EQ(TextOf(game, battleTab), TableText(127, "korea"));
        TapWhenShown(game, kTopBar + "Bt_Option");
        EXPECT_EQ(TextOf(game, "PopupParent/UIPopupOption/TextTitle"), TableText(41, "korea"));
        TapWhenShown(game, "PopupParent/UIPopupOption/Language/BtnLanguage");
        EXPECT_EQ(TextOf(game, kLanguageButton + "1/Text"), "English");
        TapWhenShown(game, kLanguageButton + "1");
        TapWhenShown(game, kConfirm + "YesNo/BtnYes");
        // The restart goes through the title and signs in again by itself.
        WaitScene(game, "TITLE");
        WaitScene(game, "LOBBY");
        EXPECT_EQ(TextOf(game, battleTab), TableText(127, "english"));
        EXPECT_EQ(TextOf(game, shopTab), TableText(126, "english"));
        TapWhenShown(game, kTopBar + "Bt_Option");
        EXPECT_EQ(TextOf(game, "PopupParent/UIPopupOption/TextTitle"), TableText(41, "english"));
        EXPECT_EQ(TextOf(game, "PopupParent/UIPopupOption/Sound/BGM/Background/2"),
                  TableText(112, "english"));
        EXPECT_EQ(TextOf(game, "PopupParent/UIPopupOption/Language/BtnLanguage/Text"), "English");
        Quit(game);
    }
    {
        GameProcess again(profile);
        WaitScene(again, "LOBBY");
        EXPECT_EQ(TextOf(again, battleTab), TableText(127, "english")) << "the choice is kept";
        Quit(again);
    }
    std::ifstream prefs(profile / "prefs.json");
    EXPECT_EQ(json::parse(prefs).value("OptionLanguage", 0), 1);
}

}  // namespace
