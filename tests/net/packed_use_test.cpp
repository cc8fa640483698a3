/*
 * Checks how a packed use value is split into card, skill, grade and index, and how the packet
 * kind and card type follow from it. A fixture supplies the card table, and one parser runs
 * through all the cases.
 */
#include <gtest/gtest.h>

#include "battle/SkillValueParse.h"
#include "net/BattleFixture.h"
#include "tables/TableManager.h"

namespace {

// The card kind comes from the card table.
using PackedUseTest = BattleFixture;

TEST_F(PackedUseTest, UnpacksCardGradeIndexAndKind) {
    struct Case {
        int32_t value;
        int32_t card;
        int32_t skill;
        int32_t grade;
        int32_t index;
        PACKET_INDEX_TYPE kind;
        CARD_TYPE type;
    };
    // Card times 100, plus grade times 10, plus index: 31001, 2 and 3 give 3100123. Dropping the
    // last digit leaves skill 310012.
    const Case cases[] = {
        {10000 * 100 + 10, 10000, 100001, 1, 0, PACKET_INDEX_TYPE::NORMAL_ATTACK, CARD_TYPE::ACTION},
        {31001 * 100 + 2 * 10 + 3, 31001, 310012, 2, 3, PACKET_INDEX_TYPE::ACTION, CARD_TYPE::ACTION},
        {11002 * 100 + 3 * 10 + 4, 11002, 110023, 3, 4, PACKET_INDEX_TYPE::STAT, CARD_TYPE::STAT},
        {21001 * 100 + 1 * 10 + 0, 21001, 210011, 1, 0, PACKET_INDEX_TYPE::BUFF, CARD_TYPE::BUFF},
    };
    SkillValueParse parse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        parse.Parse(TableManager::Instance(), c.value);
        EXPECT_EQ(parse.m_nCardID, c.card);
        EXPECT_EQ(parse.m_nSkillID, c.skill);
        EXPECT_EQ(parse.m_nGrade, c.grade);
        EXPECT_EQ(parse.m_nIndex, c.index);
        EXPECT_EQ(parse.m_ePacketIndexType, c.kind);
        EXPECT_EQ(parse.m_eCardType, c.type);
    }
}

}  // namespace
