#pragma once

#include <cstdint>

#include "frame/GameEnums.h"

class Player;

// One action state of a fighter. Time in the state is game time, so a battle plays the same
// whether its characters are drawn or not.
class ActionStateBase {
public:
    virtual ~ActionStateBase() = default;

    virtual void Init(Player* player) { m_cPlayer = player; }
    virtual void Enter(int32_t nSkillValue, int32_t nPacketIndex);
    virtual void OnUpdate(float fDelta) = 0;
    virtual void Exit() {}

    // The card use being played; -1 when none.
    int32_t GetSkillValue() const { return m_nSkillValue; }

protected:
    // The time of this frame spent in the state.
    void AddFrameTime(float fDelta) { m_fTime += fDelta; }
    // Attacks and buff actions: the proposal at the character's hit time, back to idle at its
    // total time for `eState`. The battle goes on when the outcome is applied, not here.
    void OnUpdateSkillAction(ACTION_STATE eState);

    Player* m_cPlayer = nullptr;
    bool m_bEvent = false;
    float m_fTime = 0.0f;
    int32_t m_nSkillValue = -1;
    int32_t m_NPacketIndex = -1;
};
