#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CardSkillInfo;
class GameObject;
class Text;
struct TableLevelUPInfo;

// What the card and the character detail popups have in common, looked up once: the title and
// description, the name with its rarity and type rows, six rows of values, and below them either
// the level-up (the bonus a level adds, the price, the button) or how to get the item.
class UIPopupInfoParts {
public:
    static constexpr size_t kSkillRows = 6;

    void Find(GameObject* root);

    void SetHeader(const std::string& title, const std::string& desc, const std::string& name,
                   const std::string& rarity, const std::string& type);
    // An item the player does not own yet: how to get it, in place of the level-up.
    void ShowGetDesc();
    // The level-up of an owned item: the bonus ("-" at the highest level), the price of `step` ("-"
    // without one) and the button dimmed whenever pressing it would be refused.
    void ShowLevelUp(const std::string& bonus, const TableLevelUPInfo* step, int64_t pieces, bool maxLevel);

    const std::vector<CardSkillInfo*>& GetRows() const { return m_listCardSkillInfo; }

private:
    Text* m_textTitle = nullptr;
    Text* m_textDesc = nullptr;
    Text* m_textName = nullptr;
    Text* m_textRarity1 = nullptr;
    Text* m_textRarity2 = nullptr;
    Text* m_textType1 = nullptr;
    Text* m_textType2 = nullptr;
    std::vector<CardSkillInfo*> m_listCardSkillInfo;
    GameObject* m_goBottomInfo = nullptr;
    Text* m_textBonusTitle = nullptr;
    Text* m_textBonus = nullptr;
    Text* m_textUpgrade = nullptr;
    Text* m_textGold = nullptr;
    GameObject* m_goUpgradeDimmed = nullptr;
    Text* m_textGetDesc = nullptr;
    GameObject* m_goGetDesc = nullptr;
};
