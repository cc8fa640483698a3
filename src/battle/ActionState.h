#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/ActionStateBase.h"
#include "frame/GameEnums.h"

class Player;

// A fighter's action-state machine: which of the nine states it is in and (for attacks and buffs)
// when the card's effect is proposed. Each state it enters is announced, so the screen plays the
// character's clip for it; the machine itself runs on game time alone.
class ActionState {
public:
    void Init(Player* player);
    // Idle again without playing anything (battle load, after the character was bound).
    void Reset() { m_eState = ACTION_STATE::IDLE; }

    ACTION_STATE GetState() const { return m_eState; }
    const ActionStateBase* GetStateObject(ACTION_STATE eState) const;

    void OnUpdate(float fDelta);
    void Play(ACTION_STATE eState, int32_t nSkillValue, int32_t nPacketIndex);

    // The attacks and the buff motion: the states that time a hit and end by themselves.
    static bool IsSkillState(ACTION_STATE eState);
    // The animation state a state plays; empty for none.
    static const std::string& GetStateName(ACTION_STATE eState);

private:
    Player* m_cPlayer = nullptr;
    ACTION_STATE m_eState = ACTION_STATE::NONE;
    std::array<std::unique_ptr<ActionStateBase>, static_cast<size_t>(ACTION_STATE::MAX)> m_dicActionState;
};
