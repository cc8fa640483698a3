#pragma once

#include <cstdint>

#include "frame/GameDefine.h"
#include "platform/anticheat/ObscuredValue.h"

// One card place of a fighter's deck, shop or inventory.
class BattleCardInfo {
public:
    ObscuredInt m_nCardID = GameDefine::m_nID_NONE;  // m_nID_NONE marks an empty place
    ObscuredInt m_nLevel = 1;
    ObscuredInt m_nGrade = 1;  // 1 to 3: how many copies were merged

    void Reset();
    bool IsEmpty() const { return m_nCardID == GameDefine::m_nID_NONE; }
    // The skill set of the card at its grade.
    int32_t GetSkillID() const { return m_nCardID * 10 + m_nGrade; }
};
