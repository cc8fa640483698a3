#pragma once

#include <cstdint>

#include "platform/anticheat/ObscuredValue.h"

// The local user's numbers that a battle result changes: rating, gold and the win record. The
// rating never drops below 0.
class BattleRecord {
public:
    int32_t GetRating() const { return m_nRating; }
    void SetRating(int32_t nRating) { m_nRating = nRating < 0 ? 0 : nRating; }

    ObscuredLong m_nGold = 0;
    ObscuredLong m_nWin = 0;
    ObscuredLong m_nLose = 0;
    ObscuredLong m_nDraw = 0;
    ObscuredLong m_nWinningStreak = 0;

private:
    ObscuredInt m_nRating = 0;
};
