/*
 * Counts the flinch time and asks for idle after kLength.
 */
#include "battle/ActionStateDamage.h"

#include "battle/Player.h"

void ActionStateDamage::OnUpdate(float fDelta) {
    AddFrameTime(fDelta);
    if (m_fTime >= kLength) {
        m_cPlayer->PlayAction(ACTION_STATE::IDLE, -1, -1);
    }
}
