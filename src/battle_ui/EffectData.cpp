/*
 * Runs one pooled effect from the moment it is enabled until it is handed back to ObjectManager.
 * OnEnable starts the sound and then splits by timing: a buff is stepped through its animation
 * states by Update and leaves after RemoveBuff, while other effects leave through the DestroyAfter
 * timer. The use serial ties each timer to the showing that started it.
 */
#include "battle_ui/EffectData.h"

#include "battle/BattleManager.h"
#include "battle_ui/AnimatorPlayed.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "lobby_ui/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

void EffectData::OnEnable() {
    ++m_nUseSerial;
    if (!Sound.empty() && !BattleManager::Instance().GetReJoin()) {
        m_cSound = StartCoroutine(PlaySound());
    }
    if (EffectTimeing == CARD_TIMING::BUFF) {
        m_cAnimator = gameObject()->GetComponentInChildren<Animator>(true);
        m_eAniState = ANI_STATE::ON;
        if (m_cAnimator != nullptr) {
            m_cAnimator->Play(GameDefine::m_strAni_On);
        }
        return;
    }
    m_eAniState = ANI_STATE::NONE;
    // The wait runs on the UI manager, which outlives the effect's own activity.
    UIManager::Instance().StartCoroutine(DestroyAfter(DestroyTime));
}

void EffectData::OnDisable() {
    m_cSound = {};
}

Routine EffectData::PlaySound() {
    co_await NextFrame{};
    if (SoundDelay > 0.0f) {
        co_await WaitForSeconds{SoundDelay};
    }
    SoundManager::Instance().PlayEffectSound(Sound);
}

// The object may be destroyed or reused during the wait, so it is held by a checked reference and
// a serial. A timer started at serial 3 does nothing if the effect has since been enabled again as
// 4; the active check skips one already given back.
Routine EffectData::DestroyAfter(float seconds) {
    const int serial = m_nUseSerial;
    ObjectRef<EffectData> self(this);
    co_await WaitForSeconds{seconds};
    EffectData* effect = self.get();
    if (effect != nullptr && effect->m_nUseSerial == serial && effect->gameObject()->activeSelf()) {
        ObjectManager::Instance().UnLoadEffect(effect->gameObject());
    }
}

void EffectData::Update() {
    if (EffectTimeing != CARD_TIMING::BUFF) {
        return;
    }
    if (m_eAniState == ANI_STATE::ON && AnimatorPlayed(m_cAnimator, GameDefine::m_strAni_On)) {
        m_eAniState = ANI_STATE::IDLE;
        if (m_cAnimator != nullptr) {
            m_cAnimator->Play(GameDefine::m_strAni_Idle);
        }
    } else if (m_eAniState == ANI_STATE::OFF && AnimatorPlayed(m_cAnimator, GameDefine::m_strAni_Off)) {
        // Cleared before the hand-back, so a later update cannot give the effect back twice.
        m_eAniState = ANI_STATE::NONE;
        ObjectManager::Instance().UnLoadEffect(gameObject());
    }
}

void EffectData::RemoveBuff() {
    // An effect that is not shown cannot play its way out.
    if (!gameObject()->activeInHierarchy()) {
        m_eAniState = ANI_STATE::NONE;
        ObjectManager::Instance().UnLoadEffect(gameObject());
        return;
    }
    // Update does the hand-back from this state, so it is set even without an animator.
    m_eAniState = ANI_STATE::OFF;
    if (m_cAnimator != nullptr) {
        m_cAnimator->Play(GameDefine::m_strAni_Off);
    }
}

void EffectData::Showcase() {
    // The give-back already waiting belongs to the showing that is now held.
    ++m_nUseSerial;
    Animator* animator = gameObject()->GetComponentInChildren<Animator>(true);
    if (animator == nullptr) {
        return;
    }
    if (EffectTimeing == CARD_TIMING::BUFF) {
        m_eAniState = ANI_STATE::IDLE;
        animator->Play(GameDefine::m_strAni_Idle);
        return;
    }
    constexpr float kFullestPose = 0.3f;
    // Jumps to 30% of the current state on layer 0; the zero speed then freezes it there.
    animator->Play(animator->currentStateName(), 0, kFullestPose);
    animator->SetSpeed(0.0f);
}
