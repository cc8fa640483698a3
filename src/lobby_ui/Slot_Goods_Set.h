#pragma once

#include <unordered_map>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Slot_Goods;
struct TableRewardInfo;

// A reward display that shows the variant of the reward's kind: a card ("CardImage"), a
// character ("ChrImage") or anything else ("EtcImage").
class Slot_Goods_Set : public Component, public IShowcase {
public:
    void Awake() override;
    // A card's level-up, unless the screen around it has shown a reward.
    void Showcase() override;
    // Shows the variant for `type` alone and remembers it.
    void Reset(REWARD_TYPE type);
    // The display reacts to taps or not.
    void SetButtonEnable(bool enable);
    void ResetLevelUP(const TableRewardInfo& info);

private:
    void Bind();

    REWARD_TYPE m_eRewardType = REWARD_TYPE::NONE;
    std::unordered_map<REWARD_TYPE, Slot_Goods*, REWARD_TYPE_Comparer, REWARD_TYPE_Comparer> m_dicSlotGoods;
    bool m_bBound = false;
};
