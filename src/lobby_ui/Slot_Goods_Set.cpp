/*
 * Picks one of three Slot_Goods children for a reward type, makes it the visible one and leaves
 * the filling to it. Each display call goes through Reset, which binds the children, hides them
 * and records the chosen type; GetSlotGoods then looks that type up in the same map. A tap on the
 * set's own button goes to the child chosen at that moment, so it has no effect before the first
 * display.
 */
#include "lobby_ui/Slot_Goods_Set.h"

#include "account/UserShop.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/OnClickButton.h"
#include "lobby_ui/Slot_Goods.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "tables/TableRewardInfo.h"

void Slot_Goods_Set::Awake() {
    Bind();
    if (auto* button = gameObject()->GetComponent<Button>()) {
        button->onClick.AddListener([this] {
            if (Slot_Goods* goods = GetSlotGoods()) {
                goods->OnClickGoods();
            }
        });
    }
}

// Also from every display: it may be filled before it was first shown.
void Slot_Goods_Set::Bind() {
    // The flag goes up before the lookup, so the children are searched once even if one is
    // missing; a missing one gets no map entry.
    if (m_bBound) {
        return;
    }
    m_bBound = true;
    const std::pair<REWARD_TYPE, const char*> variants[] = {{REWARD_TYPE::CARD_PUZZLE_ID, "CardImage"},
                                                            {REWARD_TYPE::CHAR_PUZZLE_ID, "ChrImage"},
                                                            {REWARD_TYPE::GOLD, "EtcImage"}};
    for (const auto& [type, path] : variants) {
        if (auto* goods = FindChecked<Slot_Goods>(gameObject(), path)) {
            m_dicSlotGoods[type] = goods;
        }
    }
}

void Slot_Goods_Set::Reset(REWARD_TYPE type) {
    Bind();
    for (const auto& [variant, goods] : m_dicSlotGoods) {
        goods->gameObject()->SetActive(false);
    }
    // Puzzle pieces keep their own type and everything else is stored as GOLD: CARD_PUZZLE_ID
    // stays CARD_PUZZLE_ID, while NONE would become GOLD.
    const bool piece = type == REWARD_TYPE::CHAR_PUZZLE_ID || type == REWARD_TYPE::CARD_PUZZLE_ID;
    m_eRewardType = piece ? type : REWARD_TYPE::GOLD;
    if (auto it = m_dicSlotGoods.find(m_eRewardType); it != m_dicSlotGoods.end()) {
        it->second->gameObject()->SetActive(true);
    }
}

void Slot_Goods_Set::SetButtonEnable(bool enable) {
    if (auto* effect = gameObject()->GetComponent<OnClickButton>()) {
        effect->SetEnabled(enable);
    }
    if (auto* button = gameObject()->GetComponent<Button>()) {
        button->SetEnabled(enable);
    }
}

Slot_Goods* Slot_Goods_Set::GetSlotGoods() const {
    auto it = m_dicSlotGoods.find(m_eRewardType);
    return it != m_dicSlotGoods.end() ? it->second : nullptr;
}

void Slot_Goods_Set::ResetReward(const TableRewardInfo& info) {
    Reset(info.m_eRewardType);
    if (Slot_Goods* goods = GetSlotGoods()) {
        goods->ResetLimit(info);
    }
}

void Slot_Goods_Set::ResetDaily(UserShop* shop) {
    if (shop == nullptr) {
        return;
    }
    Reset(shop->m_cRewardInfo.m_eRewardType);
    if (Slot_Goods* goods = GetSlotGoods()) {
        goods->ResetDaily(shop);
    }
}

void Slot_Goods_Set::ResetLevelUP(const TableRewardInfo& info) {
    Reset(info.m_eRewardType);
    if (Slot_Goods* goods = GetSlotGoods()) {
        goods->ResetLevelUP(info);
    }
}

void Slot_Goods_Set::Showcase() {
    // Reset stores a piece type or GOLD but not NONE, so NONE here means that nothing was
    // displayed yet.
    if (m_eRewardType != REWARD_TYPE::NONE) {
        return;
    }
    ResetLevelUP(LobbySample::LevelUpReward());
}
