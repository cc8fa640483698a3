/*
 * Runs a rewarded advertisement screen from the RewardedAdShowing given to Open, whose callbacks
 * supply the remaining time and take the outcome. Update rotates the message lines and refreshes
 * the countdown while secondsLeft is set. A showing ends through OnClickClose, which calls close,
 * or through OnDisable, which calls abandon; both clear m_showing, so one ending does not report
 * the other as well. The scales recorded in Awake are the base of the tweens that Open and the
 * later updates start.
 */
#include "lobby_ui/UIRewardedAD.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/TweenSequence.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/services/RewardedAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextBadge = 160;
constexpr int kTextTitle = 161;
constexpr int kTextLines[] = {162, 163, 164};
constexpr int kTextCountdown = 165;
constexpr int kTextRewardReady = 166;
}  // namespace

void UIRewardedAD::Awake() {
    GameObject* root = gameObject();
    m_textBadge = FindChecked<Text>(root, "Badge/Text");
    m_textTitle = FindChecked<Text>(root, "Title");
    m_goArt = FindChecked(root, "Art");
    m_goMessage = FindChecked(root, "Message");
    m_textMessage = FindChecked<Text>(root, "Message/Text");
    m_imgRing = FindChecked<Image>(root, "Reward/Ring");
    m_textCountdown = FindChecked<Text>(root, "Reward/Ring/Text");
    m_goReady = FindChecked(root, "Reward/Ring/Ready");
    m_textReward = FindChecked<Text>(root, "Reward/Text");
    m_btnClose = FindChecked<Button>(root, "BtnClose");
    // The authored scales are recorded before any tween changes them; reading them later could
    // pick up a scale in mid-animation and make it the new base.
    if (m_goArt != nullptr) {
        m_vecArtScale = m_goArt->rectTransform().localScale;
    }
    if (m_goMessage != nullptr) {
        m_vecMessageScale = m_goMessage->rectTransform().localScale;
    }
    m_goCloseImage = FindChecked(root, "BtnClose/Image");
    if (m_goCloseImage != nullptr) {
        m_vecCloseScale = m_goCloseImage->rectTransform().localScale;
    }
    if (m_btnClose != nullptr) {
        m_btnClose->onClick.AddListener([this] { OnClickClose(); });
    }
}

void UIRewardedAD::Open(RewardedAdShowing showing) {
    // Stored before anything is drawn, because ShowCountdown at the end of Open already reads it.
    m_showing = std::move(showing);
    gameObject()->SetActive(true);
    UIManager::Instance().SetADParent(gameObject());
    const TableManager& tables = TableManager::Instance();
    if (m_textBadge != nullptr) {
        m_textBadge->text = tables.GetText(kTextBadge);
    }
    if (m_textTitle != nullptr) {
        m_textTitle->text = tables.GetText(kTextTitle);
    }
    if (m_goArt != nullptr) {
        // The art breathes for as long as the advertisement is up.
        TweenManager::Instance().KillTweens(m_goArt);
        m_goArt->rectTransform().localScale = m_vecArtScale;
        Tween::ScaleTo(m_goArt, m_vecArtScale * 1.08f, 0.6f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, Tween::LoopType::Yoyo)
            .SetRealTime();
    }
    // The ready pulse of an earlier showing may have left the face enlarged, so it starts again at
    // its base size.
    if (m_goCloseImage != nullptr) {
        TweenManager::Instance().KillTweens(m_goCloseImage);
        m_goCloseImage->rectTransform().localScale = m_vecCloseScale;
    }
    // Differs from any count of 0 or more, so the first ShowCountdown writes the texts even when
    // no time is left.
    m_nSecondsShown = -1;
    ShowLine(0);
    ShowCountdown();
}

void UIRewardedAD::Update() {
    // Without secondsLeft no showing is running, as before Open or after an ending, and the screen
    // stands still.
    if (!m_showing.secondsLeft) {
        return;
    }
    m_fLineTime += Time::unscaledDeltaTime();
    if (m_fLineTime >= kMessageSeconds) {
        ShowLine((m_nLine + 1) % static_cast<int>(std::size(kTextLines)));
    }
    ShowCountdown();
}

void UIRewardedAD::ShowLine(int index) {
    m_nLine = index;
    // Each line gets its full time from here, whether Open or Update brought it in.
    m_fLineTime = 0.0f;
    if (m_textMessage != nullptr) {
        m_textMessage->text = TableManager::Instance().GetText(kTextLines[index]);
    }
    if (m_goMessage != nullptr) {
        // A pop still running would compete with the new one for the same scale. The new one
        // starts at 0.7 of the base, overshoots to 1.08 in 0.15 seconds and settles in another
        // 0.1.
        TweenManager::Instance().KillTweens(m_goMessage);
        Tween::Sequence(m_goMessage)
            .Set(TweenStep::ScaleTo(m_vecMessageScale * 0.7f, 0.0f))
            .Then(TweenStep::ScaleTo(m_vecMessageScale * 1.08f, 0.15f, Ease::OutSine))
            .Then(TweenStep::ScaleTo(m_vecMessageScale, 0.1f))
            .Start();
    }
}

void UIRewardedAD::ShowCountdown() {
    // The lower bound keeps the division below from dividing by zero when the showing has no
    // length.
    const float seconds = std::max(m_showing.seconds, 0.001f);
    const float left = m_showing.secondsLeft ? m_showing.secondsLeft() : 0.0f;
    if (m_imgRing != nullptr) {
        // The ring fills as time passes: with 4 of 10 seconds left it stands at 0.6.
        m_imgRing->SetFillAmount(1.0f - left / seconds);
    }
    // The texts change with the whole seconds only.
    const int wholeLeft = static_cast<int>(std::ceil(left));
    // Rounding up makes 4.2 seconds show as 5 and 0.3 as 1, so the reward is not announced before
    // the time has fully run out. The ring above still moves on every call.
    if (wholeLeft == m_nSecondsShown) {
        return;
    }
    m_nSecondsShown = wholeLeft;
    const bool ready = wholeLeft <= 0;
    if (m_textCountdown != nullptr) {
        m_textCountdown->gameObject()->SetActive(!ready);
        m_textCountdown->text = UtilityClass::StrFormat("{0}", wholeLeft);
    }
    if (m_goReady != nullptr) {
        m_goReady->SetActive(ready);
    }
    if (m_textReward != nullptr) {
        const TableManager& tables = TableManager::Instance();
        m_textReward->text = ready ? tables.GetText(kTextRewardReady)
                                   : UtilityClass::StrFormat(tables.GetText(kTextCountdown), wholeLeft);
    }
    // While the count stays at 0, the early return above keeps a second pulse from being started
    // on top of this one.
    if (ready && m_goCloseImage != nullptr) {
        // Points the player to where the reward is collected; the face pulses, the button keeps
        // its own press feel.
        Tween::ScaleTo(m_goCloseImage, m_vecCloseScale * 1.15f, 0.4f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, Tween::LoopType::Yoyo)
            .SetRealTime();
    }
}

void UIRewardedAD::OnClickClose() {
    // Taken first: a second press in the same frame, or the back key with it, closes nothing more.
    std::function<void()> close = std::exchange(m_showing.close, nullptr);
    // Clearing the rest drops abandon too, before the unload, so an OnDisable that follows from it
    // has nothing to report. The close callback runs last, from the local copy, when the screen
    // has been put away.
    m_showing = RewardedAdShowing{};
    ObjectManager::Instance().UnLoadUI(gameObject());
    if (close) {
        close();
    }
}

void UIRewardedAD::OnDisable() {
    // The art and close-face tweens loop without end and would otherwise go on after the screen is
    // disabled.
    for (GameObject* animated : {m_goArt, m_goMessage, m_goCloseImage}) {
        if (animated != nullptr) {
            TweenManager::Instance().KillTweens(animated);
        }
    }
    // Still set only if the showing was not ended by the close button; it is moved out before
    // m_showing is cleared, so it is called once.
    std::function<void()> abandon = std::exchange(m_showing.abandon, nullptr);
    m_showing = RewardedAdShowing{};
    if (abandon) {
        abandon();
    }
}

void UIRewardedAD::Showcase() {
    // The start time is captured by value, so the countdown needs nothing from this object.
    // Neither close nor abandon is set, and both endings skip an empty callback.
    const float shownAt = Time::unscaledTime();
    RewardedAdShowing showing;
    showing.seconds = RewardedAd::kCountdownSeconds;
    showing.secondsLeft = [shownAt] {
        return std::max(0.0f, RewardedAd::kCountdownSeconds - (Time::unscaledTime() - shownAt));
    };
    Open(std::move(showing));
}
