/*
 * Turns a card place back into an empty one.
 */
#include "battle/BattleCardInfo.h"

void BattleCardInfo::Reset() {
    m_nCardID = GameDefine::m_nID_NONE;
    m_nLevel = 1;
    m_nGrade = 1;
}
