#pragma once

#include <functional>
#include <unordered_map>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "platform/engine/Component.h"

class RewardBoxItem;

// The animated reward box: the model of one rarity waits, shakes, bursts open and stays open,
// then tells its owner. A skip jumps to the opened box behind a flash.
class RewardBox : public Component {
public:
    void Awake() override;
    void Update() override;

    // Shows the model of `rarity` alone, waiting.
    void Reset(RARITY_TYPE rarity);
    // Starts the opening; `onOpened` runs once the box stands open.
    void OpenBoxAni(std::function<void()> onOpened);
    void SkipBoxAni();

    REWARD_BOX_ANI_STATE GetAniState() const { return m_eAniState; }
    RARITY_TYPE GetRarity() const { return m_eRarity; }

private:
    void Bind();
    RewardBoxItem* Current() const;
    void Opened();

    RARITY_TYPE m_eRarity = RARITY_TYPE::COMMON;
    REWARD_BOX_ANI_STATE m_eAniState = REWARD_BOX_ANI_STATE::IDLE;
    std::unordered_map<RARITY_TYPE, RewardBoxItem*, RARITY_TYPE_Comparer, RARITY_TYPE_Comparer>
        m_dicRewardBoxItem;
    std::function<void()> m_actionOpened;
    bool m_bBound = false;
};
