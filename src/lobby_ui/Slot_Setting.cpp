/*
 * Shows a card with its level in a deck place and animates the place between its resting size and
 * 1.2 times that size. Init comes before SetScaleUp, as it records the resting scale.
 */
#include "lobby_ui/Slot_Setting.h"

#include "account/UserCard.h"
#include "frame/UtilityClass.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenHandle.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextLevel = 26;
constexpr float kScaleUp = 1.2f;
constexpr float kScaleTime = 0.22f;
}  // namespace

void Slot_Setting::Init(int32_t index) {
    BindLevel();
    m_nIndex = index;
    m_bScaleUp = false;
    m_vecScale = rectTransform().localScale;
}

void Slot_Setting::BindLevel() {
    CardBase::Init();
    m_bMiniIcon = false;
    m_textLevel = FindOptional<Text>(gameObject(), "Image/Level");
}

void Slot_Setting::Reset(UserCard* card) {
    BindLevel();
    CardBase::Reset(card);
    if (card != nullptr && m_textLevel != nullptr) {
        m_textLevel->text = UtilityClass::StrFormat("{0} {1}", TableManager::Instance().GetText(kTextLevel),
                                                    card->m_nDisplayLevel());
    }
}

void Slot_Setting::SetScaleUp(bool scaleUp) {
    m_bScaleUp = scaleUp;
    // Stops a scaling still under way, so that two tweens do not drive the same scale. The target
    // comes from the stored scale, not the current one: 1.0 goes to 1.2 and back to 1.0, without
    // adding up.
    TweenManager::Instance().KillTweens(gameObject());
    Tween::ScaleTo(gameObject(), scaleUp ? m_vecScale * kScaleUp : m_vecScale, kScaleTime)
        .SetEase(Ease::OutSine);
}
