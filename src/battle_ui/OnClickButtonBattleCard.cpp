/*
 * Animates a card slot's scale on touch. Every target is worked out from the scale stored by
 * Awake, not the current one, so quick repeated presses cannot add up.
 */
#include "battle_ui/OnClickButtonBattleCard.h"

#include "frame/SoundManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"

void OnClickButtonBattleCard::Awake() {
    m_vOriginScale = rectTransform().localScale;
}

void OnClickButtonBattleCard::OnDisable() {
    // Killed before the reset, or a running tween could change the scale again.
    TweenManager::Instance().KillTweens(gameObject());
    rectTransform().localScale = m_vOriginScale;
}

void OnClickButtonBattleCard::OnPointerDown(PointerEventData&) {
    TweenManager::Instance().KillTweens(gameObject());
    // Up to 1.1 times in 0.1 s, then back in 0.05 s, even if still held.
    Tween::Sequence(gameObject())
        .Then(TweenStep::ScaleTo(m_vOriginScale * 1.1f, 0.1f, Ease::OutSine))
        .Then(TweenStep::ScaleTo(m_vOriginScale, 0.05f))
        .Start();
}

void OnClickButtonBattleCard::OnPointerUp(PointerEventData&) {
    TweenManager::Instance().KillTweens(gameObject());
    Tween::ScaleTo(gameObject(), m_vOriginScale, 0.2f);
}

void OnClickButtonBattleCard::OnPointerClick(PointerEventData&) {
    SoundManager::Instance().Play(SOUND_TYPE::UI_BUTTON_OK);
}
