#pragma once

#include <string>

class GameObject;
class Text;
class UserChar;

// The six stat texts of a character ("Str", "Def", "Spe", "HP", "CP", "Cri" under one "Stat"
// object), as the characters page and the battle page both show them.
class CharStatView {
public:
    // Finds the texts under `stat`.
    void Find(GameObject* stat);
    // Speed with two decimals, the others as they are.
    void Show(const UserChar& ch) const;

    // The collection bonus to attack, "+ {0}".
    static std::string GetAbilityText();

private:
    Text* m_textStr = nullptr;
    Text* m_textDef = nullptr;
    Text* m_textSpe = nullptr;
    Text* m_textHP = nullptr;
    Text* m_textCP = nullptr;
    Text* m_textCri = nullptr;
};
