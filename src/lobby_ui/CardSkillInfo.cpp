/*
 * Fills one row of a detail popup. Every public setter goes through Show, which binds the widgets,
 * writes title and value, and hides the gain and the icon; a setter that wants either turns it on
 * afterwards. The filled flag, set by Show and Reset, keeps Showcase from overwriting a row that
 * its screen has already handled.
 */
#include "lobby_ui/CardSkillInfo.h"

#include <algorithm>
#include <string>

#include "account/UserChar.h"
#include "account/UserManager.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableSkillInfo.h"

namespace {
constexpr int kTextTarget = 14;
constexpr int kTextTargetSelf = 15;
constexpr int kTextTargetEnemy = 16;
constexpr int kTextRate = 17;
constexpr int kTextTurn = 18;
constexpr int kTextOfMaxHP = 19;
constexpr int kTextAttackDamage = 105;

std::string GetText(int id) {
    return TableManager::Instance().GetText(id);
}
}  // namespace

// The rows start hidden in their templates; a setter shows one.
void CardSkillInfo::Awake() {
    Bind();
}

// Also from every setter: a row may be filled before it was first shown.
void CardSkillInfo::Bind() {
    // A flag rather than a pointer marks the binding, so a missing widget is looked up, and
    // reported, only once.
    if (m_bBound) {
        return;
    }
    m_bBound = true;
    GameObject* root = gameObject();
    m_imgSkill = FindChecked<Image>(root, "Image");
    m_textTitle = FindChecked<Text>(root, "Title");
    m_textDesc = FindChecked<Text>(root, "Desc");
    m_textDescUP = FindChecked<Text>(root, "DescUP");
}

void CardSkillInfo::Reset() {
    Bind();
    // A row hidden on purpose also counts as filled; otherwise Showcase would bring it back with
    // sample data.
    m_bFilled = true;
    gameObject()->SetActive(false);
    if (m_textDescUP != nullptr) {
        m_textDescUP->gameObject()->SetActive(false);
    }
}

void CardSkillInfo::Show(const std::string& title, const std::string& desc) {
    Bind();
    m_bFilled = true;
    gameObject()->SetActive(true);
    if (m_textTitle != nullptr) {
        m_textTitle->text = title;
    }
    if (m_textDesc != nullptr) {
        m_textDesc->text = desc;
    }
    // Rows are reused, so the gain and icon of the previous content must go before the setter adds
    // its own.
    if (m_textDescUP != nullptr) {
        m_textDescUP->gameObject()->SetActive(false);
    }
    if (m_imgSkill != nullptr) {
        m_imgSkill->gameObject()->SetActive(false);
    }
}

// Does not bind by itself: call it after Show, which would also hide the gain again if it came
// later.
void CardSkillInfo::ShowDescUP(const std::string& text) {
    if (m_textDescUP != nullptr) {
        m_textDescUP->gameObject()->SetActive(true);
        m_textDescUP->text = text;
    }
}

// The numeric value of a skill type is also its text ID, so renumbering the enumeration would
// change the titles. Attack damage has a text of its own, and the two damage kinds measured
// against maximum HP get a suffix.
std::string CardSkillInfo::SkillTitle(const TableSkillInfo& skill) {
    switch (skill.m_eSkillType) {
        case SKILL_TYPE::ACTION_ATTACK_DAMAGE:
            return GetText(kTextAttackDamage);
        case SKILL_TYPE::ACTION_CONTINUE_DAMAGE:
        case SKILL_TYPE::ACTION_BOMB:
            return GetText(static_cast<int>(skill.m_eSkillType)) + " " + GetText(kTextOfMaxHP);
        default:
            return GetText(static_cast<int>(skill.m_eSkillType));
    }
}

void CardSkillInfo::SetSkillValue(const TableSkillInfo& skill, int32_t level, int32_t displayLevel) {
    // Level 1 has the base value and each further level adds one gain: base 10 with gain 2 gives
    // 14 at level 3. Levels below 1 count as 1.
    const float value = skill.m_fValue1 + skill.m_fValueUp1 * static_cast<float>(std::max(1, level) - 1);
    const bool percent = skill.m_eTextType == SKILL_TEXT_TYPE::PERSENT;
    const bool none = skill.m_eTextType == SKILL_TEXT_TYPE::NONE;
    Show(SkillTitle(skill), none      ? std::string("-")
                            : percent ? UtilityClass::StrFormat("{0}%", value)
                                      : UtilityClass::StrFormat("{0}", value));
    // The gain depends on the displayed level, while the value above uses the stored one. At the
    // maximum level, or without a positive gain, the line stays hidden.
    if (skill.m_fValueUp1 > 0 && displayLevel < GameDefine::m_nCardMaxLevel) {
        ShowDescUP(none      ? std::string()
                   : percent ? UtilityClass::StrFormat("+{0}%", skill.m_fValueUp1)
                             : UtilityClass::StrFormat("+{0}", skill.m_fValueUp1));
    }
}

void CardSkillInfo::SetSkillRate(const TableSkillInfo& skill) {
    Show(GetText(static_cast<int>(skill.m_eSkillType)) + " " + GetText(kTextRate),
         UtilityClass::StrFormat("{0}%", skill.m_nRate));
}

void CardSkillInfo::SetSkillTurn(const TableSkillInfo& skill) {
    Show(GetText(static_cast<int>(skill.m_eSkillType)) + " " + GetText(kTextTurn),
         UtilityClass::ToString(skill.m_nTurn));
}

void CardSkillInfo::SetSkillTarget(const TableSkillInfo& skill) {
    // Any target type other than MY is shown as the enemy.
    Show(GetText(kTextTarget),
         GetText(skill.m_eTargetType == TARGET_TYPE::MY ? kTextTargetSelf : kTextTargetEnemy));
}

void CardSkillInfo::SetStatValue(STAT_TYPE stat, const UserChar& ch) {
    Show(UtilityClass::GetStringStatType(stat), UtilityClass::ToString(ch.m_cStat.GetStat(stat)));
    // The look-up gives a pointer, null when the stat has no level-up entry; it is tested before
    // use.
    const float* gain = ch.m_cTableCharInfo.m_dicTableStatInfoLevelUp.Find(stat);
    if (ch.IsOwned() && ch.m_nDisplayLevel() < GameDefine::m_nCardMaxLevel && gain != nullptr) {
        ShowDescUP(UtilityClass::StrFormat("+{0}", *gain));
    }
    // Must follow Show, which switches the icon off; only stat rows have one.
    if (m_imgSkill != nullptr) {
        m_imgSkill->gameObject()->SetActive(true);
        m_imgSkill->sprite =
            AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, UtilityClass::GetStringStatIcon(stat));
    }
}

void CardSkillInfo::Showcase() {
    if (m_bFilled) {
        return;
    }
    LobbySample::SignIn();
    // Without a character the row stays as its template left it.
    if (const UserChar* ch = UserManager::Instance().GetUserChar()) {
        SetStatValue(STAT_TYPE::ATTACK, *ch);
    }
}
