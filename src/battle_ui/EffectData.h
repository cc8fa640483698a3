#pragma once

#include <string>

#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Animator;

// What every effect template carries: its sound and, by its timing, how long it lives. An effect
// of the moment a card is used or applied gives itself back after DestroyTime; a buff effect
// stays on its fighter through "On" and "Idle" until its buff ends and its "Off" has played.
class EffectData : public Component, public IShowcase {
public:
    float DestroyTime = 1.0f;
    CARD_TIMING EffectTimeing = CARD_TIMING::APPLY;
    std::string Sound;
    float SoundDelay = 0.0f;

    // Held still in its fullest pose (a buff effect in its idle), so it can be looked at.
    void Showcase() override;
    // Every time the effect is taken from the pool.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The buff has ended: "Off" plays, then the effect goes back to the pool.
    void RemoveBuff();

    ANI_STATE GetAniState() const { return m_eAniState; }

private:
    Routine PlaySound();
    Routine DestroyAfter(float seconds);

    Animator* m_cAnimator = nullptr;
    ANI_STATE m_eAniState = ANI_STATE::NONE;
    Coroutine m_cSound;
    // Counts enables, so a timer of an earlier use does not give back the effect's next use.
    int m_nUseSerial = 0;
};
