#pragma once

#include <unordered_map>

#include "frame/EnumComparer.h"
#include "frame/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/ui/IShowcase.h"

class Slot_Goods;
class UserShop;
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
    // One reward of a list, on the variant of its type.
    void ResetReward(const TableRewardInfo& info);
    // A daily offer, on the variant of its drawn reward.
    void ResetDaily(UserShop* shop);
    void ResetLevelUP(const TableRewardInfo& info);

    REWARD_TYPE GetRewardType() const { return m_eRewardType; }

    // The variant shown, or nullptr before the first display.
    Slot_Goods* GetSlotGoods() const;

private:
    void Bind();

    REWARD_TYPE m_eRewardType = REWARD_TYPE::NONE;
    std::unordered_map<REWARD_TYPE, Slot_Goods*, REWARD_TYPE_Comparer, REWARD_TYPE_Comparer> m_dicSlotGoods;
    bool m_bBound = false;
};
