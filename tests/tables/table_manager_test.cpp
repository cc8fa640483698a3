/*
 * Checks loading the whole set of tables through TableManager and what remains when a file is bad.
 * The tests edit the JSON in m_tables, write it to m_folder with WriteAll, then load it. Load
 * takes a folder and reports failure by returning false and logging an error. Init and Reset take
 * just a language, so Application::SetAssetsPath must come first, and a failed Init shows as a
 * request to quit with exit code 1. The last test follows such a failure through the start-up in
 * GameManager.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "frame/GameManager.h"

namespace {

using TableManagerTest = TableFixture;

// Reads from each table through the manager. The random lookups have a single candidate in the
// fixture, so their results do not depend on the draw.
TEST_F(TableManagerTest, AllTenTablesLoadAndAreReachedThroughTheManager) {
    LoadAll();
    TableManager& tables = TableManager::Instance();
    RandomSource random;
    EXPECT_EQ(tables.GetText(1), "하나");
    EXPECT_EQ(tables.GetTip(), "팁");
    EXPECT_EQ(tables.GetNickName(random), "Duelist");
    EXPECT_EQ(tables.GetCard(10000)->m_eCardType, CARD_TYPE::ACTION);
    // One more than the three cards in the pools of the summary below: card 10000 can be looked up
    // but is in no pool.
    EXPECT_EQ(tables.GetDicCard().size(), 4u);
    EXPECT_EQ(tables.GetChar(41001)->m_eStatType, STAT_TYPE::HP);
    EXPECT_EQ(tables.GetDicChar().size(), 2u);
    EXPECT_EQ(tables.GachaChar(RARITY_TYPE::RARE, Random::Shared()), 41001);
    EXPECT_EQ(tables.GachaCard(RARITY_TYPE::RARE, Random::Shared()), 31001);
    EXPECT_EQ(tables.GetSkillList(10000, 1)->size(), 1u);
    EXPECT_EQ(tables.GetSkillInfo(100001, SKILL_TYPE::ACTION_ATTACK_DAMAGE)->m_nRate, 100);
    EXPECT_EQ(tables.GetSkillIndex(100001, SKILL_TYPE::ACTION_ATTACK_DAMAGE), 0);
    EXPECT_EQ(tables.GetLevelUPInfo(RARITY_TYPE::EPIC, 1)->m_nQuantity, 7);
    EXPECT_EQ(tables.GetShopList(PRODUCT_TYPE::DAILY_FREE)->size(), 1u);
    EXPECT_EQ(tables.GetShopInfo(51001)->m_strIcon, "Gold");
    EXPECT_EQ(tables.GetAICardInfo(*tables.GetAIInfo(20), random)->m_nID, 1);
    EXPECT_EQ(tables.Summary(), (std::vector<std::string>{
                                    "Text: 2 rows: 1 texts, 1 tips",
                                    "NickName: 1 rows",
                                    "Card: 4 rows; pools COMMON 2 RARE 1 EPIC 0 LEGEND 0",
                                    "Character: 2 rows; pools COMMON 1 RARE 1 EPIC 0 LEGEND 0",
                                    "Skill: 1 rows: 1 skill ids",
                                    "LevelUP: 2 rows: 4 rarities",
                                    "Shop: 1 rows; products DAILY_FREE 1 DAILY_DEAL 0 ROYAL_BOX 0 GOLD 0",
                                    "BattleResult: 1 rows: 1 rating classes",
                                    "AI: 1 rows",
                                    "AICard: 1 rows",
                                }));
}

TEST_F(TableManagerTest, ABadFileLoadsNothingAndNamesFileRowAndKey) {
    // A good set is loaded first, so that each failed load below can be shown to leave it in
    // place.
    LoadAll();
    std::string goodCard = m_tables["Card"];
    struct Case {
        std::string name;
        std::string contents;  // as written, already enciphered unless noted
        std::string message;
    };
    const std::string folder = m_folder.string();
    // Covers a missing file, undecipherable contents, a wrong top-level value, a missing key, a
    // repeated id, a wrong type and nesting beyond 16 levels. The nesting is tried inside a
    // reward, in another key, within a text and at the level of the rows. Depths of 100000 and
    // more matter because a parser that recursed without a limit could use up the call stack.
    const Case cases[] = {
        {"AICard", "", "Tables could not be loaded: " + folder + "/AICard.txt is missing or cannot be read"},
        {"Skill", "bm90IGEgdGFibGU=",
         "Tables could not be loaded: " + folder +
             "/Skill.txt does not decipher with the table key (setting \"table_key\")"},
        {"Card", TableCrypto::Encrypt(R"({"id": 1})"),
         "Tables could not be loaded: " + folder + "/Card.txt is not a JSON array"},
        {"Card", TableCrypto::Encrypt(R"([{"id": 10001, "actionstate": "buff"}])"),
         "Tables could not be loaded: " + folder + "/Card.txt row 1 (id 10001): key \"icon\" is missing"},
        {"Text", TableCrypto::Encrypt(R"([{"id": 1, "korea": "a"}, {"id": 1, "korea": "b"}])"),
         "Tables could not be loaded: " + folder + "/Text.txt row 2 (id 1): id 1 is repeated"},
        // The stored language is Korean: the English column is checked all the same.
        {"Text",
         TableCrypto::Encrypt(
             R"([{"id": 1, "korea": "a", "english": "a"}, {"id": 2, "korea": "b", "english": 5}])"),
         "Tables could not be loaded: " + folder + "/Text.txt row 2 (id 2): key \"english\" is not a text"},
        {"Shop", TableCrypto::Encrypt(ShopRowWithReward(Nested(100000))),
         "Tables could not be loaded: " + folder +
             "/Shop.txt row 1 (id 51001): key \"reward\" nests deeper than 16 levels"},
        {"AI", TableCrypto::Encrypt(R"([{"id": 1, "userlevel": )" + Nested(1000000) + "}]"),
         "Tables could not be loaded: " + folder +
             "/AI.txt row 1 (id 1): key \"userlevel\" nests deeper than 16 levels"},
        {"AI", TableCrypto::Encrypt(R"([{"id": 1, "userlevel": ")" + Nested(1000000) + "\"}]"),
         "Tables could not be loaded: " + folder +
             "/AI.txt row 1 (id 1): key \"userlevel\" holds a text that nests deeper than 16 levels"},
        {"Card", TableCrypto::Encrypt(Nested(100000)),
         "Tables could not be loaded: " + folder + "/Card.txt row 1 nests deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        // Writes the good files again, which undoes the damage of the case before. Otherwise an
        // earlier bad file could be the one reported.
        WriteAll();
        // Empty contents mean that the file is to be missing, not that it is empty.
        if (c.contents.empty()) {
            std::filesystem::remove(m_folder / (c.name + ".txt"));
        } else {
            WriteRaw(c.name, c.contents);
        }
        LogCapture log;
        EXPECT_FALSE(TableManager::Instance().Load(m_folder, LANGUAGE_TYPE::KOR)) << c.message;
        // Exactly one message is expected: a failed load reports a single fault.
        EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{c.message}));
        // The tables loaded before are still whole.
        EXPECT_EQ(TableManager::Instance().GetText(1), "하나");
        EXPECT_EQ(TableManager::Instance().GetDicCard().size(), 4u);
        EXPECT_NE(TableManager::Instance().GetAICardInfoByID(1), nullptr);
    }
}

// The files change after the shared manager has loaded them. A second manager then reads the new
// nickname and the English texts, while the shared one keeps the old nickname and the Korean
// texts. Destroying the second must not empty the shared one either.
TEST_F(TableManagerTest, ATableSetOfItsOwnIsApartFromTheGames) {
    LoadAll();
    m_tables["NickName"] = R"([{"a": "Rival"}])";
    WriteAll();
    TableManager own;
    ASSERT_TRUE(own.Load(m_folder, LANGUAGE_TYPE::ENG));
    RandomSource random;
    EXPECT_EQ(own.GetText(1), "one");
    EXPECT_EQ(own.GetNickName(random), "Rival");
    EXPECT_EQ(TableManager::Instance().GetText(1), "하나");
    EXPECT_EQ(TableManager::Instance().GetNickName(random), "Duelist");
    own.Destroy();
    EXPECT_EQ(TableManager::Instance().GetDicCard().size(), 4u);
}

TEST_F(TableManagerTest, ABadFileStopsTheGameWithExitCodeOne) {
    // The row has an id but no other key, and producttype is the first one reported missing.
    m_tables["Shop"] = R"([{"id": 51001}])";
    WriteAll();
    // Init finds the table folder from the assets path, which is why m_base is set here while the
    // message names a file in m_folder.
    Application::SetAssetsPath(m_base);
    LogCapture log;
    TableManager::Instance().Init(LANGUAGE_TYPE::KOR);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Application::exitCode(), 1);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"Tables could not be loaded: " + (m_folder / "Shop.txt").string() +
                                        " row 1 (id 51001): key \"producttype\" is missing"}));
    // The other files were good, yet nothing of them is kept: the set is taken over whole or not
    // at all.
    EXPECT_EQ(TableManager::Instance().GetDicCard().size(), 0u);
}

TEST_F(TableManagerTest, ResetReadsTheFilesAgainInTheLanguageGiven) {
    LoadAll();
    // Reset is given no folder, so it needs the assets path even though LoadAll has already read
    // the same files.
    Application::SetAssetsPath(m_base);
    TableManager::Instance().Reset(LANGUAGE_TYPE::ENG);
    EXPECT_FALSE(Application::isQuitting());
    // The text was Korean after LoadAll, so "one" shows that the files were really read again.
    EXPECT_EQ(TableManager::Instance().GetText(1), "one");
    EXPECT_EQ(TableManager::Instance().GetTip(), "tip");
}

}  // namespace

namespace {

TEST_F(TableManagerTest, ARepeatedIdInAnyKeyedTableStopsTheLoad) {
    // Cuts out what lies between the first character and the last closing bracket: for "[ab]"
    // rfind gives 3, and substr(1, 2) is "ab". It must be the last bracket, because a row can hold
    // arrays of its own. The text has to start with the opening bracket.
    auto twice = [](const std::string& json) {
        // "[row]" becomes "[row, row]".
        std::string row = json.substr(1, json.rfind(']') - 1);
        return "[" + row + "," + row + "]";
    };
    struct Case {
        std::string name;
        std::string json;
        int id;
    };
    // Each table here has one row, so its copy is row 2, as the message below expects. Card and
    // Character get a row of their own because their default tables hold several.
    const Case cases[] = {
        {"Card", R"([{"id": 10001, "actionstate": "buff", "icon": "C1"}])", 10001},
        {"Character", "[" + CharRow(40001, "attack") + "]", 40001},
        {"Shop", DefaultTables()["Shop"], 51001},
        {"BattleResult", DefaultTables()["BattleResult"], 1},
        {"AI", DefaultTables()["AI"], 1},
        {"AICard", DefaultTables()["AICard"], 1},
    };
    for (const Case& c : cases) {
        // Starts again from the defaults, so the doubled table of the case before does not remain.
        m_tables = DefaultTables();
        m_tables[c.name] = twice(c.json);
        WriteAll();
        LogCapture log;
        EXPECT_FALSE(TableManager::Instance().Load(m_folder, LANGUAGE_TYPE::KOR)) << c.name;
        const std::string id = std::to_string(c.id);
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  (std::vector<std::string>{
                      "Tables could not be loaded: " + (m_folder / (c.name + ".txt")).string() +
                      " row 2 (id " + id + "): id " + id + " is repeated"}));
    }
}

TEST_F(TableManagerTest, ABadFileStopsStartUpBeforeTheTitle) {
    // The row stops after userlevel, which is enough to make the AI table fail to load.
    m_tables["AI"] = R"([{"id": 1, "userlevel": [1, 20]}])";
    WriteAll();
    Application::SetAssetsPath(m_base);
    // The headless setting belongs to the whole process, so it is saved here and put back right
    // after Init, before any check, to keep it from reaching other tests.
    const bool headless = Application::isHeadless();
    Application::SetHeadless(true);  // the options step opens the sound device
    LogCapture log;
    GameManager::Instance().Init();
    Application::SetHeadless(headless);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Application::exitCode(), 1);
    EXPECT_NE(GameManager::Instance().GetGameScene(), GAME_SCENE::TITLE);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Start-up stopped at: tables"));
    // The object pools step would log this line, so its absence shows that start-up did not go on
    // past the tables.
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Start-up: object pools"));
}

}  // namespace
