/*
 * Runs a reward box through idle, open-ready, open and opened. Reset picks the model and returns
 * to idle, OpenBoxAni starts the shaking, and Update moves on each time the model's current
 * animation has ended. Both the normal end and a skip go through Opened, which plays the final
 * state and runs the owner's callback. Reset has to come before OpenBoxAni, because it discards
 * the stored callback.
 */
#include "lobby_ui/RewardBox.h"

#include <utility>

#include "frame/SoundManager.h"
#include "lobby_ui/RewardBoxItem.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"

namespace {
constexpr const char* kAniIdle = "Idle";
constexpr const char* kAniOpenReady = "OpenReady";
constexpr const char* kAniOpen = "Open";
constexpr const char* kAniOpened = "Opened";
constexpr float kSkipFade = 0.3f;
}  // namespace

void RewardBox::Awake() {
    Bind();
}

// Also from Reset: the result screen may fill its box before it was first shown.
void RewardBox::Bind() {
    if (m_bBound) {
        return;
    }
    // Set before the lookups, so a missing model is not searched for again on each Reset.
    m_bBound = true;
    const std::pair<RARITY_TYPE, const char*> models[] = {{RARITY_TYPE::COMMON, "Box_Normal"},
                                                          {RARITY_TYPE::RARE, "Box_Rare"},
                                                          {RARITY_TYPE::EPIC, "Box_Unique"}};
    for (const auto& [rarity, path] : models) {
        if (auto* item = FindChecked<RewardBoxItem>(gameObject(), path)) {
            m_dicRewardBoxItem[rarity] = item;
        }
    }
}

RewardBoxItem* RewardBox::Current() const {
    auto it = m_dicRewardBoxItem.find(m_eRarity);
    // Null when the rarity has no bound model, so each caller checks the result.
    return it != m_dicRewardBoxItem.end() ? it->second : nullptr;
}

void RewardBox::Reset(RARITY_TYPE rarity) {
    Bind();
    // All models are hidden first, so the one from an earlier rarity does not stay visible.
    for (const auto& [model, item] : m_dicRewardBoxItem) {
        item->gameObject()->SetActive(false);
    }
    m_eRarity = rarity;
    m_eAniState = REWARD_BOX_ANI_STATE::IDLE;
    m_actionOpened = nullptr;
    if (RewardBoxItem* item = Current()) {
        item->gameObject()->SetActive(true);
        item->Play(kAniIdle);
    }
}

void RewardBox::OpenBoxAni(std::function<void()> onOpened) {
    m_actionOpened = std::move(onOpened);
    m_eAniState = REWARD_BOX_ANI_STATE::OPEN_READY;
    if (RewardBoxItem* item = Current()) {
        item->Play(kAniOpenReady);
    }
}

void RewardBox::Update() {
    RewardBoxItem* item = Current();
    if (item == nullptr) {
        return;
    }
    // The else-if allows one step per frame, so the burst is started in one Update and checked for
    // its end in a later one.
    if (m_eAniState == REWARD_BOX_ANI_STATE::OPEN_READY && item->IsFinished(kAniOpenReady)) {
        m_eAniState = REWARD_BOX_ANI_STATE::OPEN;
        item->Play(kAniOpen);
        SoundManager::Instance().Play(SOUND_TYPE::UI_BOX_OPEN);
    } else if (m_eAniState == REWARD_BOX_ANI_STATE::OPEN && item->IsFinished(kAniOpen)) {
        Opened();
    }
}

void RewardBox::Opened() {
    // Makes a second arrival harmless: the sound and the callback happen once per opening.
    if (m_eAniState == REWARD_BOX_ANI_STATE::OPENED) {
        return;
    }
    // A box skipped before it burst open still makes the opening sound.
    if (m_eAniState == REWARD_BOX_ANI_STATE::OPEN_READY) {
        SoundManager::Instance().Play(SOUND_TYPE::UI_BOX_OPEN);
    }
    m_eAniState = REWARD_BOX_ANI_STATE::OPENED;
    if (RewardBoxItem* item = Current()) {
        item->Play(kAniOpened);
    }
    SoundManager::Instance().Play(SOUND_TYPE::UI_BOX_OPENED);
    // Taken out first: the callback may close the popup that holds this box.
    std::function<void()> action = std::move(m_actionOpened);
    // A moved-from std::function has an unspecified value, hence the explicit clear. It precedes
    // the call so that a new opening started by the callback keeps its own callback.
    m_actionOpened = nullptr;
    if (action) {
        action();
    }
}

void RewardBox::SkipBoxAni() {
    if (m_eAniState == REWARD_BOX_ANI_STATE::OPENED) {
        return;
    }
    UIManager::Instance().ShowScreenFade(kSkipFade);
    // Called last, since the owner's callback may close the popup around this box.
    Opened();
}
