// The profile and settings popups opened from the lobby's top bar: renaming (free once, then
// paid), the record reset, the volumes and the language.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "frame/OptionManager.h"
#include "lobby_ui/UILobbyTopInfo.h"
#include "lobby_ui/UIPopupLanguage.h"
#include "lobby_ui/UIPopupNickName.h"
#include "lobby_ui/UIPopupOption.h"
#include "lobby_ui/UIPopupUserInfo.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

namespace {

// Ids in the text table. Tests compare through TextOf, so they check which message is shown and
// not its wording.
constexpr int kTextNotEnoughCrystal = 49;
constexpr int kTextNoSpace = 56;
constexpr int kTextInvalid = 58;
constexpr int kTextAskPaid = 69;
constexpr int kTextAskFree = 70;

// A signed-in player in the lobby with a preference store of the test's own.
class ProfilePopupsTest : public LobbyTest {
protected:
    // The store is opened and the options are read before the base class builds the lobby, so the
    // screens start from the options of this test's empty store.
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterized tests contain a slash, which would act as a folder in the path:
        // ChangesNothing/TooShort becomes ChangesNothing-TooShort. The process id added below
        // keeps test processes running side by side apart.
        std::replace(test.begin(), test.end(), '/', '-');
        m_prefs = std::filesystem::temp_directory_path() /
                  ("sparkduel-profile-" + std::to_string(::getpid()) + "-" + test + ".json");
        // A file left by an earlier process with the same id would otherwise bring its old options
        // into this test.
        std::filesystem::remove(m_prefs);
        Prefs::Open(m_prefs);
        OptionManager::Instance().Init();
        LobbyTest::SetUp();
    }
    void TearDown() override {
        // The store is closed before its file is removed, so that it no longer has the file in
        // use.
        Prefs::Close();
        std::filesystem::remove(m_prefs);
        // The next test starts with the default options and the Korean texts again; the tables are
        // read again before the user state that points into them is reset.
        OptionManager::Instance().Init();
        TableManager::Instance().Reset(LANGUAGE_TYPE::KOR);
        LobbyTest::TearDown();
    }

    // Null means missing or hidden alike, so comparing the result with null is how the tests check
    // that a popup has closed.
    static GameObject* Popup(UIPOPUP_TYPE kind) {
        UIPopupBase* popup = UIManager::Instance().GetPopup(kind);
        return popup != nullptr && popup->gameObject()->activeSelf() ? popup->gameObject() : nullptr;
    }
    // Goes through the top bar button as a player would; null when the profile did not appear.
    static GameObject* OpenProfile() {
        Press(Find("TopInfo"), "User_Info");
        Frames(1);
        return Popup(UIPOPUP_TYPE::UserInfo);
    }
    // Opens the nickname popup from the profile and confirms `name` in it.
    static GameObject* Rename(const std::string& name) {
        // A nickname popup that is still open is reused; otherwise the profile is used, and opened
        // first if needed. The confirm popup that follows is left to the caller, which answers it
        // with AnswerYes or checks it as a refusal.
        GameObject* nick = Popup(UIPOPUP_TYPE::NickName);
        if (nick == nullptr) {
            GameObject* profile = Popup(UIPOPUP_TYPE::UserInfo);
            Press(profile != nullptr ? profile : OpenProfile(), "BtnChangeName");
            nick = Popup(UIPOPUP_TYPE::NickName);
        }
        // ASSERT_NE returns without a value and so cannot stand in a function that returns a
        // pointer; the failure is recorded here and the null goes back to the caller.
        EXPECT_NE(nick, nullptr);
        if (nick == nullptr) {
            return nullptr;
        }
        nick->Find("InputField")->GetComponent<InputField>()->SetText(name);
        Press(nick, "InputField/BtnOK");
        Frames(1);
        return nick;
    }
    // A failed assertion leaves this helper but not the test that called it. The frames after the
    // click let the confirmed action finish and its result reach the state and the screens.
    static void AnswerYes() {
        UIPopupConfirm* confirm = TopConfirm();
        ASSERT_NE(confirm, nullptr);
        confirm->OnClickOK();
        Frames(5);
    }
    // Counts the recorded writes to this player's own document and leaves out those to other
    // paths.
    size_t UserWrites() const {
        size_t count = 0;
        for (const auto& write : m_cStore.m_listWrite) {
            count += write.first == "User/" + std::string(kUID) ? 1 : 0;
        }
        return count;
    }
    // Read from the stored document and not from the user state, so a name changed in memory alone
    // does not pass. Empty when the document has no UserData.
    std::string StoredNickName() {
        const DocMap* stored = UserDocument().Find("UserData")->If<DocMap>();
        return stored != nullptr ? *stored->Find("NickName")->If<std::string>() : std::string();
    }

    // Kept for the whole test so that the same file can be opened again, which plays the part of a
    // restart.
    std::filesystem::path m_prefs;
};

TEST_F(ProfilePopupsTest, TheFirstRenameIsFreeTheSecondCostsCrystalsAndBothShowAtOnce) {
    SetStored(DocMap{{"UserData", DocMap{{"Crystal", 150}}}});
    // The placeholder name is what marks a player who has not been renamed yet, and with it the
    // free rename.
    ASSERT_EQ(data().GetNickName(), GameDefine::m_strNoNickname);
    GameObject* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->Find("BtnChangeName/Image/Text")->activeSelf()) << "the first name is free";
    EXPECT_FALSE(profile->Find("BtnChangeName/Image/IconCrystal")->activeSelf());

    Rename("Sparky");
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(kTextAskFree));
    AnswerYes();
    EXPECT_EQ(data().GetNickName(), "Sparky");
    // The free rename leaves all 150 crystals; the second one below takes 100 and leaves 50.
    EXPECT_EQ(data().m_nCrystal.Get(), 150);
    EXPECT_EQ(StoredNickName(), "Sparky");
    EXPECT_EQ(Popup(UIPOPUP_TYPE::NickName), nullptr) << "the nickname popup closes";
    EXPECT_EQ(TextAt(Find("TopInfo"), "User_Info/Nickname"), "Sparky");
    // The profile stayed open beneath the nickname popup, so the same object must show the new
    // name without being opened again.
    EXPECT_EQ(TextAt(profile, "Nickname/Name"), "Sparky");
    EXPECT_FALSE(profile->Find("BtnChangeName/Image/Text")->activeSelf());
    EXPECT_TRUE(profile->Find("BtnChangeName/Image/IconCrystal")->activeSelf()) << "the next one is paid";

    Rename("Sparky2");
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(kTextAskPaid));
    AnswerYes();
    EXPECT_EQ(data().GetNickName(), "Sparky2");
    EXPECT_EQ(data().m_nCrystal.Get(), 50);
    // The price must have reached the stored document as well as the state in memory.
    const DocMap* stored = UserDocument().Find("UserData")->If<DocMap>();
    EXPECT_EQ(*stored->Find("Crystal")->If<int64_t>(), 50);
    EXPECT_EQ(TextAt(Find("TopInfo"), "User_Info/Nickname"), "Sparky2");
}

// A rename that must be refused: the state before it, the typed name and the text id of the
// refusal.
struct RefusedCase {
    const char* name;
    std::string first;  // a name given before, or none
    int64_t crystals;
    std::string typed;
    int expected;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRenameTest : public ProfilePopupsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRenameTest, ChangesNothing) {
    const RefusedCase& c = GetParam();
    data().m_nCrystal = c.crystals;
    // A name set beforehand uses up the free rename, so the case runs under the paid rules. An
    // empty first keeps the placeholder.
    if (!c.first.empty()) {
        data().SetNickName(c.first);
    }
    const std::string before = data().GetNickName();
    GameObject* nick = Rename(c.typed);
    ASSERT_NE(nick, nullptr);
    // Comparing the whole list proves there was a single message, so the question about the price
    // was not shown as well.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(c.expected)}) << "one refusal, nothing asked";
    UIPopupConfirm* refusal = TopConfirm();
    ASSERT_NE(refusal, nullptr);
    // The refusal is itself a confirm popup. Its OK is pressed before the checks, because closing
    // it must not carry out the rename either.
    refusal->OnClickOK();
    Frames(2);
    EXPECT_EQ(data().GetNickName(), before);
    EXPECT_EQ(data().m_nCrystal.Get(), c.crystals);
    EXPECT_EQ(UserWrites(), 0u);
    // The same object is expected, not just a popup of that kind, so the player can correct the
    // typed name where it stands.
    EXPECT_EQ(Popup(UIPOPUP_TYPE::NickName), nick) << "the popup stays";
    EXPECT_EQ(nick->Find("InputField")->GetComponent<InputField>()->text(), c.typed) << "with the input";
}

// The first four cases have 500 crystals, so the price cannot be the reason for the refusal. The
// last has a valid new name and 99 crystals, one short of the 100 a second rename costs.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedRenameTest,
    ::testing::Values(RefusedCase{"TooShort", "", 500, "a", kTextInvalid},
                      RefusedCase{"WithASpace", "", 500, "ab cd", kTextNoSpace},
                      RefusedCase{"WithASymbol", "", 500, "ab?cd", kTextInvalid},
                      RefusedCase{"TheSameName", "Sparky", 500, "Sparky", kTextInvalid},
                      RefusedCase{"NotEnoughCrystals", "Sparky", 99, "Sparky2", kTextNotEnoughCrystal}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(ProfilePopupsTest, TheProfileShowsTheRecordAndItsResetCostsFiftyCrystals) {
    SetStored(DocMap{{"UserData", DocMap{{"Win", 6}, {"Lose", 2}, {"Crystal", 50}}}});
    GameObject* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(TextAt(profile, "Info/Win/Num"), "6");
    // The rate is wins over all games: 6 / (6 + 2) is 75%.
    EXPECT_EQ(TextAt(profile, "Info/Rate/Num"), "75%");
    EXPECT_EQ(TextAt(profile, "Info/Win/Title"), TextOf(60));
    EXPECT_EQ(TextAt(profile, "Info/HaveCard/Title"), TextOf(65));
    // The expected count is taken from the user state, so the check holds whichever cards the
    // player starts with.
    int owned = 0;
    for (const auto& [id, card] : user().GetUserCardDic()) {
        owned += card->IsOwned() ? 1 : 0;
    }
    EXPECT_EQ(TextAt(profile, "Info/HaveCard/Num"),
              std::to_string(owned) + " / " + std::to_string(user().GetUserCardDic().size()));
    EXPECT_FALSE(profile->Find("Debug")->activeSelf());

    Press(profile, "Info/Rate/BtnReset");
    // The reset takes 50 of the 50 crystals, which leaves zero and tests the limit itself.
    AnswerYes();
    EXPECT_EQ(data().m_nWin.Get(), 0);
    EXPECT_EQ(data().m_nLose.Get(), 0);
    EXPECT_EQ(data().m_nCrystal.Get(), 0) << "exactly fifty is enough";
    EXPECT_EQ(TextAt(profile, "Info/Win/Num"), "0");
    EXPECT_EQ(*UserDocument().Find("UserData")->If<DocMap>()->Find("Win")->If<int64_t>(), 0);

    // With no crystals left, a win is put back so that a reset which wrongly went through would
    // show as a lost value.
    data().m_nWin = 3;
    Press(profile, "Info/Rate/BtnReset");
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextNotEnoughCrystal)});
    EXPECT_EQ(data().m_nWin.Get(), 3);
}

TEST_F(ProfilePopupsTest, VolumesAreHeardAtOnceAndKeptForTheNextStart) {
    Press(Find("TopInfo"), "Bt_Option");
    GameObject* options = Popup(UIPOPUP_TYPE::Option);
    ASSERT_NE(options, nullptr);
    auto* music = options->Find("Sound/BGM/Slider")->GetComponent<Slider>();
    auto* effects = options->Find("Sound/FX/Slider")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(music->value(), 0.7f) << "the stored volume";
    // The sliders are moved without any confirming button, and the audio must follow at once.
    music->SetValue(0.25f);
    effects->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Audio::Instance().musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(Audio::Instance().effectVolume(), 0.5f);

    // Closing and reopening the same file and reading the options again stands in for a restart;
    // the volumes can then come from nowhere but the store.
    Prefs::Close();
    Prefs::Open(m_prefs);
    OptionManager::Instance().Init();
    EXPECT_FLOAT_EQ(OptionManager::Instance().GetBGM(), 0.25f);
    EXPECT_FLOAT_EQ(OptionManager::Instance().GetFX(), 0.5f);
    // This popup is loaded directly and not through the top bar, so the test calls Reset itself to
    // bring the stored volumes into the sliders.
    UIPopupOption* reopened = ObjectManager::Instance().LoadUI<UIPopupOption>(GameDefine::m_strPathUIPopup);
    reopened->Reset();
    EXPECT_FLOAT_EQ(reopened->gameObject()->Find("Sound/FX/Slider")->GetComponent<Slider>()->value(), 0.5f);
}

TEST_F(ProfilePopupsTest, AGuestIsOfferedTheGoogleLink) {
    Press(Find("TopInfo"), "Bt_Option");
    GameObject* options = Popup(UIPOPUP_TYPE::Option);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(TextAt(options, "Account/BtnAccount/Text"), TextOf(98));
    Press(options, "Account/BtnAccount");
    // The test ends at the question and does not answer it, so no account link is started.
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(101));
}

TEST_F(ProfilePopupsTest, ChoosingTheOtherLanguageRestartsIntoItsTextsAndKeepsIt) {
    // Copied now, because the same id gives the English text once the language has changed.
    const std::string korean = TextOf(41);
    Press(Find("TopInfo"), "Bt_Option");
    GameObject* options = Popup(UIPOPUP_TYPE::Option);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(TextAt(options, "Language/BtnLanguage/Text"), "한국어");
    Press(options, "Language/BtnLanguage");
    GameObject* language = Popup(UIPOPUP_TYPE::Language);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(TextAt(language, "Scroll View/Viewport/Content/Btn1/Text"), "English");
    EXPECT_TRUE(language->Find("Scroll View/Viewport/Content/Btn2/Check")->activeSelf()) << "the one in use";

    Press(language, "Scroll View/Viewport/Content/Btn1");
    // The question is still asked in the old language, as the tables change after the answer.
    EXPECT_EQ(MessageOf(TopConfirm()), TextOf(68));
    AnswerYes();
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::TITLE) << "the game starts again";
    EXPECT_EQ(TextOf(41), "Settings");
    EXPECT_NE(TextOf(41), korean);

    // Reopening the store shows that the language was saved and not just held by the running
    // option manager.
    Prefs::Close();
    Prefs::Open(m_prefs);
    OptionManager::Instance().Init();
    EXPECT_EQ(OptionManager::Instance().GetLanguage(), LANGUAGE_TYPE::ENG) << "the choice is stored";
}

}  // namespace
