/*
 * Animates a button between sizes that are all computed from the scale stored in Awake. Because no
 * target depends on the current, half-animated scale, quick repeated presses cannot make the
 * button drift. Each handler kills the object's running tweens first, so two never pull at the
 * scale together.
 */
#include "lobby_ui/OnClickButton.h"

#include "frame/SoundManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"

void OnClickButton::Awake() {
    m_vecBaseScale = rectTransform().localScale;
}

// A button put away mid-bounce comes back at its own size.
void OnClickButton::OnDisable() {
    TweenManager::Instance().KillTweens(gameObject());
    rectTransform().localScale = m_vecBaseScale;
}

void OnClickButton::OnPointerDown(PointerEventData&) {
    TweenManager::Instance().KillTweens(gameObject());
    Tween::ScaleTo(gameObject(), m_vecBaseScale * MinScale, 0.2f);
}

void OnClickButton::OnPointerUp(PointerEventData&) {
    TweenManager::Instance().KillTweens(gameObject());
    Tween::ScaleTo(gameObject(), m_vecBaseScale, 0.2f);
}

void OnClickButton::OnPointerClick(PointerEventData&) {
    SoundManager::Instance().Play(SOUND_TYPE::UI_BUTTON_OK);
    TweenManager::Instance().KillTweens(gameObject());
    // From a base scale of 1 the default bounce goes to 1.1 and back to 1, in 0.15 seconds
    // overall.
    Tween::Sequence(gameObject())
        .Then(TweenStep::ScaleTo(m_vecBaseScale * MaxScale, 0.1f, Ease::OutSine))
        .Then(TweenStep::ScaleTo(m_vecBaseScale, 0.05f))
        .Start();
}
