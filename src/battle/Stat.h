#pragma once

#include <array>
#include <vector>

#include "frame/GameEnums.h"
#include "platform/anticheat/ObscuredValue.h"

class TableManager;

// A fighter's numbers: the six stats, the speed gauge, current HP and the shield. Plain stores;
// the rules that change them live with the fighter.
class Stat {
public:
    // The stats of a character at a level, plus the collection bonus (attack, speed, defence, HP)
    // where the list has an entry; gauge 0, full HP, no shield.
    void Reset(const TableManager& tables, int32_t nCharID, int32_t nLevel,
               const std::vector<float>& listStatCollection);

    void SetStat(STAT_TYPE eType, float fValue);
    float GetStat(STAT_TYPE eType) const;
    void SetSpeedGauge(float fValue) { m_fSpeedGauge = fValue; }
    float GetSpeedGauge() const { return m_fSpeedGauge; }
    void SetHPCur(float fValue) { m_fHPCur = fValue; }
    float GetHPCur() const { return m_fHPCur; }
    void SetShield(float fValue) { m_fShield = fValue; }
    float GetShield() const { return m_fShield; }

private:
    std::array<ObscuredFloat, static_cast<size_t>(STAT_TYPE::MAX)> m_dicStat;
    ObscuredFloat m_fSpeedGauge;
    ObscuredFloat m_fHPCur;
    ObscuredFloat m_fShield;
};
