/*
 * Checks three lobby widgets by building each from its prefab, feeding it hand-made data and
 * reading back the child objects a player would see. The stars, the pieces row and the skill value
 * are table-driven: a case struct holds the input and the expected look, and one test body runs
 * once for each case. Every test gets its widget from the same helper and stops at once when that
 * gives null. Children are looked up by their name path, so renaming a node in a prefab breaks the
 * checks here.
 */
#include <optional>
#include <string>
#include <vector>

#include "account/UserCard.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "lobby_ui/CardGrade.h"
#include "lobby_ui/CardSkillInfo.h"
#include "lobby_ui/Slot_Card.h"
#include "lobby_ui_fixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Resources.h"
#include "tables/TableSkillInfo.h"

namespace {

class CardWidgetTest : public LobbyUiTest {
protected:
    // Gives null when the prefab yields no object, and otherwise whatever GetComponent finds for
    // T, so callers assert on the result before using it. The name is the last part of the prefab
    // path, such as "CardGrade", and has to match the prefab exactly.
    template <class T>
    static T* Widget(const std::string& name) {
        GameObject* object = Resources::Instantiate("UI/Prefab/Lobby/Widget/" + name, ui().GetPopupParent());
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
};

// Entry i of shown and of x belongs to the star named ImgGrade followed by i + 1, so both lists
// are given three entries. The x of a hidden star is a filler that is not compared.
struct GradeCase {
    const char* name;
    int grade;
    std::vector<bool> shown;
    std::vector<float> x;
};

// GoogleTest finds this overload through the argument's type and prints the case name in a
// failure; without it the struct would be dumped as raw bytes.
void PrintTo(const GradeCase& c, std::ostream* os) {
    *os << c.name;
}

class CardGradeTest : public CardWidgetTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(CardGradeTest, ShowsTheStarsOfTheGradeSideBySide) {
    auto* grade = Widget<CardGrade>("CardGrade");
    ASSERT_NE(grade, nullptr);
    grade->ChangeGrade(3);  // every star placed, so that a grade leaving them alone shows it
    grade->ChangeGrade(GetParam().grade);
    for (int i = 0; i < 3; ++i) {
        GameObject* star = grade->gameObject()->Find("ImgGrade" + std::to_string(i + 1));
        EXPECT_EQ(star->activeSelf(), GetParam().shown[i]) << "star " << i + 1;
        if (GetParam().shown[i]) {
            EXPECT_FLOAT_EQ(star->rectTransform().localPosition().x, GetParam().x[i]) << "star " << i + 1;
            EXPECT_FLOAT_EQ(star->rectTransform().localPosition().y, 0) << "star " << i + 1;
        }
    }
    // Holds for grade 0 as well: an out-of-range grade does not hide the widget itself.
    EXPECT_TRUE(grade->gameObject()->activeSelf());
}

// Stars stand 40 apart and centred on x = 0: two at -20 and 20, three at -40, 0 and 40. Grades 0
// and 4 lie outside 1 to 3, so the look left by the earlier ChangeGrade(3) has to remain.
INSTANTIATE_TEST_SUITE_P(
    Grades, CardGradeTest,
    ::testing::Values(GradeCase{"One", 1, {true, false, false}, {0, 0, 0}},
                      GradeCase{"Two", 2, {true, true, false}, {-20, 20, 0}},
                      GradeCase{"Three", 3, {true, true, true}, {-40, 0, 40}},
                      GradeCase{"OutsideLeavesThemAsTheyWere", 4, {true, true, true}, {-40, 0, 40}},
                      GradeCase{"ZeroLeavesThemAsTheyWere", 0, {true, true, true}, {-40, 0, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 0 stands for a card the user does not own yet. The count text is "held/needed", with a
// dash for the need once no level is left.
struct PiecesCase {
    const char* name;
    int32_t level;
    int64_t pieces;
    std::string count;
    Color bar;
    float fill;
    bool levelUp;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.name;
}

class CardPiecesTest : public CardWidgetTest, public ::testing::WithParamInterface<PiecesCase> {};

// Card 10001 is common: level 1 needs 2 pieces, level 2 needs 4; level 13 is the top.
TEST_P(CardPiecesTest, ThePiecesRowTellsHowFarTheNextLevelIs) {
    auto* slot = Widget<Slot_Card>("Slot_Card");
    ASSERT_NE(slot, nullptr);
    UserCard card(*TableManager::Instance().GetCard(10001), GetParam().level, GetParam().pieces);
    slot->Reset(&card);
    GameObject* root = slot->gameObject();
    EXPECT_EQ(root->Find("Puzzle/Count/Num")->GetComponent<Text>()->text, GetParam().count);
    const Image* bar = root->Find("Puzzle/CountBar/Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->color, GetParam().bar);
    EXPECT_FLOAT_EQ(bar->fillAmount(), GetParam().fill);
    EXPECT_EQ(root->Find("Puzzle/LevelUP")->activeSelf(), GetParam().levelUp);
    // Compared with the card's own display level, since the row prints that one and not the raw
    // level of the case.
    EXPECT_EQ(root->Find("Puzzle/Level/Num")->GetComponent<Text>()->text,
              std::to_string(card.m_nDisplayLevel()));
}

// The fill is held pieces over needed pieces, capped at 1: 4/10 gives 0.4, 1/4 gives 0.25 and 3/2
// gives 1. A card not owned is measured against 10 and drawn grey. At level 13 the bar is empty
// and LevelUP stays off even with 7 pieces held.
INSTANTIATE_TEST_SUITE_P(
    Pieces, CardPiecesTest,
    ::testing::Values(PiecesCase{"NotOwned", 0, 4, "4/10", GameDefine::m_colorCardQuantityGrey, 0.4f, false},
                      PiecesCase{"Collecting", 2, 1, "1/4", GameDefine::m_colorCardQuantityBlue, 0.25f,
                                 false},
                      PiecesCase{"Enough", 1, 3, "3/2", GameDefine::m_colorCardQuantityPurple, 1, true},
                      PiecesCase{"TopLevel", 13, 7, "7/-", GameDefine::m_colorCardQuantityBlue, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The level feeds the shown value, while displayLevel decides whether a gain may show at all; that
// is why one case pairs level 7 with display level 13.
struct SkillRowCase {
    const char* name;
    SKILL_TYPE type;
    SKILL_TEXT_TYPE textType;
    float value;
    float valueUp;
    int level;
    int displayLevel;
    std::string desc;
    // Empty when the gain is hidden.
    std::optional<std::string> descUp;
};

void PrintTo(const SkillRowCase& c, std::ostream* os) {
    *os << c.name;
}

class CardSkillValueTest : public CardWidgetTest, public ::testing::WithParamInterface<SkillRowCase> {};

TEST_P(CardSkillValueTest, ShowsTheValueAtTheLevelAndItsGainWhileTheCardCanGrow) {
    auto* row = Widget<CardSkillInfo>("CardSkillInfo");
    ASSERT_NE(row, nullptr);
    TableSkillInfo skill;
    skill.m_eSkillType = GetParam().type;
    skill.m_eTextType = GetParam().textType;
    skill.m_fValue1 = GetParam().value;
    skill.m_fValueUp1 = GetParam().valueUp;
    row->SetSkillValue(skill, GetParam().level, GetParam().displayLevel);

    GameObject* root = row->gameObject();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->Find("Desc")->GetComponent<Text>()->text, GetParam().desc);
    GameObject* up = root->Find("DescUP");
    EXPECT_EQ(up->activeSelf(), GetParam().descUp.has_value());
    // An empty string and no value mean different things: with "" the gain object stays on but
    // blank, as for the NONE text type, and with nullopt it is off and its text is not looked at.
    if (GetParam().descUp) {
        EXPECT_EQ(up->GetComponent<Text>()->text, *GetParam().descUp);
    }
}

// The value is value + valueUp * (level - 1): 20 + 2 * 2 = 24 at level 3 and 20 + 2 * 6 = 32 at
// level 7. Level 0 counts as level 1, so the Count case shows 2 and not 1. The gain is hidden at
// display level 13 and when the step is 0.
INSTANTIATE_TEST_SUITE_P(
    TextTypes, CardSkillValueTest,
    ::testing::Values(
        SkillRowCase{"Percent", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::PERSENT, 20, 2, 3, 5, "24%",
                     "+2%"},
        SkillRowCase{"Value", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::VALUE, 1.5f, 0.5f, 1, 1, "1.5",
                     "+0.5"},
        SkillRowCase{"Count", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::COUNT, 2, 1, 0, 1, "2", "+1"},
        SkillRowCase{"None", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::NONE, 5, 1, 2, 4, "-", ""},
        SkillRowCase{"NoGainAtTheTopLevel", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::PERSENT, 20, 2, 7,
                     13, "32%", std::nullopt},
        SkillRowCase{"NoGainWithoutAStep", SKILL_TYPE::BUFF_ATTACK_UP, SKILL_TEXT_TYPE::VALUE, 3, 0, 4, 4,
                     "3", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One row is refilled by several setters with no Reset in between, so each has to replace what the
// call before it left behind.
TEST_F(CardWidgetTest, SkillRowTitlesNameTheSkillAndWhatTheRowTells) {
    auto* row = Widget<CardSkillInfo>("CardSkillInfo");
    ASSERT_NE(row, nullptr);
    // Lambdas, so that each check fetches the current text instead of one saved before the row was
    // refilled.
    auto title = [row] { return row->gameObject()->Find("Title")->GetComponent<Text>()->text; };
    auto desc = [row] { return row->gameObject()->Find("Desc")->GetComponent<Text>()->text; };
    TableSkillInfo skill;
    skill.m_eSkillType = SKILL_TYPE::ACTION_ATTACK_DAMAGE;
    skill.m_nRate = 60;
    skill.m_nTurn = 3;
    skill.m_eTargetType = TARGET_TYPE::ENEMY;
    row->SetSkillValue(skill, 1, 1);
    // Attack damage uses text 105 alone as its title, whereas the bomb rows below join the skill's
    // text 300008 with a word for the value (19), the rate (17) or the turns (18).
    EXPECT_EQ(title(), TextOf(105));
    skill.m_eSkillType = SKILL_TYPE::ACTION_BOMB;
    row->SetSkillValue(skill, 1, 1);
    EXPECT_EQ(title(), TextOf(300008) + " " + TextOf(19));
    row->SetSkillRate(skill);
    EXPECT_EQ(title(), TextOf(300008) + " " + TextOf(17));
    EXPECT_EQ(desc(), "60%");
    row->SetSkillTurn(skill);
    EXPECT_EQ(title(), TextOf(300008) + " " + TextOf(18));
    EXPECT_EQ(desc(), "3");
    row->SetSkillTarget(skill);
    // The target row leaves the skill's text out of its title, and ENEMY reads as text 16.
    EXPECT_EQ(title(), TextOf(14));
    EXPECT_EQ(desc(), TextOf(16));
    row->Reset();
    EXPECT_FALSE(row->gameObject()->activeSelf());
}

}  // namespace
