// The card, character and skill tables: every card and character can be played as the battle rules
// play it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/ContentTables.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "frame/GameEnums.h"

namespace content {
namespace {

constexpr int32_t kNormalAttack = GameDefine::m_nNormalAttackCardID;

bool IsKnownSkillType(int32_t t) {
    for (const auto& m : EnumInfo<SKILL_TYPE>::members) {
        if (ToInt(m.value) == t) {
            return m.value != SKILL_TYPE::NONE && m.value != SKILL_TYPE::MAX;
        }
    }
    return false;
}

int32_t Family(int32_t skillType) {
    return skillType / 100000;
}

// Skill types whose work is done by a buff entry on the target (they need a buff type and turns).
bool WorksThroughEntry(int32_t t) {
    switch (static_cast<SKILL_TYPE>(t)) {
        case SKILL_TYPE::BUFF_ATTACK_UP:
        case SKILL_TYPE::BUFF_DEFENCE_UP:
        case SKILL_TYPE::BUFF_SHIELD:
        case SKILL_TYPE::BUFF_SPEED_UP:
        case SKILL_TYPE::BUFF_CRITICAL_RATE_UP:
        case SKILL_TYPE::BUFF_IMMUN:
        case SKILL_TYPE::ACTION_ATTACK_DOWN:
        case SKILL_TYPE::ACTION_DEFENCE_DOWN:
        case SKILL_TYPE::ACTION_CONTINUE_DAMAGE:
        case SKILL_TYPE::ACTION_SPEED_DOWN:
        case SKILL_TYPE::ACTION_STUN:
        case SKILL_TYPE::ACTION_BOMB:
            return true;
        default:
            return false;
    }
}

const std::vector<Json>* SkillSet(int32_t id) {
    auto it = SkillSets().find(id);
    return it == SkillSets().end() ? nullptr : &it->second;
}

// The rows of the card information popup for one grade: a value row when the value is shown, a chance
// row when the grade-1 row of that type has a rate below 100, a turn row for timed effects, and one
// target row at the end.
int InfoRowCount(int32_t cardId, int32_t grade) {
    const auto* rows = SkillSet(cardId * 10 + grade);
    const auto* first = SkillSet(cardId * 10 + 1);
    if (!rows || !first) {
        return 0;
    }
    int n = 0;
    for (const auto& row : *rows) {
        if (Str(row, "texttype") != "none") {
            ++n;
        }
        for (const auto& g1 : *first) {
            if (Int(g1, "skilltype") == Int(row, "skilltype")) {
                if (Int(g1, "rate") < 100) {
                    ++n;
                }
                break;
            }
        }
        if (Int(row, "turn") > 0) {
            ++n;
        }
    }
    return n + 1;
}

TEST(ContentCards, IdsDecodeAndDescriptionsNeverMeetAnotherCard) {
    const auto ids = CardIds();
    EXPECT_EQ(ids.size(), Rows("Card").size()) << "repeated card ids";
    std::map<int32_t, int> perBlock;
    for (int32_t id : ids) {
        EXPECT_GE(id, 10000) << id;
        EXPECT_LE(id, 39999) << id;
        EXPECT_LE(Rarity(id), 3) << id;
        EXPECT_FALSE(ids.count(id + 10)) << "card " << id << " + 10 is card " << id + 10;
        ++perBlock[id / 1000];
    }
    for (const auto& [block, count] : perBlock) {
        EXPECT_LE(count, 9) << "ids " << block * 1000 << " to " << block * 1000 + 999;
    }
    for (int32_t id : CharIds()) {
        EXPECT_GE(id, 40000) << id;  // character ids never meet card ids
        EXPECT_LE(Rarity(id), 3) << id;
        EXPECT_FALSE(CharIds().count(id + 10)) << "character " << id << " + 10 is a character";
    }
}

TEST(ContentCards, ActionStatesMatchTheCardTypes) {
    const std::set<std::string> known = {"null", "skill1", "skill2", "skill3", "buff"};
    for (const auto& row : Rows("Card")) {
        const int32_t id = Int(row, "id");
        const std::string state = Str(row, "actionstate");
        EXPECT_TRUE(known.count(state)) << id << " " << state;
        EXPECT_FALSE(Str(row, "icon").empty()) << id;
        if (id == kNormalAttack) {
            EXPECT_EQ(state, "skill1");
        } else if (CardType(id) != ToInt(CARD_TYPE::STAT)) {
            // Buff and action cards are played through an animation; the normal attack alone uses skill1.
            EXPECT_NE(state, "null") << id;
            EXPECT_NE(state, "skill1") << id;
        }
    }
}

TEST(ContentSkills, EveryCardHasThreeGradesThatFitTheInformationPopup) {
    for (int32_t id : CardIds()) {
        if (id == kNormalAttack) {
            continue;  // always played at grade 1; checked with the normal attack
        }
        for (int32_t grade = 1; grade <= 3; ++grade) {
            const auto* rows = SkillSet(id * 10 + grade);
            ASSERT_NE(rows, nullptr) << "card " << id << " grade " << grade;
            EXPECT_LE(InfoRowCount(id, grade), 6) << "card " << id << " grade " << grade;
            const auto* first = SkillSet(id * 10 + 1);
            for (const auto& row : *rows) {
                // The popup and the buff entries find a row's grade-1 twin by its type.
                const int32_t type = Int(row, "skilltype");
                EXPECT_TRUE(std::any_of(first->begin(), first->end(),
                                        [&](const Json& r) { return Int(r, "skilltype") == type; }))
                    << "card " << id << " grade " << grade << " type " << type;
                // Cards carry effects of their own family: stat cards stat effects, and so on.
                EXPECT_EQ(Family(type), CardType(id) + 1) << "card " << id << " type " << type;
            }
        }
        EXPECT_FALSE(SkillSets().count(id * 10 + 4)) << "card " << id << " has a fourth grade";
    }
}

TEST(ContentSkills, EffectsGrowWithGradeAndLevel) {
    for (int32_t id : CardIds()) {
        if (id == kNormalAttack) {
            continue;
        }
        for (int32_t grade = 1; grade < 3; ++grade) {
            const auto& lower = *SkillSet(id * 10 + grade);
            const auto& higher = *SkillSet(id * 10 + grade + 1);
            for (const auto& low : lower) {
                for (const auto& high : higher) {
                    if (Int(high, "skilltype") != Int(low, "skilltype")) {
                        continue;
                    }
                    EXPECT_GE(Num(high, "value"), Num(low, "value")) << id << " grade " << grade + 1;
                    EXPECT_GE(Int(high, "rate"), Int(low, "rate")) << id << " grade " << grade + 1;
                }
            }
            // A higher grade is strictly better somewhere: more value, chance or turns.
            bool better = false;
            for (size_t i = 0; i < std::min(lower.size(), higher.size()); ++i) {
                better = better || Num(higher[i], "value") > Num(lower[i], "value") ||
                         Int(higher[i], "rate") > Int(lower[i], "rate") ||
                         Int(higher[i], "turn") > Int(lower[i], "turn");
            }
            EXPECT_TRUE(better || higher.size() > lower.size()) << "card " << id << " grade " << grade + 1;
        }
    }
}

TEST(ContentSkills, EveryRowIsAnEffectTheBattleKnows) {
    const std::set<std::string> buffTypes = {"none", "buff", "debuff"};
    const std::set<std::string> targets = {"none", "my", "enemy"};
    const std::set<std::string> textTypes = {"none", "value", "persent", "count"};
    for (const auto& row : Rows("Skill")) {
        const int32_t id = Int(row, "id");
        const int32_t type = Int(row, "skilltype");
        const std::string where = "skill " + std::to_string(id) + " type " + std::to_string(type);
        EXPECT_TRUE(IsKnownSkillType(type)) << where;
        const std::string buffType = Str(row, "bufftype");
        const std::string target = Str(row, "target");
        EXPECT_TRUE(buffTypes.count(buffType)) << where;
        EXPECT_TRUE(targets.count(target)) << where;
        EXPECT_TRUE(textTypes.count(Str(row, "texttype"))) << where;
        EXPECT_TRUE(textTypes.count(Str(row, "damagetexttype"))) << where;
        EXPECT_FALSE(Str(row, "effectname").empty()) << where;
        EXPECT_FALSE(Str(row, "bufficon").empty()) << where;
        EXPECT_GE(Int(row, "rate"), 1) << where;
        EXPECT_LE(Int(row, "rate"), 100) << where;
        EXPECT_GE(Num(row, "value"), 0.0f) << where;
        EXPECT_GE(Num(row, "valueup"), 0.0f) << where;
        EXPECT_GE(Num(row, "camerashake"), 0.0f) << where;
        if (Family(type) == 4) {
            continue;  // passive rows are read by the rules directly
        }
        if (WorksThroughEntry(type)) {
            // Without turns the entry would never end; without a buff type it would never be made.
            EXPECT_GT(Int(row, "turn"), 0) << where;
            EXPECT_EQ(buffType, Family(type) == 2 ? "buff" : "debuff") << where;
            EXPECT_EQ(target, Family(type) == 2 ? "my" : "enemy") << where;
        } else {
            // Immediate effects must not leave an entry behind that no turn count removes.
            EXPECT_EQ(buffType, "none") << where;
            EXPECT_EQ(Int(row, "turn"), 0) << where;
        }
        if (Family(type) == 1 || Family(type) == 2) {
            EXPECT_EQ(target, "my") << where;
        }
        if (type == ToInt(SKILL_TYPE::ACTION_ATTACK_DAMAGE) ||
            type == ToInt(SKILL_TYPE::ACTION_REMOVE_BUFF)) {
            EXPECT_EQ(target, "enemy") << where;
        }
    }
}

TEST(ContentSkills, SkillSetsBelongToACardOrACharacter) {
    const auto cards = CardIds();
    const auto chars = CharIds();
    for (const auto& [id, rows] : SkillSets()) {
        const bool cardSet = cards.count(id / 10) && id % 10 >= 1 && id % 10 <= 3;
        const bool passive = chars.count(id - 10) > 0;
        EXPECT_TRUE(cardSet || passive) << "skill " << id << " is used by nothing";
    }
}

TEST(ContentSkills, FixedSkillSetsTheRulesNameExist) {
    // The normal attack: one hit at the user's attack, aimed at the enemy.
    const auto* normal = SkillSet(kNormalAttack * 10 + 1);
    ASSERT_NE(normal, nullptr);
    ASSERT_EQ(normal->size(), 1u);
    EXPECT_EQ(Int(normal->front(), "skilltype"), ToInt(SKILL_TYPE::ACTION_ATTACK_DAMAGE));
    EXPECT_EQ(Str(normal->front(), "target"), "enemy");
    EXPECT_EQ(Int(normal->front(), "rate"), 100);
    // The passive stun and the bomb take their stun length from these rows.
    for (int32_t id : {330011, 330013}) {
        const auto* rows = SkillSet(id);
        ASSERT_NE(rows, nullptr) << id;
        EXPECT_TRUE(std::any_of(rows->begin(), rows->end(), [](const Json& r) {
            return Int(r, "skilltype") == ToInt(SKILL_TYPE::ACTION_STUN) && Int(r, "turn") > 0;
        })) << id;
    }
    EXPECT_EQ(Rarity(33001), ToInt(RARITY_TYPE::LEGEND));
    EXPECT_EQ(CardType(33001), ToInt(CARD_TYPE::ACTION));
}

TEST(ContentSkills, TheTutorialCardsDoWhatTheTutorialWaitsFor) {
    // The tutorial buys 10004 and plays it at grade 1, then merges 31001 to grade 2 and plays it; it
    // moves on only when the HP rise and the hit land, so neither may miss.
    struct Case {
        int32_t card;
        int32_t grade;
        SKILL_TYPE type;
    };
    for (const Case& c :
         {Case{10004, 1, SKILL_TYPE::STAT_HP}, Case{31001, 2, SKILL_TYPE::ACTION_ATTACK_DAMAGE}}) {
        const auto* rows = SkillSet(c.card * 10 + c.grade);
        ASSERT_NE(rows, nullptr) << c.card;
        EXPECT_TRUE(std::any_of(rows->begin(), rows->end(), [&](const Json& r) {
            return Int(r, "skilltype") == ToInt(c.type) && Int(r, "rate") == 100;
        })) << c.card;
    }
    // The tutorial opponent is a copy of the starting character: a perfect guard could swallow the hit.
    const auto* passive = SkillSet(40001 + 10);
    ASSERT_NE(passive, nullptr);
    for (const auto& r : *passive) {
        EXPECT_NE(Int(r, "skilltype"), ToInt(SKILL_TYPE::PASSIVE_ABSOLUTE_DEFENCE));
    }
}

TEST(ContentCharacters, EveryCharacterCanFight) {
    const std::set<std::string> statTypes = {"attack", "speed",        "defense",
                                             "hp",     "criticalrate", "criticaldmg"};
    const char* stats[] = {"attack", "speed", "defence", "hp", "criticalrate", "criticaldmg"};
    for (const auto& row : Rows("Character")) {
        const int32_t id = Int(row, "id");
        EXPECT_TRUE(statTypes.count(Str(row, "stattype"))) << id;
        EXPECT_FALSE(Str(row, "prefab").empty()) << id;
        EXPECT_FALSE(Str(row, "icon").empty()) << id;
        const auto sound = EnumFromName<SOUND_TYPE>(Str(row, "hitsound"));
        ASSERT_TRUE(sound.has_value()) << id;
        EXPECT_GE(ToInt(*sound), ToInt(SOUND_TYPE::FX_CHAR1_HIT)) << id;
        EXPECT_LE(ToInt(*sound), ToInt(SOUND_TYPE::FX_CHAR4_HIT)) << id;
        for (const char* key : {"skilltime1", "skilltime2", "skilltime3", "bufftime"}) {
            const Json t = ArrayValue(row.at(key));
            ASSERT_EQ(t.size(), 2u) << id << " " << key;
            // The hit lands inside the action, so the effect is proposed before the fighter is free.
            EXPECT_GT(t[1].get<float>(), 0.0f) << id << " " << key;
            EXPECT_LT(t[1].get<float>(), t[0].get<float>()) << id << " " << key;
        }
        for (const char* stat : stats) {
            EXPECT_GE(Num(row, stat), 0.0f) << id << " " << stat;
            EXPECT_GE(Num(row, (std::string(stat) + "up").c_str()), 0.0f) << id << " " << stat;
        }
        EXPECT_GT(Num(row, "hp"), 0.0f) << id;
        EXPECT_GT(Num(row, "speed"), 0.0f) << id;
        const auto* passive = SkillSet(id + 10);
        ASSERT_NE(passive, nullptr) << "character " << id << " has no passive skill";
        for (const auto& r : *passive) {
            EXPECT_EQ(Family(Int(r, "skilltype")), 4) << "character " << id;
        }
    }
}

// Stat of a character at a display level: stored level = display level - 2 x rarity.
float StatAtDisplayLevel(const Json& row, const char* stat, int32_t displayLevel) {
    const int32_t stored = displayLevel - 2 * Rarity(Int(row, "id"));
    return Num(row, stat) +
           Num(row, (std::string(stat) + "up").c_str()) * static_cast<float>(std::max(1, stored) - 1);
}

TEST(ContentCharacters, RarerCharactersStartStrongerAndMeetTheOthersAtTheTop) {
    // A rough strength figure: the damage one hit deals to a defender of defence 25, times the hits
    // per unit of time, times the hits the character survives from an attacker of attack 100. Card
    // hits average about 2.5 times the attack, so that is the hit used.
    auto strength = [](const Json& row, int32_t displayLevel, bool atStoredLevelOne) {
        auto at = [&](const char* stat) {
            return atStoredLevelOne ? Num(row, stat) : StatAtDisplayLevel(row, stat, displayLevel);
        };
        const float critFactor =
            1.0f + std::min(at("criticalrate"), 100.0f) * 0.01f * at("criticaldmg") * 0.01f;
        const float hit = std::max(1.0f, at("attack") * 2.5f - 25.0f) * critFactor;
        const float taken = std::max(1.0f, 250.0f - at("defence"));
        return hit * at("speed") * at("hp") / taken;
    };
    std::map<int32_t, std::vector<float>> startByRarity;
    std::vector<float> top;
    for (const auto& row : Rows("Character")) {
        startByRarity[Rarity(Int(row, "id"))].push_back(strength(row, 0, true));
        top.push_back(strength(row, GameDefine::m_nCardMaxLevel, false));
    }
    for (int32_t r = 1; r <= 3; ++r) {
        ASSERT_TRUE(startByRarity.count(r - 1) && startByRarity.count(r)) << r;
        EXPECT_GT(*std::min_element(startByRarity[r].begin(), startByRarity[r].end()),
                  *std::max_element(startByRarity[r - 1].begin(), startByRarity[r - 1].end()))
            << "rarity " << r << " starts no stronger than rarity " << r - 1;
    }
    const auto [weakest, strongest] = std::minmax_element(top.begin(), top.end());
    EXPECT_LT(*strongest / *weakest, 1.2f) << "characters at the highest level are not about equal";
}

TEST(ContentCoverage, EveryKindOfCardCharacterAndEffectIsPresent) {
    std::set<int32_t> usedTypes;
    for (const auto& row : Rows("Skill")) {
        usedTypes.insert(Int(row, "skilltype"));
    }
    for (const auto& m : EnumInfo<SKILL_TYPE>::members) {
        if (m.value != SKILL_TYPE::NONE && m.value != SKILL_TYPE::MAX) {
            EXPECT_TRUE(usedTypes.count(ToInt(m.value))) << "no row of " << m.name;
        }
    }
    std::set<int32_t> passiveTypes;
    std::set<std::string> favoured;
    std::set<std::string> sounds;
    std::map<int32_t, int> charsPerRarity;
    for (const auto& row : Rows("Character")) {
        const int32_t id = Int(row, "id");
        for (const auto& r : *SkillSet(id + 10)) {
            passiveTypes.insert(Int(r, "skilltype"));
        }
        favoured.insert(Str(row, "stattype"));
        sounds.insert(Str(row, "hitsound"));
        ++charsPerRarity[Rarity(id)];
    }
    EXPECT_EQ(passiveTypes.size(), 4u) << "every passive type is carried by a character";
    EXPECT_EQ(sounds.size(), 4u) << "the four hit sounds are spread over the characters";
    EXPECT_EQ(favoured.size(), 6u) << "every stat is some character's favoured stat";
    for (int32_t r = 0; r <= 3; ++r) {
        EXPECT_GE(charsPerRarity[r], 2) << "characters of rarity " << r;
    }
    std::map<int32_t, std::set<int32_t>> rarities;
    for (int32_t id : CardIds()) {
        if (id != kNormalAttack) {
            rarities[CardType(id)].insert(Rarity(id));
        }
    }
    for (int32_t type = 0; type < 3; ++type) {
        EXPECT_EQ(rarities[type].size(), 4u) << "card type " << type << " lacks a rarity";
    }
}

}  // namespace
}  // namespace content
