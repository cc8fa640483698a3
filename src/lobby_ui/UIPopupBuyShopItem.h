#pragma once

#include <functional>

#include "lobby_ui/UIPopupBase.h"
#include "platform/ui/IShowcase.h"

class Slot_Goods_Set;
class Text;
class UserShop;

// Asks before a daily offer is bought: the offer's content and its price on the OK button.
class UIPopupBuyShopItem : public UIPopupBase, public IShowcase {
public:
    void Awake() override;
    void Showcase() override;
    // `onBuy` runs when OK is pressed, before the popup closes.
    void Reset(const UserShop& shop, std::function<void()> onBuy);

private:
    void OnClickOK();

    Text* m_textTitle = nullptr;
    Text* m_textOK = nullptr;
    Slot_Goods_Set* m_cGoods = nullptr;
    std::function<void()> m_actionBuy;
};
