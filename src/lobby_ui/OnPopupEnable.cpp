#include "lobby_ui/OnPopupEnable.h"

#include "frame/SoundManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"

void OnPopupEnable::Awake() {
    m_vecBaseScale = rectTransform().localScale;
}

void OnPopupEnable::OnEnable() {
    GameObject* panel = gameObject();
    const Vector3 base = m_vecBaseScale;
    TweenManager::Instance().KillTweens(panel);
    Tween::ScaleTo(panel, base * 0.6f, 0.001f).SetEase(Ease::OutSine).OnComplete([panel, base] {
        Tween::ScaleTo(panel, base * 1.15f, 0.15f).SetEase(Ease::OutSine).OnComplete([panel, base] {
            Tween::ScaleTo(panel, base, 0.1f);
        });
    });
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
