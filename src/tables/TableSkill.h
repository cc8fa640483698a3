#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/GameEnums.h"
#include "tables/TableSkillInfo.h"

class TableFile;

// The skills: a card's effects at grade g have id card id × 10 + g, a character's passive skill
// id character id + 10.
class TableSkill {
public:
    void Init(const TableFile& file);
    void Destroy();

    const std::vector<TableSkillInfo>* GetSkillList(int32_t cardID, int32_t grade) const;
    const std::vector<TableSkillInfo>* GetPassiveSkillList(int32_t skillID) const;
    // The first row of the skill with that type.
    const TableSkillInfo* GetSkillInfo(int32_t skillID, SKILL_TYPE type) const;
    // The position of that row within its skill; 0 when there is none.
    int32_t GetSkillIndex(int32_t skillID, SKILL_TYPE type) const;
    std::string Summary() const;

private:
    const std::vector<TableSkillInfo>* Find(int32_t skillID) const;
    // Position of the first row of that type; -1 when there is none.
    static int32_t IndexOf(const std::vector<TableSkillInfo>& list, SKILL_TYPE type);

    std::unordered_map<int32_t, std::vector<TableSkillInfo>> m_dicSkill;
};
