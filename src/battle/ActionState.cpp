/*
 * Keeps one state object per action state and passes control between them. Init builds the objects
 * and must run before Play or OnUpdate. Play leaves the old state, enters the new one and
 * announces it, while OnUpdate hands the frame time to the current state. A timed state ends by
 * asking its player for idle, and that request may turn into a stun.
 */
#include "battle/ActionState.h"

#include "battle/ActionStateBuff.h"
#include "battle/ActionStateDamage.h"
#include "battle/ActionStateIdle.h"
#include "battle/ActionStateLose.h"
#include "battle/ActionStateSkill1.h"
#include "battle/ActionStateSkill2.h"
#include "battle/ActionStateSkill3.h"
#include "battle/ActionStateStun.h"
#include "battle/ActionStateWin.h"
#include "battle/BattleCore.h"
#include "battle/Player.h"
#include "frame/GameDefine.h"

namespace {

// The enum value is the array index. MAX lies one past the end, so callers sort out NONE and MAX
// first.
size_t Slot(ACTION_STATE eState) {
    return static_cast<size_t>(ToInt(eState));
}

}  // namespace

// Starts in idle without calling Enter or announcing anything.
void ActionState::Init(Player* player) {
    m_cPlayer = player;
    m_eState = ACTION_STATE::IDLE;
    m_dicActionState[Slot(ACTION_STATE::IDLE)] = std::make_unique<ActionStateIdle>();
    m_dicActionState[Slot(ACTION_STATE::DAMAGE)] = std::make_unique<ActionStateDamage>();
    m_dicActionState[Slot(ACTION_STATE::STUN)] = std::make_unique<ActionStateStun>();
    m_dicActionState[Slot(ACTION_STATE::WIN)] = std::make_unique<ActionStateWin>();
    m_dicActionState[Slot(ACTION_STATE::LOSE)] = std::make_unique<ActionStateLose>();
    m_dicActionState[Slot(ACTION_STATE::SKILL1)] = std::make_unique<ActionStateSkill1>();
    m_dicActionState[Slot(ACTION_STATE::SKILL2)] = std::make_unique<ActionStateSkill2>();
    m_dicActionState[Slot(ACTION_STATE::SKILL3)] = std::make_unique<ActionStateSkill3>();
    m_dicActionState[Slot(ACTION_STATE::BUFF)] = std::make_unique<ActionStateBuff>();
    // Dereferences each slot, so a value added to the enum below MAX needs its own object above.
    for (auto& state : m_dicActionState) {
        state->Init(player);
    }
}

// Null for NONE and MAX, so callers must check the result.
const ActionStateBase* ActionState::GetStateObject(ACTION_STATE eState) const {
    if (eState == ACTION_STATE::NONE || eState == ACTION_STATE::MAX) {
        return nullptr;
    }
    return m_dicActionState[Slot(eState)].get();
}

void ActionState::OnUpdate(float fDelta) {
    if (ActionStateBase* state =
            m_eState == ACTION_STATE::NONE ? nullptr : m_dicActionState[Slot(m_eState)].get()) {
        state->OnUpdate(fDelta);
    }
}

// A request that is turned down leaves the running state untouched: no Exit, no Enter and no
// event.
void ActionState::Play(ACTION_STATE eState, int32_t nSkillValue, int32_t nPacketIndex) {
    if (eState == ACTION_STATE::NONE || eState == ACTION_STATE::MAX) {
        return;
    }
    // An attacking fighter does not flinch.
    if (eState == ACTION_STATE::DAMAGE && IsSkillState(m_eState)) {
        return;
    }
    // A fighter whose motion ends while the stun still lasts goes to the stun state instead of
    // standing ready.
    if (eState == ACTION_STATE::IDLE && m_cPlayer->IsStun()) {
        eState = ACTION_STATE::STUN;
    }
    // Playing the current state again also passes through Exit and Enter, which restarts its time.
    if (m_eState != ACTION_STATE::NONE) {
        m_dicActionState[Slot(m_eState)]->Exit();
    }
    m_eState = eState;
    m_dicActionState[Slot(eState)]->Enter(nSkillValue, nPacketIndex);
    // Comes last, so a listener finds the new state already entered. It is told the state actually
    // played, which is STUN when idle was replaced above.
    m_cPlayer->GetCore().Events().OnActionPlayed(*m_cPlayer, eState);
}

bool ActionState::IsSkillState(ACTION_STATE eState) {
    return eState == ACTION_STATE::SKILL1 || eState == ACTION_STATE::SKILL2 ||
           eState == ACTION_STATE::SKILL3 || eState == ACTION_STATE::BUFF;
}

const std::string& ActionState::GetStateName(ACTION_STATE eState) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    switch (eState) {
        case ACTION_STATE::IDLE:
            return GameDefine::m_strAni_Idle;
        case ACTION_STATE::DAMAGE:
            return GameDefine::m_strAniDamage;
        case ACTION_STATE::STUN:
            return GameDefine::m_strAniStun;
        case ACTION_STATE::WIN:
            return GameDefine::m_strAniWin;
        case ACTION_STATE::LOSE:
            return GameDefine::m_strAniLose;
        case ACTION_STATE::SKILL1:
            return GameDefine::m_strAniSkill1;
        case ACTION_STATE::SKILL2:
            return GameDefine::m_strAniSkill2;
        case ACTION_STATE::SKILL3:
            return GameDefine::m_strAniSkill3;
        case ACTION_STATE::BUFF:
            return GameDefine::m_strAniBuff;
        default:
            return none;
    }
}
