/*
 * Pops a text in with a scale tween, waits on a coroutine, then shrinks the box and gives the
 * widget back to the pool. ShowMessage may be called again while a message is up: it restarts both
 * the tween and the timer. HideTimer uses the time ShowMessage stored just before starting it.
 */
#include "lobby_ui/UIMessage.h"

#include "frame/ObjectManager.h"
#include "frame/SoundManager.h"
#include "lobby_ui/UIManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

void UIMessage::Awake() {
    m_goMessage = FindChecked(gameObject(), "Message");
    m_textMessage = FindChecked<Text>(gameObject(), "Message/Text");
    // Taken before the tweens run, as they change this scale and are all measured from the
    // original.
    if (m_goMessage != nullptr) {
        m_vecBaseScale = m_goMessage->rectTransform().localScale;
    }
}

void UIMessage::ShowMessage(const std::string& text, float seconds) {
    SoundManager::Instance().Play(SOUND_TYPE::UI_POPUP_ENABLE);
    m_fMessageTime = seconds;
    gameObject()->SetActive(true);
    if (m_textMessage != nullptr) {
        m_textMessage->text = text;
    }
    if (m_goMessage != nullptr) {
        TweenManager::Instance().KillTweens(m_goMessage);
        Tween::Sequence(m_goMessage)
            .Then(TweenStep::ScaleTo(m_vecBaseScale * 1.2f, 0.1f, Ease::OutSine))
            .Then(TweenStep::ScaleTo(m_vecBaseScale, 0.05f))
            .Start();
    }
    // The timer runs on UIManager so that it goes on across screen changes.
    UIManager& manager = UIManager::Instance();
    // An old timer left running would hide the new message too early.
    if (m_cHideTimer) {
        manager.StopCoroutine(m_cHideTimer);
    }
    m_cHideTimer = manager.StartCoroutine(HideTimer());
}

Routine UIMessage::HideTimer() {
    // The pool may destroy the widget while the timer waits.
    ObjectRef<UIMessage> self(this);
    co_await WaitForSeconds(m_fMessageTime);
    if (!self) {
        co_return;
    }
    if (m_goMessage != nullptr) {
        TweenManager::Instance().KillTweens(m_goMessage);
        Tween::ScaleTo(m_goMessage, m_vecBaseScale * 0.5f, 0.1f);
    }
    co_await WaitForSeconds(0.1f);
    if (!self) {
        co_return;
    }
    // Cleared before the widget goes back, so its next use does not stop a timer that has ended.
    m_cHideTimer = Coroutine{};
    ObjectManager::Instance().UnLoadUI(gameObject());
}

void UIMessage::Showcase() {
    ShowMessage(TableManager::Instance().GetTip(), 60.0f);
}
