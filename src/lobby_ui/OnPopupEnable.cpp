#include "lobby_ui/OnPopupEnable.h"

#include "frame/SoundManager.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"

void OnPopupEnable::Awake() {
    m_vecBaseScale = rectTransform().localScale;
}

void OnPopupEnable::OnEnable() {
    GameObject* panel = gameObject();
    const Vector3 base = m_vecBaseScale;
    TweenManager::Instance().KillTweens(panel);
    // The small size is written now, so the first frame the popup is drawn in shows it small.
    Tween::Sequence(panel)
        .Set(TweenStep::ScaleTo(base * 0.6f, 0))
        .Then(TweenStep::ScaleTo(base * 1.15f, 0.15f, Ease::OutSine))
        .Then(TweenStep::ScaleTo(base, 0.1f))
        .Start();
    StartCoroutine(PlaySound());
}

// A popup closed mid-entrance is at its own size when it is shown again.
void OnPopupEnable::OnDisable() {
    TweenManager::Instance().KillTweens(gameObject());
    rectTransform().localScale = m_vecBaseScale;
}

Routine OnPopupEnable::PlaySound() {
    co_await NextFrame{};
    co_await NextFrame{};
    SoundManager::Instance().Play(SOUND_TYPE::UI_POPUP_ENABLE);
}
