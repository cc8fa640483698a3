#pragma once

#include <cstdint>

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Image;
class Text;
class UserChar;
struct TableSkillInfo;

// One row of a detail popup: a title, a value and, while the item can still level up, the
// value's gain per level ("DescUP"). Card popups show skill rows, the character popup stat rows.
class CardSkillInfo : public Component, public IShowcase {
public:
    void Awake() override;
    // A stat row of the sample player's character, unless the screen around it filled the row.
    void Showcase() override;

    // Hides the row.
    void Reset();
    // The skill's value at the stored level.
    void SetSkillValue(const TableSkillInfo& skill, int32_t level, int32_t displayLevel);
    void SetSkillRate(const TableSkillInfo& skill);
    void SetSkillTurn(const TableSkillInfo& skill);
    void SetSkillTarget(const TableSkillInfo& skill);
    void SetStatValue(STAT_TYPE stat, const UserChar& ch);

private:
    void Bind();
    // Shows the row with these texts and no gain.
    void Show(const std::string& title, const std::string& desc);
    void ShowDescUP(const std::string& text);
    // The skill type's name, as a row title.
    static std::string SkillTitle(const TableSkillInfo& skill);

    Image* m_imgSkill = nullptr;
    Text* m_textTitle = nullptr;
    Text* m_textDesc = nullptr;
    Text* m_textDescUP = nullptr;
    bool m_bBound = false;
    bool m_bFilled = false;
};
