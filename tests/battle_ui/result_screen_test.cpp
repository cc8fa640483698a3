// The win and lose screens at the end of a battle, over the store of the account tests: the reward
// box of a won rating battle, how it may be opened, what it gives, and the friend battle's note.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "account/AdmobManager.h"
#include "battle_ui/UIBattle.h"
#include "battle_ui/UIResult.h"
#include "economy/EconomyRules.h"
#include "lobby_ui/LobbyFixture.h"
#include "lobby_ui/UIRewardedAD.h"
#include "platform/engine/Application.h"
#include "tables/TableCrypto.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kTextLeave = 45;
constexpr int kTextRestart = 78;
constexpr int kTextNoCrystal = 49;
constexpr int kTextFriendBattle = 124;
// Real time in frames of a quarter second, for the advertisement's countdown.
constexpr double kAdFrame = 0.25;

// Extends the lobby fixture with a battle scene and an unopened box on the host: three keys, no
// gold and no crystals. Each test then changes just the part it is about.
class ResultTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The result screens stand in the battle screen.
        GameManager::Instance().ChangeGameScene(GAME_SCENE::BATTLE);
        // Has to be set before a test calls Reset on a screen, because a friend battle shows no
        // box at all.
        BattleManager::Instance().SetBattleType(BATTLE_TYPE::RATING);
        // A won rating battle left its box on the host.
        SetStored(DocMap{{"UserData", DocMap{{"Rating", kRating},
                                             {"Gold", 0},
                                             {"Crystal", 0},
                                             {"GoldenKey", 3},
                                             {"BattleRewardADCount", GameDefine::m_nBattleRewardADCount}}},
                         {"Battle", DocMap{{"Result", ToInt(BATTLE_RESULT::WIN)}, {"Box", true}}}});
    }
    // The tables belong to one shared manager that outlives the test, so rows loaded by one test
    // would otherwise decide the rewards of the next.
    void TearDown() override {
        LobbyTest::TearDown();
        // A test may have loaded tables of its own.
        TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
    }

    // Needs the battle screen to exist, which the scene change in SetUp takes care of.
    static UIResult& Screen(BATTLE_RESULT eResult) {
        return *UIManager::Instance().GetBattle()->GetResult(eResult);
    }
    static UIResult& Win() { return Screen(BATTLE_RESULT::WIN); }
    // False both for a hidden object and for a path that leads nowhere, so a mistyped path also
    // satisfies EXPECT_FALSE. An object under a hidden parent counts as hidden.
    static bool Shown(UIResult& screen, const std::string& path) {
        GameObject* found = screen.gameObject()->Find(path);
        return found != nullptr && found->activeInHierarchy();
    }
    static std::string TextOn(UIResult& screen, const std::string& path) {
        return TextAt(screen.gameObject(), path);
    }
    // Frames until the opened box shows its rewards, skipping the animation.
    static void UntilOpened() {
        // Gives up after 20 frames, so a box that stays shut fails the test instead of hanging it.
        for (int i = 0; i < 20 && !Shown(Win(), "Result/Item"); ++i) {
            Frames(1);
            if (Shown(Win(), "btnSkip")) {
                Press(Win().gameObject(), "btnSkip");
            }
        }
        // On failure this returns to the caller, whose remaining checks still run.
        ASSERT_TRUE(Shown(Win(), "Result/Item"));
    }
    // The division drops any remainder, so waits should be multiples of a quarter second: 2.0
    // gives 8 frames, 6.0 gives 24, but 0.3 gives only one.
    static void WaitReal(double seconds) { Frames(static_cast<int>(seconds / kAdFrame), kAdFrame); }
    // Which card or character a random piece goes to is not known beforehand, so tests compare the
    // total over both collections before and after.
    static int64_t Pieces() {
        int64_t total = 0;
        for (const auto& [id, ch] : user().GetUserCharDic()) {
            total += ch->m_nQuantity;
        }
        for (const auto& [id, card] : user().GetUserCardDic()) {
            total += card->m_nQuantity;
        }
        return total;
    }
    // A class's battle reward as the shipped table writes it.
    struct ClassRow {
        int32_t goldMin = 0;
        int32_t goldMax = 0;
        // Holds only rarities that can really be drawn; entries whose last field is zero are left
        // out.
        std::set<int32_t> rarities;
    };
    // Parses the file itself instead of asking TableManager, so the expected values do not depend
    // on the loader under test. A class without a row yields a gold range of 0 to 0 and no
    // rarities.
    static ClassRow RowOf(int32_t nClass) {
        const nlohmann::json rows = nlohmann::json::parse(
            TableCrypto::LoadFile(Application::assetsPath() / "Table" / "BattleResult.txt"));
        ClassRow found;
        for (const nlohmann::json& row : rows) {
            if (row["id"] != nClass) {
                continue;
            }
            const nlohmann::json& reward = row["reward"];
            // The reward is one flat list of entries of different lengths, so each branch moves p
            // past its own entry. For ["gold", 30, 30, "puzzle_rarity_random", 0, 0, 0, 100] p
            // goes 0, 3, 8: gold from 30 to 30, then rarity 0, kept because 100 is above zero. An
            // entry of another length would need its own branch, or everything after it is read
            // shifted.
            for (size_t p = 0; p < reward.size();) {
                if (reward[p] == "gold") {
                    found.goldMin = reward[p + 1];
                    found.goldMax = reward[p + 2];
                    p += 3;
                } else {
                    if (reward[p + 4].get<int32_t>() > 0) {
                        found.rarities.insert(reward[p + 1].get<int32_t>());
                    }
                    p += 5;
                }
            }
        }
        return found;
    }

    // Also the rating the friend battle test expects to see on the screen.
    static constexpr int32_t kRating = 1000;
};

// The rating classes whose box is opened; the class is part of the name.
struct ClassCase {
    const char* name;
    int32_t rating;
};
// GoogleTest finds this by overload and prints the case by name instead of as raw bytes.
void PrintTo(const ClassCase& c, std::ostream* out) {
    *out << c.name;
}

class ResultClassTest : public ResultTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ResultClassTest, ABoxOpenedWithAKeyGivesTwoRewardsOfThePlayersClassOnce) {
    // Replaces only the rating. The three keys from SetUp stay, so paying with one leaves two.
    SetStored(DocMap{{"UserData", DocMap{{"Rating", GetParam().rating}}}});
    // Drops what the setup wrote, so the single operation counted below is the opening of the box.
    m_cStore.m_listOperation.clear();
    const int32_t nClass = data().m_nClass();
    const int64_t pieces = Pieces();
    Win().Reset(BATTLE_RESULT::WIN, 20, 25);
    // While a key is left, OK itself is the button that opens the box, and the other two ways to
    // pay are hidden.
    EXPECT_FALSE(Shown(Win(), "BtnCrystal"));
    EXPECT_FALSE(Shown(Win(), "BtnAD"));
    EXPECT_TRUE(Shown(Win(), "BtnOK/GoldenKey"));
    Press(Win().gameObject(), "BtnOK");
    EXPECT_EQ(static_cast<int64_t>(data().m_nGoldenKey), 2);
    UntilOpened();

    const std::vector<TableRewardInfo>& rewards = Win().GetRewards();
    ASSERT_EQ(rewards.size(), 2U);
    // The class's row: gold in its range, one random-group piece of a rarity the row can draw.
    const ClassRow row = RowOf(nClass);
    int64_t gold = 0;
    int64_t crystal = 0;
    int64_t piece = 0;
    for (const TableRewardInfo& reward : rewards) {
        switch (reward.m_eRewardType) {
            case REWARD_TYPE::GOLD:
                EXPECT_GE(reward.m_nMax, row.goldMin);
                EXPECT_LE(reward.m_nMax, row.goldMax);
                gold += reward.m_nMax;
                break;
            case REWARD_TYPE::CRYSTAL:
                // Crystals are a fixed amount per class and not a roll, hence an exact comparison
                // where gold has a range.
                EXPECT_EQ(reward.m_nMax, nClass + EconomyRules::kCrystalBonus);
                crystal += reward.m_nMax;
                break;
            default:
                ASSERT_TRUE(reward.m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID ||
                            reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID);
                // The thousands digit of an id is its rarity.
                EXPECT_TRUE(row.rarities.count(reward.m_nValue / 1000 % 10)) << reward.m_nValue;
                piece += reward.m_nMax;
                break;
        }
    }
    EXPECT_GT(piece, 0);
    // Exactly one of the two must be there: with 30 gold and no crystals both sides are true,
    // while with both or neither the sides differ.
    EXPECT_EQ(gold > 0, crystal == 0) << "the gold, or the crystals it turned into";
    // Granted by the host with the key that paid for it.
    EXPECT_EQ(static_cast<int64_t>(data().m_nGold), gold);
    // SetUp starts both balances at zero, so the balance equals the reward.
    EXPECT_EQ(static_cast<int64_t>(data().m_nCrystal), crystal);
    EXPECT_EQ(Pieces(), pieces + piece);
    // One operation carries both payment and reward; a second write would mean they could be saved
    // apart.
    ASSERT_EQ(m_cStore.m_listOperation.size(), 1u);
    EXPECT_EQ(m_cStore.m_listOperation[0].open_battle_box().payment(), sparkduel::services::BOX_PAYMENT_KEY);
    const DocMap& stored = *UserDocument().Find("UserData")->If<DocMap>();
    EXPECT_EQ(*stored.Find("Gold"), DocValue(gold));
    EXPECT_EQ(*stored.Find("GoldenKey"), DocValue(2));

    // Now OK leaves; the box gives nothing more.
    const size_t writes = m_cStore.m_listOperation.size();
    EXPECT_EQ(TextOn(Win(), "BtnOK/Text"), TextOf(kTextLeave));
    Press(Win().gameObject(), "BtnOK");
    // Gives a second opening, if one were sent, time to reach the store before the counts are
    // compared.
    Frames(2);
    EXPECT_EQ(static_cast<int64_t>(data().m_nGoldenKey), 2);
    EXPECT_EQ(m_cStore.m_listOperation.size(), writes);
    EXPECT_EQ(GameManager::Instance().GetGameScene(), GAME_SCENE::LOBBY);
    EXPECT_FALSE(Win().gameObject()->activeSelf());
}

// The test reads the class from the player's data and not from the name, so if the rating limits
// move, the checks follow but these names have to be changed by hand.
INSTANTIATE_TEST_SUITE_P(Classes, ResultClassTest,
                         ::testing::Values(ClassCase{"Class1", 0}, ClassCase{"Class6", 1420},
                                           ClassCase{"Class20", 8200}));

TEST_F(ResultTest, ABoxWhoseWriteFailsStaysShutUnderTheRestart) {
    m_cStore.m_strFailure = "the connection to the services host ended (Timeout)";
    Win().Reset(BATTLE_RESULT::WIN, 20, 25);
    Press(Win().gameObject(), "BtnOK");
    // The same wait as UntilOpened, written out because that helper fails when the box stays shut,
    // which is the wanted outcome here.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        if (Shown(Win(), "btnSkip")) {
            Press(Win().gameObject(), "btnSkip");
        }
    }
    EXPECT_FALSE(Shown(Win(), "Result/Item")) << "unsaved rewards were shown as won";
    // Comparing the whole list also proves that no second message was shown.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextRestart) + "\nDBSetUser"});
}

TEST_F(ResultTest, ARewardOfAmountZeroIsNeitherShownNorGranted) {
    // Every class's box rolls 30 gold and a piece of amount 0.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("result-tables-" + std::to_string(::getpid()));
    // The copy refuses to overwrite files, so remains of an earlier run under the same process id
    // have to go first.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(Application::assetsPath() / "Table", folder);
    std::string rows = "[";
    // All twenty classes get the same row, so the result does not depend on the rating in SetUp.
    for (int id = 1; id <= 20; ++id) {
        rows += (id > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(id) +
                R"(, "reward": ["gold", 30, 30, "puzzle_rarity_random", 0, 0, 0, 100]})";
    }
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before Load reads it.
    std::ofstream(folder / "BattleResult.txt", std::ios::binary) << TableCrypto::Encrypt(rows + "]");
    ASSERT_TRUE(TableManager::Instance().Load(folder, LANGUAGE_TYPE::KOR));
    std::filesystem::remove_all(folder);

    const int64_t pieces = Pieces();
    Win().Reset(BATTLE_RESULT::WIN, 20, 25);
    Press(Win().gameObject(), "BtnOK");
    UntilOpened();
    // Two rewards are rolled, but the piece of amount 0 is dropped, so only the gold is left and
    // the second place stays hidden.
    ASSERT_EQ(Win().GetRewards().size(), 1U);
    EXPECT_EQ(Win().GetRewards()[0].m_eRewardType, REWARD_TYPE::GOLD);
    EXPECT_TRUE(Shown(Win(), "Result/Item/GoodsLimit1"));
    EXPECT_FALSE(Shown(Win(), "Result/Item/GoodsLimit2"));
    EXPECT_EQ(Pieces(), pieces);
    EXPECT_EQ(static_cast<int64_t>(data().m_nGold), 30);
}

TEST_F(ResultTest, WithoutKeysOrCrystalsOnlyTheAdvertisementOpensTheBoxAndAnEarlyCloseGrantsNothing) {
    SetStored(DocMap{{"UserData", DocMap{{"GoldenKey", 0}}}});
    AdmobManager::Instance().Init();
    Frames(1);
    Win().Reset(BATTLE_RESULT::WIN, 20, 25);
    EXPECT_TRUE(Shown(Win(), "BtnCrystal"));
    EXPECT_TRUE(Shown(Win(), "BtnAD"));
    EXPECT_FALSE(Shown(Win(), "BtnOK/GoldenKey"));
    EXPECT_EQ(TextOn(Win(), "BtnOK/Text"), TextOf(kTextLeave)) << "without a key OK leaves";
    // SetUp stored the full count for the day, so the views left equal the limit.
    EXPECT_EQ(TextOn(Win(), "BtnAD/TextCount"), "10/10");

    Press(Win().gameObject(), "BtnCrystal");
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{TextOf(kTextNoCrystal)});
    // Closes the message before the next button is pressed.
    UIManager::Instance().GetPopup(UIPOPUP_TYPE::ConfirmOK)->OnClickEsc();
    Frames(2);

    // Closed before its countdown: nothing, and the box still waits.
    Press(Win().gameObject(), "BtnAD");
    ASSERT_NE(UIManager::Instance().GetRewardedAD(), nullptr);
    // Eight frames of a quarter second, short of the countdown's end. The wait after closing gives
    // a reward granted late the chance to show up in the checks.
    WaitReal(2.0);
    UIManager::Instance().GetRewardedAD()->OnClickClose();
    WaitReal(2.0);
    EXPECT_FALSE(Win().GetRewardDone());
    EXPECT_TRUE(Win().GetRewards().empty());
    EXPECT_EQ(static_cast<int32_t>(data().m_nBattleRewardADCount), GameDefine::m_nBattleRewardADCount);
    EXPECT_EQ(static_cast<int64_t>(data().m_nGold), 0);
    EXPECT_TRUE(Shown(Win(), "BtnAD"));
    EXPECT_TRUE(Shown(Win(), "BtnCrystal"));

    // Watched to the end: the box opens once, for one of the day's views.
    Press(Win().gameObject(), "BtnAD");
    // Now 24 frames, enough for the countdown to run out before the close.
    WaitReal(6.0);
    UIManager::Instance().GetRewardedAD()->OnClickClose();
    WaitReal(1.0);
    UntilOpened();
    EXPECT_EQ(Win().GetRewards().size(), 2U);
    // The view is the only payment: 10 - 1 = 9 are left, and the keys stay at zero.
    EXPECT_EQ(static_cast<int32_t>(data().m_nBattleRewardADCount), GameDefine::m_nBattleRewardADCount - 1);
    EXPECT_EQ(static_cast<int64_t>(data().m_nGoldenKey), 0);
    // The gold may have turned into crystals, and either of the two rewards may be the one; the
    // balance must have grown exactly when one of them did.
    EXPECT_EQ(static_cast<int64_t>(data().m_nCrystal) > 0,
              Win().GetRewards()[1].m_eRewardType == REWARD_TYPE::CRYSTAL ||
                  Win().GetRewards()[0].m_eRewardType == REWARD_TYPE::CRYSTAL);
}

TEST_F(ResultTest, AFriendBattleShowsTheNoteAndNoBox) {
    // The stored win with its box from SetUp stays as it is, so the battle type alone keeps the
    // box away.
    BattleManager::Instance().SetBattleType(BATTLE_TYPE::FRIEND);
    for (BATTLE_RESULT eResult : {BATTLE_RESULT::WIN, BATTLE_RESULT::LOSE}) {
        SCOPED_TRACE(EnumName(eResult));
        UIResult& screen = Screen(eResult);
        screen.Reset(eResult, 0, 0);
        EXPECT_TRUE(Shown(screen, "Result/TextFriendBattle"));
        EXPECT_EQ(TextOn(screen, "Result/TextFriendBattle"), TextOf(kTextFriendBattle));
        // The rating stands unchanged with a dash where a change would be: "1000(-)".
        EXPECT_EQ(TextOn(screen, "Result/Score/Text"), std::to_string(kRating) + "(-)");
        EXPECT_FALSE(Shown(screen, "Result/RewardBox"));
        EXPECT_FALSE(Shown(screen, "BtnCrystal"));
        EXPECT_FALSE(Shown(screen, "BtnAD"));
        EXPECT_FALSE(Shown(screen, "BtnOK/GoldenKey"));
        EXPECT_EQ(TextOn(screen, "BtnOK/Text"), TextOf(kTextLeave));
        // With nothing to open, the screen counts as finished from the start, which is why OK
        // leaves at once.
        EXPECT_TRUE(screen.GetRewardDone());
        // Hides this screen before the other result's turn.
        screen.gameObject()->SetActive(false);
    }
}

}  // namespace
