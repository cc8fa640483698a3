/*
 * Pins down how Card, Character and Skill rows become typed records, how the draw pools are
 * filled, and how a card id and a grade lead to a list of skills. Each test builds its own table
 * from JSON text through Rows and Init, without the shared manager. Bad input is met in two ways:
 * an unknown word in some columns is logged and replaced by a fallback, while an unknown sound, a
 * repeated card or character id or an id too large throws a TableError. Row order matters
 * throughout, for the card map, the pools and the search for a skill type.
 */
#include <gtest/gtest.h>

#include <set>

#include "TableFixture.h"
#include "tables/TableCard.h"
#include "tables/TableChar.h"
#include "tables/TableError.h"
#include "tables/TableSkill.h"

namespace {

using TableCardTest = TableFixture;

std::string CardRows(const std::vector<int>& ids) {
    std::string json = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        // The std::string around the literal is needed, as two plain C strings cannot be joined
        // with +. An empty id list gives "[]".
        json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(ids[i]) +
                R"(, "actionstate": "skill1", "icon": "I"})";
    }
    return json + "]";
}

TEST_F(TableCardTest, AnIdDecodesToItsRarityAndCardType) {
    struct Case {
        int id;
        RARITY_TYPE rarity;
        CARD_TYPE type;
    };
    // The first digit gives the card type (1 stat, 2 buff, 3 action) and the second the rarity (0
    // common to 3 legend): 22009 is an epic buff, 13005 a legend stat card. 10000 is the
    // exception: its digits say stat, yet it counts as an action card.
    const Case cases[] = {
        {20001, RARITY_TYPE::COMMON, CARD_TYPE::BUFF}, {31001, RARITY_TYPE::RARE, CARD_TYPE::ACTION},
        {10004, RARITY_TYPE::COMMON, CARD_TYPE::STAT}, {13005, RARITY_TYPE::LEGEND, CARD_TYPE::STAT},
        {22009, RARITY_TYPE::EPIC, CARD_TYPE::BUFF},   {10000, RARITY_TYPE::COMMON, CARD_TYPE::ACTION},
    };
    std::vector<int> ids;
    for (const Case& c : cases) {
        ids.push_back(c.id);
    }
    TableCard table;
    table.Init(Rows(CardRows(ids)));
    for (const Case& c : cases) {
        const TableCardInfo* info = table.GetCard(c.id);
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->m_eRarity, c.rarity) << c.id;
        EXPECT_EQ(info->m_eCardType, c.type) << c.id;
    }
    // The map keeps table order.
    std::vector<int> order;
    // The ids above are not in rising order, so a map sorted by key would fail this comparison.
    for (const auto& [id, info] : table.GetDicCard()) {
        order.push_back(id);
    }
    EXPECT_EQ(order, ids);
}

TEST_F(TableCardTest, PoolsHoldEveryCardOfARarityInTableOrderButTheNormalAttack) {
    TableCard table;
    // 10000, the normal attack, must be missing from the common pool. Card types share a pool, so
    // 10003 and 20001 stand side by side. No epic card is given, and that pool is still there,
    // only empty.
    table.Init(Rows(CardRows({10003, 10000, 20001, 11001, 10001, 33001})));
    const auto& pools = table.GetGacha().GetPools();
    EXPECT_EQ(pools.At(RARITY_TYPE::COMMON), (std::vector<int32_t>{10003, 20001, 10001}));
    EXPECT_EQ(pools.At(RARITY_TYPE::RARE), (std::vector<int32_t>{11001}));
    EXPECT_TRUE(pools.At(RARITY_TYPE::EPIC).empty());
    EXPECT_EQ(pools.At(RARITY_TYPE::LEGEND), (std::vector<int32_t>{33001}));
}

TEST_F(TableCardTest, ADrawCanYieldEveryIdOfThePoolTheLastIncluded) {
    TableCard table;
    table.Init(Rows(CardRows({10001, 10002, 10003, 11001})));
    std::set<int32_t> common;
    // An upper bound that leaves out the last index would keep 10003 from coming up; 300 draws
    // from three ids make a miss by chance negligible.
    for (int i = 0; i < 300; ++i) {
        common.insert(table.GachaCard(RARITY_TYPE::COMMON, Random::Shared()));
        EXPECT_EQ(table.GachaCard(RARITY_TYPE::RARE, Random::Shared()), 11001);
    }
    EXPECT_EQ(common, (std::set<int32_t>{10001, 10002, 10003}));

    LogCapture log;
    // Two separate failures share the result -1: NONE has no pool at all, while EPIC has one
    // without cards. A caller must test for -1 before using the result as an id.
    EXPECT_EQ(table.GachaCard(RARITY_TYPE::NONE, Random::Shared()), -1);
    EXPECT_EQ(table.GachaCard(RARITY_TYPE::EPIC, Random::Shared()), -1);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"m_dicCardGacha Null Key: NONE", "m_dicCardGacha Empty: EPIC"}));
}

TEST_F(TableCardTest, TextsOfTheCardTableMapOrLogWithTheirFallback) {
    TableCard table;
    LogCapture log;
    // "null" is a known word and gives NONE without a message; "jump" is unknown, so it is logged
    // and becomes IDLE, and the rest of its row is still read.
    table.Init(Rows(R"([{"id": 10001, "actionstate": "null", "icon": "a"},
                        {"id": 10002, "actionstate": "skill3", "icon": "b"},
                        {"id": 10003, "actionstate": "jump", "icon": "c"}])"));
    EXPECT_EQ(table.GetCard(10001)->m_eActionState, ACTION_STATE::NONE);
    EXPECT_EQ(table.GetCard(10002)->m_eActionState, ACTION_STATE::SKILL3);
    EXPECT_EQ(table.GetCard(10003)->m_eActionState, ACTION_STATE::IDLE);
    EXPECT_EQ(table.GetCard(10003)->m_strIcon, "c");
    EXPECT_EQ(table.GetCard(99999), nullptr);
    // Card 10003 is looked up twice but reported once, so the message belongs to reading the row
    // and not to the lookup.
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"Card 데이블 actiongstate error(ID: 10003)", "TableCard Null Key: 99999"}));
}

TEST_F(TableCardTest, CharactersReadEveryColumnAndDrawFromWholePools) {
    TableChar table;
    LogCapture log;
    // "luck" is no known stat type. Its row is logged and kept with ATTACK, and it still takes
    // part in the draws below.
    table.Init(Rows("[" + CharRow(40001, "defense") + "," + CharRow(40002, "criticaldmg") + "," +
                    CharRow(42001, "luck") + "]"));
    const TableCharInfo* c = table.GetChar(40001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_eRarity, RARITY_TYPE::COMMON);
    EXPECT_EQ(c->m_eStatType, STAT_TYPE::DEFENSE);
    // The passive skill id is the character id + 10, here 40001 + 10.
    EXPECT_EQ(c->m_nPassiveSkillID, 40011);
    EXPECT_EQ(c->m_eSoundHit, SOUND_TYPE::FX_CHAR1_HIT);
    EXPECT_FLOAT_EQ(c->m_dicTableStatInfo.At(STAT_TYPE::DEFENSE), 3.0f);
    EXPECT_FLOAT_EQ(c->m_dicTableStatInfo.At(STAT_TYPE::SPEED), 1.5f);
    EXPECT_FLOAT_EQ(c->m_dicTableStatInfoLevelUp.At(STAT_TYPE::DEFENSE), 0.5f);
    EXPECT_FLOAT_EQ(c->m_dicTableStatInfoLevelUp.At(STAT_TYPE::CRI_DMG), 1.0f);
    // The six stats are attack, speed, defence, hp, critical rate and critical damage; their gains
    // per level sit in a separate map.
    EXPECT_EQ(c->m_dicTableStatInfo.size(), 6u);
    // The skilltime2 cell is a text holding "[1.2, 0.6]": the total time comes first, then the
    // moment of the hit.
    EXPECT_FLOAT_EQ(c->m_dicSkillTimeInfo.At(ACTION_STATE::SKILL2).m_fTotalTime, 1.2f);
    EXPECT_FLOAT_EQ(c->m_dicSkillTimeInfo.At(ACTION_STATE::SKILL2).m_fHitTime, 0.6f);
    EXPECT_FLOAT_EQ(c->m_dicSkillTimeInfo.At(ACTION_STATE::BUFF).m_fHitTime, 0.4f);
    EXPECT_EQ(table.GetChar(40002)->m_eStatType, STAT_TYPE::CRI_DMG);
    EXPECT_EQ(table.GetChar(42001)->m_eStatType, STAT_TYPE::ATTACK);
    EXPECT_EQ(table.GetChar(1), nullptr);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"Char 데이블 stattype error(ID: 42001)", "TableCharacter Null Key: 1"}));

    std::set<int32_t> common;
    for (int i = 0; i < 200; ++i) {
        common.insert(table.GachaChar(RARITY_TYPE::COMMON, Random::Shared()));
        // 42001 is the only epic character, so its pool can yield nothing else.
        EXPECT_EQ(table.GachaChar(RARITY_TYPE::EPIC, Random::Shared()), 42001);
    }
    EXPECT_EQ(common, (std::set<int32_t>{40001, 40002}));
}

TEST_F(TableCardTest, ACharacterWithAnUnknownSoundOrARepeatedIdIsALoadError) {
    struct Case {
        std::string json;
        const char* message;
    };
    std::string badSound = CharRow(40001, "hp");
    // Only the case changes, which shows that sound names are matched exactly. 12 is the length of
    // FX_CHAR1_HIT.
    badSound.replace(badSound.find("FX_CHAR1_HIT"), 12, "fx_char1_hit");
    // Row numbers in the messages count from 1, and a repeated id is reported at its second row.
    // In the last case 2147483640 + 10 would pass the 32-bit limit of 2147483647 by 3.
    const Case cases[] = {
        {"[" + badSound + "]",
         "fixture.json row 1 (id 40001): key \"hitsound\" is not a sound name: fx_char1_hit"},
        {"[" + CharRow(40001, "hp") + "," + CharRow(40001, "hp") + "]",
         "fixture.json row 2 (id 40001): id 40001 is repeated"},
        {"[" + CharRow(2147483640, "hp") + "]",
         "fixture.json row 1 (id 2147483640): key \"id\" leaves no room for the passive skill id (id + 10)"},
    };
    for (const Case& c : cases) {
        // A new table for each case, so that ids from the case before cannot count as repeated.
        TableChar table;
        EXPECT_EQ(ErrorOf([&] { table.Init(Rows(c.json)); }), c.message);
    }
    TableCard cards;
    // Cards refuse a repeated id too, unlike skills, where rows with one id form a list.
    EXPECT_THROW(cards.Init(Rows(CardRows({10001, 10001}))), TableError);
}

TEST_F(TableCardTest, SkillRowsFormListsAndTheFirstRowOfATypeIsFound) {
    TableSkill table;
    LogCapture log;
    std::string second = SkillRow(100011, 200001);
    // The counts 18, 17 and 19 are the lengths of the searched pieces, quotes and space included,
    // and must change along with them.
    second.replace(second.find("\"bufftype\": \"none\""), 18, "\"bufftype\": \"debuff\"");
    second.replace(second.find("\"bufficon\": \"none\""), 18, "\"bufficon\": \"Ic_Up\"");
    std::string odd = SkillRow(100012, 300001);
    odd.replace(odd.find("\"target\": \"enemy\""), 17, "\"target\": \"both\"");
    // The opening quote in the search keeps it from matching the end of "damagetexttype".
    odd.replace(odd.find("\"texttype\": \"value\""), 19, "\"texttype\": \"ratio\"");
    // Three rows share the id 100011, and the first and third also share their skill type, so a
    // search by type has two candidates.
    table.Init(Rows("[" + SkillRow(100011, 300001) + "," + second + "," + SkillRow(100011, 300001) + "," +
                    odd + "]"));

    // Card 10001 at grade 1 leads to 10001 * 10 + 1 = 100011.
    const std::vector<TableSkillInfo>* list = table.GetSkillList(10001, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1].m_eBuffType, BUFF_TYPE::DEBUFF);
    EXPECT_EQ((*list)[1].m_strBuffIcon, "Ic_Up");
    // "none" as a buff icon becomes an empty optional, not the text "none".
    EXPECT_EQ((*list)[0].m_strBuffIcon, std::nullopt);
    EXPECT_EQ((*list)[0].m_strEffectName, "Hit");
    EXPECT_EQ((*list)[0].m_eBuffType, BUFF_TYPE::NONE);
    EXPECT_EQ((*list)[0].m_eTextTypeDamage, SKILL_TEXT_TYPE::NONE);
    EXPECT_FLOAT_EQ((*list)[0].m_fValueUp1, 0.1f);
    EXPECT_EQ(table.GetSkillIndex(100011, SKILL_TYPE::ACTION_ATTACK_DAMAGE), 0);
    EXPECT_EQ(table.GetSkillIndex(100011, SKILL_TYPE::BUFF_ATTACK_UP), 1);
    // Addresses are compared, not contents: rows 0 and 2 are equal in every column, so only the
    // address proves that the first was found.
    EXPECT_EQ(table.GetSkillInfo(100011, SKILL_TYPE::ACTION_ATTACK_DAMAGE), &(*list)[0]);
    EXPECT_EQ(table.GetSkillInfo(100011, SKILL_TYPE::BUFF_ATTACK_UP), &(*list)[1]);
    // The passive lookup takes the full set id, without the step from card and grade. The unknown
    // words "both" and "ratio" are logged and become MY and VALUE.
    const TableSkillInfo& oddRow = table.GetPassiveSkillList(100012)->front();
    EXPECT_EQ(oddRow.m_eTargetType, TARGET_TYPE::MY);
    EXPECT_EQ(oddRow.m_eTextType, SKILL_TEXT_TYPE::VALUE);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"TableSkill Null TargetType: 100012",
                                        "TableSkill Null valuetext1: 100012"}));

    // Drops the two messages from reading the rows, so the next list covers the failed lookups
    // alone.
    log.Clear();
    EXPECT_EQ(table.GetSkillList(10001, 3), nullptr);
    EXPECT_EQ(table.GetPassiveSkillList(40011), nullptr);
    EXPECT_EQ(table.GetSkillInfo(5, SKILL_TYPE::BUFF_HEAL), nullptr);
    EXPECT_EQ(table.GetSkillInfo(100011, SKILL_TYPE::BUFF_HEAL), nullptr);
    // 0 is also the index of a real first row, so it does not prove a hit; GetSkillInfo tells the
    // two apart by returning null.
    EXPECT_EQ(table.GetSkillIndex(5, SKILL_TYPE::BUFF_HEAL), 0);
    EXPECT_EQ(table.GetSkillIndex(100011, SKILL_TYPE::BUFF_HEAL), 0);
    // An unknown set and a known set without the type get different messages, which shows at which
    // step a lookup ended.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"TableSkill Null Key: 100013", "TableSkill Null Key: 40011",
                                        "GetSkillInfo Null Key: 5", "TableSkill Type Null Key: BUFF_HEAL",
                                        "GetSkillIndex Null Key: 5",
                                        "GetSkillIndex Type Null Key: 100011, SkillType: BUFF_HEAL"}));
}

// Card ids reach the skill table from battle messages, so any 32-bit id may come.
TEST_F(TableCardTest, ASkillSetIdBeyond32BitsIsRefusedNotWrapped) {
    TableSkill table;
    // In 32 bits 429496730 * 10 + 0 wraps to 4 and -429496730 * 10 - 1 to -5.
    table.Init(Rows("[" + SkillRow(4, 300001) + "," + SkillRow(-5, 300001) + "]"));
    LogCapture log;
    // Rows 4 and -5 exist for this check: a product wrapped to 32 bits would find them and return
    // a list instead of null.
    EXPECT_EQ(table.GetSkillList(429496730, 0), nullptr);
    EXPECT_EQ(table.GetSkillList(-429496730, -1), nullptr);
    // This one would wrap to -1, for which there is no row, so here it is the message that tells a
    // refusal from a plain miss.
    EXPECT_EQ(table.GetSkillList(2147483647, 9), nullptr);
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{"TableSkill Null Key: card 429496730 grade 0 is beyond the skill ids",
                                  "TableSkill Null Key: card -429496730 grade -1 is beyond the skill ids",
                                  "TableSkill Null Key: card 2147483647 grade 9 is beyond the skill ids"}));
}

}  // namespace
