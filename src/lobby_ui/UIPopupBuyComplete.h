#pragma once

#include <vector>

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"
#include "tables/TableRewardInfo.h"

class GameObject;
class ScrollRect;
class Slot_Goods_Set;
class Text;

// What a purchase gave: with the reveal, each character or card piece reward is shown alone, one
// after the other behind a flash, and then every reward together in the summary.
class UIPopupBuyComplete : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;
    // Rewards of amount 0 give nothing and are left out.
    void Reset(const std::vector<TableRewardInfo>& listReward, bool bReveal);
    // Closes only from the summary; during the reveal the key does nothing.
    bool KeyDownEsc() override;

    bool IsSummaryShown() const;
    const std::vector<TableRewardInfo>& GetRewards() const { return m_listRewardInfo; }
    // The summary's entries shown, in reward order.
    std::vector<Slot_Goods_Set*> GetShownEntries() const;

private:
    void RevealNext();
    void ShowSummary();
    void OnClickClose();

    GameObject* m_goResult = nullptr;
    GameObject* m_goItem = nullptr;
    Text* m_textTitle = nullptr;
    Text* m_textItemOK = nullptr;
    Text* m_textResultOK = nullptr;
    int32_t m_nRevealIndex = 0;
    std::vector<TableRewardInfo> m_listRewardInfo;
    ScrollRect* m_cScrollView = nullptr;
    std::vector<Slot_Goods_Set*> m_listGoodsResult;
    GameObject* m_goGoodsTemplate = nullptr;
    Slot_Goods_Set* m_cGoodsItem = nullptr;
};
