/*
 * Shows one shop offer and runs the caller's action when the player accepts it. Reset must come
 * before the popup is used, as it fills the content and stores the action. OK uses that action up,
 * while the close button and the back key leave without running it.
 */
#include "lobby_ui/UIPopupBuyShopItem.h"

#include <utility>

#include "account/UserManager.h"
#include "account/UserShop.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 81;
constexpr int kTextFree = 48;
}  // namespace

void UIPopupBuyShopItem::Awake() {
    GameObject* root = gameObject();
    m_textTitle = FindChecked<Text>(root, "TitleBg/TextTitle");
    m_textOK = FindChecked<Text>(root, "BtnOK/Text");
    m_cGoods = FindChecked<Slot_Goods_Set>(root, "GoodsLimit");
    if (m_cGoods != nullptr) {
        m_cGoods->SetButtonEnable(false);
    }
    if (auto* ok = FindChecked<Button>(root, "BtnOK")) {
        ok->onClick.AddListener([this] { OnClickOK(); });
    }
    if (auto* esc = FindChecked<Button>(root, "Esc")) {
        esc->onClick.AddListener([this] { OnClickEsc(); });
    }
}

void UIPopupBuyShopItem::Reset(const UserShop& shop, std::function<void()> onBuy) {
    m_actionBuy = std::move(onBuy);
    const TableManager& tables = TableManager::Instance();
    if (m_textTitle != nullptr) {
        m_textTitle->text = tables.GetText(kTextTitle);
    }
    // An offer without table data counts as free, so the button shows the free text instead of a
    // price.
    const bool free = shop.m_cTableShopInfo == nullptr || shop.m_cTableShopInfo->m_eBuyType == BUY_TYPE::FREE;
    if (m_textOK != nullptr) {
        m_textOK->text = free ? tables.GetText(kTextFree) : UtilityClass::ToString(shop.m_nPrice());
    }
    if (m_cGoods != nullptr) {
        m_cGoods->ResetReward(shop.m_cRewardInfo);
    }
}

void UIPopupBuyShopItem::OnClickOK() {
    // Taken first: the action may open popups, and a second tap must not buy twice.
    std::function<void()> action = std::move(m_actionBuy);
    // A moved-from function has no specified content, so it is emptied explicitly; a second tap
    // then finds no action.
    m_actionBuy = nullptr;
    // The popup closes before the action runs, so what the action opens comes after it.
    OnClickEsc();
    if (action) {
        action();
    }
}

// A daily deal of today, as the shop opens it.
void UIPopupBuyShopItem::Showcase() {
    LobbySample::SignIn();
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::BuyShopItem, this);
    // Takes the first offer priced in gold. It gets no action, so OK only closes the popup; when
    // none is found, the content stays as it was.
    for (auto& [id, shop] : UserManager::Instance().GetUserShopDic()) {
        if (shop.m_cTableShopInfo != nullptr && shop.m_cTableShopInfo->m_eBuyType == BUY_TYPE::GOLD) {
            Reset(shop, nullptr);
            return;
        }
    }
}
