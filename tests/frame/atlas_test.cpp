/*
 * Checks the look-up of sprites by atlas and name, first on a small folder built for the test and
 * then on the shipped assets. Application's assets path decides which folder AtlasManager::Init
 * reads, so the path has to be set before Init, and both are state shared by the whole process
 * that the first fixture must put back. The shipped tests gather the names used by the constants,
 * the helper functions and the tables, and look each one up. LogCapture makes the errors
 * countable, so where it is created relative to Init matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogCapture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "tables/TableManager.h"

namespace {

namespace fs = std::filesystem;

// The smallest drawing that will do; the fixture's files share it because its tests compare names
// and paths, not pictures.
const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";

// A small assets folder made for the test: sprite names here never meet the shipped ones, because
// loaded sprites are kept by path for the whole process.
class AtlasFixtureTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running at the same time apart, and
    // the removal clears what an earlier run with the same id may have left. Init is left to the
    // tests, so that they can choose whether to capture its errors.
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("atlas_test_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        // Three of the four atlas folders come into being through these files. Emoticon is left
        // out on purpose, for the tests that expect its error; the text file is there to be
        // ignored.
        Write("Ingame/Fixture_Sword.svg");
        Write("Ingame/Fixture_notes.txt");
        Write("Lobby/Fixture_Coin.svg");
        Write("Card/Fixture_Frame.svg");
        Application::SetAssetsPath(m_dir);
    }
    void TearDown() override {
        // The order matters: the path is reset first so that Init no longer reads the temporary
        // folder, and the folder is removed last, when the manager has let go of it. Without this
        // the shipped tests could start from the fixture's atlases.
        Application::SetAssetsPath({});
        AtlasManager::Instance().Init();
        fs::remove_all(m_dir);
    }
    void Write(const std::string& file) {
        // The first part of the given name is the atlas. The parent folder is itself called
        // Ingame, so the sword ends up in Atlas/UI/Ingame/Ingame.
        fs::path path = m_dir / "Atlas/UI/Ingame" / file;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before a test calls Init.
        std::ofstream(path) << kSvg;
    }

    fs::path m_dir;
};

TEST_F(AtlasFixtureTest, ASpriteIsHandedOutOnceAndNamesItsFile) {
    // Created before Init, because the error counted at the end is logged there.
    LogCapture log;
    AtlasManager::Instance().Init();
    const Sprite* first = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, "Fixture_Sword");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, "Fixture_Sword"), first);
    EXPECT_EQ(first->atlas(), "Ingame");
    EXPECT_EQ(first->name(), "Fixture_Sword");
    EXPECT_EQ(first->file(), m_dir / "Atlas/UI/Ingame/Ingame/Fixture_Sword.svg");
    // Only the Emoticon folder is missing here.
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_F(AtlasFixtureTest, AMissingSpriteIsLoggedAndGivesNone) {
    // Outside the captures below, so the error about the missing Emoticon folder does not mix with
    // those of the look-ups.
    AtlasManager::Instance().Init();
    const struct {
        ATLAS_TYPE atlas;
        const char* name;
        const char* message;
    } cases[] = {
        {ATLAS_TYPE::Lobby, "Nope", "Sprite Error(Type: Lobby, Name: Nope)"},
        // Atlases are separate: a name of one atlas is not found in another.
        {ATLAS_TYPE::Lobby, "Fixture_Sword", "Sprite Error(Type: Lobby, Name: Fixture_Sword)"},
        // Only .svg files are sprites.
        {ATLAS_TYPE::Ingame, "Fixture_notes", "Sprite Error(Type: Ingame, Name: Fixture_notes)"},
        // The file name without its extension is the name.
        {ATLAS_TYPE::Card, "Fixture_Frame.svg", "Sprite Error(Type: Card, Name: Fixture_Frame.svg)"},
        {ATLAS_TYPE::NONE, "Fixture_Coin", "Sprite Error(Type: NONE, Name: Fixture_Coin)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new capture for each case, so that the counts of one and then two start from nothing.
        LogCapture log;
        EXPECT_EQ(AtlasManager::Instance().GetSprite(c.atlas, c.name), nullptr);
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{c.message});
        // A failed look-up is not remembered as a sprite: asking again logs again.
        EXPECT_EQ(AtlasManager::Instance().GetSprite(c.atlas, c.name), nullptr);
        EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
    }
}

TEST_F(AtlasFixtureTest, AMissingAtlasFolderIsLoggedWithItsPath) {
    LogCapture log;
    AtlasManager::Instance().Init();
    const std::string folder = (m_dir / "Atlas/UI/Ingame/Emoticon").string();
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the beginning of the message. What follows the colon is the reason for the failure and is
    // left open.
    EXPECT_EQ(errors[0].rfind("Atlas Error(Type: Emoticon, Path: " + folder + "): ", 0), 0u) << errors[0];
    // A missing folder costs only its own sprites: the look-up still answers, with null.
    EXPECT_EQ(AtlasManager::Instance().GetSprite(ATLAS_TYPE::Emoticon, "Emoticon_1"), nullptr);
}

// The shipped atlases hold every sprite the game asks for by name.
class ShippedAtlasTest : public ::testing::Test {
protected:
    void SetUp() override { AtlasManager::Instance().Init(); }

    // Failures here do not stop the loop, so one run reports each missing sprite by atlas and
    // name. The file is checked too, and the final comparison with an empty list prints the errors
    // logged on the way.
    static void ExpectSprites(const std::vector<std::pair<ATLAS_TYPE, std::string>>& wanted) {
        LogCapture log;
        for (const auto& [atlas, name] : wanted) {
            const Sprite* sprite = AtlasManager::Instance().GetSprite(atlas, name);
            EXPECT_NE(sprite, nullptr) << EnumName(atlas) << " " << name;
            if (sprite != nullptr) {
                EXPECT_TRUE(fs::is_regular_file(sprite->file())) << sprite->file();
            }
        }
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
    }
};

TEST_F(ShippedAtlasTest, TheSameSpriteComesBackForTheSameName) {
    const Sprite* rare = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Card, "Edge_Rare");
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(AtlasManager::Instance().GetSprite(ATLAS_TYPE::Card, "Edge_Rare"), rare);
    // The look-up by rarity has to lead to the very same object as the look-up by name.
    EXPECT_EQ(AtlasManager::Instance().GetSpriteRarity(RARITY_TYPE::RARE), rare);
}

TEST_F(ShippedAtlasTest, EverySpriteIsReadableByTheGamesRasteriser) {
    int sprites = 0;
    for (const char* atlas : {"Ingame", "Lobby", "Emoticon", "Card"}) {
        const auto type = EnumFromName<ATLAS_TYPE>(atlas);
        ASSERT_TRUE(type.has_value());
        // Goes from the files to the sprites, the reverse of the tests below: a file of another
        // type in an atlas folder fails, and so does a sprite whose drawing yields no size.
        for (const auto& entry :
             fs::directory_iterator(Application::assetsPath() / "Atlas/UI/Ingame" / atlas)) {
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(entry.path().string());
            ASSERT_EQ(entry.path().extension(), ".svg");
            const Sprite* sprite = AtlasManager::Instance().GetSprite(*type, name);
            ASSERT_NE(sprite, nullptr);
            const Vector2 size = Renderer::Instance().SpriteSize(*sprite);
            EXPECT_GT(size.x, 0);
            EXPECT_GT(size.y, 0);
            ++sprites;
        }
    }
    // Empty folders would let the loops pass without checking anything.
    EXPECT_GT(sprites, 0);
}

TEST_F(ShippedAtlasTest, HoldsEverySpriteTheGameNames) {
    using GD = GameDefine;
    std::vector<std::pair<ATLAS_TYPE, std::string>> wanted = {
        {ATLAS_TYPE::Lobby, GD::m_strIconGold},
        {ATLAS_TYPE::Lobby, GD::m_strIconCrystal},
        {ATLAS_TYPE::Lobby, GD::m_strIconGoldMini},
        {ATLAS_TYPE::Lobby, GD::m_strIconCrystalMini},
        {ATLAS_TYPE::Lobby, GD::m_strIconPuzzleCommon},
        {ATLAS_TYPE::Lobby, GD::m_strIconPuzzleRare},
        {ATLAS_TYPE::Lobby, GD::m_strIconPuzzleEpic},
        {ATLAS_TYPE::Lobby, GD::m_strIconPuzzleLegend},
        {ATLAS_TYPE::Lobby, GD::m_strIconPuzzleLegendMini},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconAttack},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconSpeed},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconDefense},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconHP},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconCriRate},
        {ATLAS_TYPE::Ingame, GD::m_strStatIconCriDmg},
        {ATLAS_TYPE::Ingame, GD::m_strCardTypeStat},
        {ATLAS_TYPE::Ingame, GD::m_strCardTypeBuff},
        {ATLAS_TYPE::Ingame, GD::m_strCardTypeAction},
        {ATLAS_TYPE::Card, GD::m_strCardTypeStatMini},
        {ATLAS_TYPE::Card, GD::m_strCardTypeBuffMini},
        {ATLAS_TYPE::Card, GD::m_strCardTypeActionMini},
        {ATLAS_TYPE::Card, GD::m_strCardRarityCommon},
        {ATLAS_TYPE::Card, GD::m_strCardRarityRare},
        {ATLAS_TYPE::Card, GD::m_strCardRarityEpic},
        {ATLAS_TYPE::Card, GD::m_strCardRarityLegend},
        // The collection bonus of the card information names its icons directly.
        {ATLAS_TYPE::Ingame, "Spe"},
        {ATLAS_TYPE::Ingame, "Def"},
        {ATLAS_TYPE::Ingame, "HP"},
    };
    // NONE is included because the helper is asked for it as well, and it must still name a sprite
    // that exists; MAX is just the end of the range.
    for (int i = ToInt(STAT_TYPE::NONE); i < ToInt(STAT_TYPE::MAX); ++i) {
        wanted.emplace_back(ATLAS_TYPE::Ingame, UtilityClass::GetStringStatIcon(static_cast<STAT_TYPE>(i)));
    }
    for (int i = ToInt(RARITY_TYPE::NONE); i < ToInt(RARITY_TYPE::MAX); ++i) {
        const auto rarity = static_cast<RARITY_TYPE>(i);
        wanted.emplace_back(ATLAS_TYPE::Lobby, UtilityClass::GetStringPuzzleIcon(rarity));
        wanted.emplace_back(ATLAS_TYPE::Lobby, UtilityClass::GetStringPuzzleIconMini(rarity));
    }
    // Emoticons are numbered from 1, so the count itself is the last number.
    for (int n = 1; n <= GD::m_nUIEmoticonCount; ++n) {
        wanted.emplace_back(ATLAS_TYPE::Emoticon, UtilityClass::StrFormat("{0}_{1}", GD::m_strEmoticon, n));
    }
    // The rank icon of every rating class, a negative rating's class 0 included.
    for (int rating : {-1, 0, 99, 100, 2599, 2600, 5999, 6000, 7999, 8000}) {
        wanted.emplace_back(ATLAS_TYPE::Lobby,
                            UtilityClass::StrFormat("RankIcon_{0}", UtilityClass::GetClass(rating) / 4 + 1));
    }
    ExpectSprites(wanted);

    LogCapture log;
    // The same constants again, this time through the manager's own functions, which could pick a
    // wrong atlas or name even though the sprites exist.
    for (int i = ToInt(CARD_TYPE::NONE); i < ToInt(CARD_TYPE::MAX); ++i) {
        EXPECT_NE(AtlasManager::Instance().GetSpriteCardType(static_cast<CARD_TYPE>(i)), nullptr) << i;
        EXPECT_NE(AtlasManager::Instance().GetSpriteCardTypeMini(static_cast<CARD_TYPE>(i)), nullptr) << i;
    }
    for (int i = ToInt(RARITY_TYPE::NONE); i < ToInt(RARITY_TYPE::MAX); ++i) {
        EXPECT_NE(AtlasManager::Instance().GetSpriteRarity(static_cast<RARITY_TYPE>(i)), nullptr) << i;
    }
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
}

TEST_F(ShippedAtlasTest, HoldsEverySpriteTheShippedTablesName) {
    // The tables are a shared singleton, and the rest of the test reads from them, so a failed
    // load ends it here.
    ASSERT_TRUE(TableManager::Instance().Load(Application::assetsPath() / "Table", LANGUAGE_TYPE::KOR));
    std::vector<std::pair<ATLAS_TYPE, std::string>> wanted;
    // Many skill rows can name the same buff icon; the set asks for each just once.
    std::set<std::string> buffIcons;
    for (const auto& [id, card] : TableManager::Instance().GetDicCard()) {
        wanted.emplace_back(ATLAS_TYPE::Ingame, card.m_strIcon);
        // The normal attack is looked up in a single grade, other cards in grades 1 to 3. A grade
        // without rows gives null and is skipped.
        const int grades = id == GameDefine::m_nNormalAttackCardID ? 1 : 3;
        for (int grade = 1; grade <= grades; ++grade) {
            if (const auto* rows = TableManager::Instance().GetSkillList(id, grade)) {
                for (const TableSkillInfo& row : *rows) {
                    // The icon is optional: rows without one add nothing to the list.
                    if (row.m_strBuffIcon) {
                        buffIcons.insert(*row.m_strBuffIcon);
                    }
                }
            }
        }
    }
    for (const std::string& icon : buffIcons) {
        wanted.emplace_back(ATLAS_TYPE::Ingame, icon);
    }
    for (const auto& [id, character] : TableManager::Instance().GetDicChar()) {
        wanted.emplace_back(ATLAS_TYPE::Lobby, character.m_strIcon);
        // A character needs two lobby sprites, its icon and a profile picture named after its
        // prefab.
        wanted.emplace_back(ATLAS_TYPE::Lobby, UtilityClass::StrFormat("Profile_{0}", character.m_strPrefab));
    }
    for (PRODUCT_TYPE type :
         {PRODUCT_TYPE::DAILY_FREE, PRODUCT_TYPE::DAILY_DEAL, PRODUCT_TYPE::ROYAL_BOX, PRODUCT_TYPE::GOLD}) {
        if (const auto* products = TableManager::Instance().GetShopList(type)) {
            for (const TableShopInfo& product : *products) {
                wanted.emplace_back(ATLAS_TYPE::Lobby, product.m_strIcon);
            }
        }
    }
    // Shows that the skill rows were really reached; with null lists throughout, the buff icons
    // would go unchecked without a failure.
    EXPECT_GT(buffIcons.size(), 0u);
    ExpectSprites(wanted);
}

}  // namespace
