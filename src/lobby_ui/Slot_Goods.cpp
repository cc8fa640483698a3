/*
 * Draws one shop offer, product or reward and carries a tap through to the purchase. Each Reset
 * method first returns the slot to a common base state, then fills in its own picture, price and
 * amount; the daily offers and products also store what a tap will buy. OnClickGoods picks the
 * popup by product type, and the confirmed purchase runs as a coroutine that waits for the host.
 * Offers can be renewed and slots can disappear during such waits, so the code compares the
 * renewal count and reaches the slot through an ObjectRef.
 */
#include "lobby_ui/Slot_Goods.h"

#include <algorithm>
#include <string>
#include <utility>

#include "account/DBManager.h"
#include "account/UserManager.h"
#include "account/UserShop.h"
#include "frame/AtlasManager.h"
#include "frame/EnumInfo.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/RewardBox.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIParts.h"
#include "lobby_ui/UIPopupBuyShopItem.h"
#include "lobby_ui/UIPopupRewardBox.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableRewardInfo.h"
#include "tables/TableShopInfo.h"

namespace {
// Rarity names run from common (7) to legend (10).
constexpr int kTextRarityCommon = 7;
constexpr int kTextCrystal = 36;
constexpr int kTextGold = 37;
constexpr int kTextFree = 48;
constexpr int kTextPurchased = 75;
constexpr int kTextBuyGoldPack = 43;
constexpr int kTextNoCrystal = 49;
constexpr int kTextNoGold = 50;
constexpr int kTextRenewed = 79;
constexpr int kTextBoughtToday = 80;

void ShowRefusal(int textID) {
    UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(textID), nullptr);
}

void SetSprite(Image* image, const Sprite* sprite) {
    if (image != nullptr) {
        image->sprite = sprite;
    }
}

const Sprite* LobbySprite(const std::string& name) {
    return AtlasManager::Instance().GetSprite(ATLAS_TYPE::Lobby, name);
}

// Pieces of a named character or card count by that item's rarity.
RARITY_TYPE PieceRarity(const TableRewardInfo& info) {
    const TableManager& tables = TableManager::Instance();
    if (info.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID) {
        const TableCharInfo* ch = tables.GetChar(info.m_nValue);
        // An id without a table row counts as common, so the caller still gets an icon.
        return ch != nullptr ? ch->m_eRarity : RARITY_TYPE::COMMON;
    }
    if (info.m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID) {
        const TableCardInfo* card = tables.GetCard(info.m_nValue);
        return card != nullptr ? card->m_eRarity : RARITY_TYPE::COMMON;
    }
    // For the rarity rewards the value is the rarity's own number, not an item id. The cast checks
    // nothing, so gold or crystal amounts must not come here; AmountIcon sorts them out first.
    return static_cast<RARITY_TYPE>(info.m_nValue);
}

bool IsPiece(REWARD_TYPE type) {
    return type == REWARD_TYPE::CHAR_PUZZLE_ID || type == REWARD_TYPE::CARD_PUZZLE_ID;
}

// The small icon beside an amount: the piece of the rarity, a coin or a crystal.
std::string AmountIcon(const TableRewardInfo& info) {
    switch (info.m_eRewardType) {
        case REWARD_TYPE::GOLD:
            return GameDefine::m_strIconGold;
        case REWARD_TYPE::CRYSTAL:
            return GameDefine::m_strIconCrystal;
        default:
            return UtilityClass::GetStringPuzzleIcon(PieceRarity(info));
    }
}
}  // namespace

void Slot_Goods::Awake() {
    Bind();
    if (auto* button = gameObject()->GetComponent<Button>()) {
        button->onClick.AddListener([this] { OnClickGoods(); });
    }
}

// Also from every display: a goods picture may be filled before it was first shown.
void Slot_Goods::Bind() {
    if (m_bBound) {
        return;
    }
    // Set before the lookups, so they run once even when parts are missing; those pointers then
    // stay null.
    m_bBound = true;
    GameObject* root = gameObject();
    m_textName = FindOptional<Text>(root, "Image/TextName");
    m_imgCardType = FindOptional<Image>(root, "Image/CardType");
    m_imgEdge = FindOptional<Image>(root, "Image/Edge");
    m_imgIcon = FindOptional<Image>(root, "Image/Icon");
    m_imgBottom = FindOptional<Image>(root, "Image/bgBottom");
    // Templates name the amount row either "Puzzle" or "Count". The choice is made once, and the
    // icon and number are then looked up under the same row.
    const std::string count = root->Find("Image/Puzzle") != nullptr ? "Image/Puzzle" : "Image/Count";
    m_goCount = root->Find(count);
    m_imgCountIcon = FindOptional<Image>(root, count + "/Icon");
    m_textCount = FindOptional<Text>(root, count + "/TextNum");
    m_goPrice = root->Find("Image/Price");
    m_imgPriceIcon = FindOptional<Image>(root, "Image/Price/Icon");
    m_textPrice = FindOptional<Text>(root, "Image/Price/Text");
    m_textDimmed = FindOptional<Text>(root, "Image/Dimmed/Text");
    m_imgDimmed = FindOptional<Image>(root, "Image/Dimmed");
    m_imgNoti = FindOptional<Image>(root, "Image/ImgNoti");
}

// Common start of all displays, so a slot used again keeps no dimming, mark or amount row from its
// last content. Clearing both pointers makes a tap do nothing until a display stores a product.
// Sprites and texts are not cleared here.
void Slot_Goods::ResetBase() {
    Bind();
    m_cTableShopInfo = nullptr;
    m_cUserShop = nullptr;
    UIParts::Show(m_goCount, false);
    UIParts::Show(m_goPrice, true);
    UIParts::Show(m_imgBottom, true);
    UIParts::Show(m_textName, true);
    UIParts::Show(m_imgDimmed, false);
    UIParts::Show(m_imgNoti, false);
    UIParts::Show(m_imgCountIcon, true);
}

// Fills the name, icon and, for pieces of a named item, the edge. It returns false only for a type
// it has no picture for, leaving the parts untouched. An item id without a table row still returns
// true, with an empty name and no icon.
bool Slot_Goods::ShowReward(const TableRewardInfo& info) {
    const TableManager& tables = TableManager::Instance();
    std::string name;
    const Sprite* icon = nullptr;
    switch (info.m_eRewardType) {
        case REWARD_TYPE::CHAR_PUZZLE_ID:
            if (const TableCharInfo* ch = tables.GetChar(info.m_nValue)) {
                name = tables.GetText(ch->m_nID);
                icon = LobbySprite(ch->m_strIcon);
                SetSprite(m_imgEdge, AtlasManager::Instance().GetSpriteRarity(ch->m_eRarity));
            }
            break;
        case REWARD_TYPE::CARD_PUZZLE_ID:
            if (const TableCardInfo* card = tables.GetCard(info.m_nValue)) {
                name = tables.GetText(card->m_nID);
                icon = AtlasManager::Instance().GetSprite(ATLAS_TYPE::Ingame, card->m_strIcon);
                SetSprite(m_imgEdge, AtlasManager::Instance().GetSpriteRarity(card->m_eRarity));
                SetSprite(m_imgCardType, AtlasManager::Instance().GetSpriteCardTypeMini(card->m_eCardType));
            }
            break;
        case REWARD_TYPE::GOLD:
            name = tables.GetText(kTextGold);
            icon = LobbySprite(GameDefine::m_strIconGoldMini);
            break;
        case REWARD_TYPE::CRYSTAL:
            name = tables.GetText(kTextCrystal);
            icon = LobbySprite(GameDefine::m_strIconCrystalMini);
            break;
        case REWARD_TYPE::PUZZLE_RARITY:
        case REWARD_TYPE::PUZZLE_RARITY_RANDOM: {
            // Named by their own rarity, so a box's common pieces never read as legend pieces.
            const RARITY_TYPE rarity = PieceRarity(info);
            // The rarity's number is added to the id of the common name: 7 + 0 is common and 7 + 3
            // is legend. This holds only while the rarities are numbered from 0 in the order of
            // their texts.
            name = tables.GetText(kTextRarityCommon + ToInt(rarity));
            icon = LobbySprite(UtilityClass::GetStringPuzzleIconMini(rarity));
            break;
        }
        default:
            Log::Error(UtilityClass::StrFormat("Slot_Goods: no picture for the reward type {0}",
                                               EnumName(info.m_eRewardType)));
            return false;
    }
    UIParts::SetText(m_textName, name);
    SetSprite(m_imgIcon, icon);
    return true;
}

void Slot_Goods::SetPrice(const char* sprite, const std::string& text) {
    SetSprite(m_imgPriceIcon, LobbySprite(sprite));
    UIParts::SetText(m_textPrice, text);
}

// Shows a daily offer. With no offer, or one without its table row, the slot stays in the base
// state and ignores taps.
void Slot_Goods::ResetDaily(UserShop* shop) {
    ResetBase();
    if (shop == nullptr || shop->m_cTableShopInfo == nullptr) {
        return;
    }
    m_cUserShop = shop;
    // Remembers which round of offers this picture belongs to. OnClickGoods and BuyGoodsDaily
    // compare it with the current count to notice a renewal.
    m_nShopResetCount = UserManager::Instance().GetResetUserShopCount();
    m_cTableShopInfo = shop->m_cTableShopInfo;
    const TableManager& tables = TableManager::Instance();
    const bool purchased = shop->m_bPurchased;
    if (m_cTableShopInfo->m_eBuyType == BUY_TYPE::FREE) {
        SetPrice(GameDefine::m_strIconGold.c_str(), tables.GetText(kTextFree));
        // Only a slot whose template has the mark tells the lobby, and only for the free offer.
        // Both marks go out together once it is taken.
        if (m_imgNoti != nullptr) {
            UIParts::Show(m_imgNoti, !purchased);
            if (UILobby* lobby = UIManager::Instance().GetLobby()) {
                lobby->ShowShopNoti(!purchased);
            }
        }
    } else {
        SetPrice(GameDefine::m_strIconGold.c_str(), UtilityClass::ToString(shop->m_nPrice()));
    }
    if (purchased) {
        UIParts::Show(m_imgDimmed, true);
        UIParts::SetText(m_textDimmed, tables.GetText(kTextPurchased));
    }
    const TableRewardInfo& reward = shop->m_cRewardInfo;
    UIParts::Show(m_goCount, true);
    UIParts::SetText(m_textCount, UtilityClass::ToString(reward.m_nMax));
    switch (reward.m_eRewardType) {
        case REWARD_TYPE::CHAR_PUZZLE_ID:
        case REWARD_TYPE::CARD_PUZZLE_ID:
        case REWARD_TYPE::GOLD:
        case REWARD_TYPE::CRYSTAL:
            ShowReward(reward);
            break;
        default:
            Log::Error("일일 특별 상품 아이템 타입 에러: " + EnumName(reward.m_eRewardType));
            return;
    }
    // Only pieces carry the small icon, which tells their rarity; gold and crystal show the bare
    // amount.
    if (IsPiece(reward.m_eRewardType)) {
        SetSprite(m_imgCountIcon, LobbySprite(AmountIcon(reward)));
    } else {
        UIParts::Show(m_imgCountIcon, false);
    }
}

void Slot_Goods::ShowProduct(const TableShopInfo& product) {
    ResetBase();
    // Keeps the address, not a copy, so the product must live as long as the slot shows it.
    // m_cUserShop stays null from ResetBase, which marks this as no daily offer.
    m_cTableShopInfo = &product;
    UIParts::SetText(m_textName, TableManager::Instance().GetText(product.m_nID));
    SetSprite(m_imgIcon, LobbySprite(product.m_strIcon));
    SetPrice(GameDefine::m_strIconCrystal.c_str(), UtilityClass::ToString(product.m_nBuyPrice));
}

void Slot_Goods::ResetRoyalBox(const TableShopInfo& product) {
    ShowProduct(product);
}

void Slot_Goods::ResetGold(const TableShopInfo& product) {
    ShowProduct(product);
}

void Slot_Goods::ResetLimit(const TableRewardInfo& info) {
    ResetBase();
    // The comparison relies on the order of REWARD_TYPE: a type after CRYSTAL is dropped before
    // ShowReward could log it. The slot is then left in its base state.
    if (ToInt(info.m_eRewardType) > ToInt(REWARD_TYPE::CRYSTAL) || !ShowReward(info)) {
        return;
    }
    // The price row is borrowed for the amount. No product is stored, so a tap buys nothing.
    SetPrice(AmountIcon(info).c_str(), UtilityClass::ToString(info.m_nMax));
}

void Slot_Goods::ResetLevelUP(const TableRewardInfo& info) {
    ResetBase();
    ShowReward(info);
    // These come after ResetBase, which turns all three on. What remains is the picture, with no
    // price, name or amount.
    UIParts::Show(m_goPrice, false);
    UIParts::Show(m_imgBottom, false);
    UIParts::Show(m_textName, false);
}

void Slot_Goods::OnClickGoods() {
    if (m_cTableShopInfo == nullptr) {
        return;
    }
    UIManager& ui = UIManager::Instance();
    UserManager& user = UserManager::Instance();
    // The popups opened below can outlast this slot, so their callbacks hold this reference and
    // test it instead of capturing the bare pointer.
    const ObjectRef<Slot_Goods> self(this);
    switch (m_cTableShopInfo->m_eProductType) {
        case PRODUCT_TYPE::DAILY_FREE:
        case PRODUCT_TYPE::DAILY_DEAL: {
            if (m_cUserShop == nullptr) {
                return;
            }
            // Compared before anything is read through m_cUserShop, because a renewal may have
            // replaced the offer it points to. If the slot was drawn at count 4 and the count is
            // now 5, the player only gets the renewal message.
            if (user.GetResetUserShopCount() != m_nShopResetCount) {
                ShowRefusal(kTextRenewed);
                return;
            }
            if (m_cUserShop->m_bPurchased) {
                ShowRefusal(kTextBoughtToday);
                return;
            }
            if (user.GetUserData().m_nGold < m_cUserShop->m_nPrice()) {
                ShowRefusal(kTextNoGold);
                return;
            }
            auto* popup = ObjectManager::Instance().LoadUI<UIPopupBuyShopItem>(GameDefine::m_strPathUIPopup);
            if (popup == nullptr) {
                return;
            }
            ui.AddPopupDic(UIPOPUP_TYPE::BuyShopItem, popup);
            // Captured by value for the popup. If the slot is redrawn while the popup is open,
            // m_nShopResetCount moves on with it and BuyGoodsDaily alone would see no difference;
            // this copy still shows that another offer was confirmed.
            const int32_t resetCount = user.GetResetUserShopCount();
            popup->Reset(*m_cUserShop, [self, resetCount] {
                // The offers renewed while the popup was open: the one confirmed is gone.
                if (UserManager::Instance().GetResetUserShopCount() != resetCount) {
                    ShowRefusal(kTextRenewed);
                } else if (Slot_Goods* slot = self.get()) {
                    slot->BuyGoodsDaily();
                }
            });
            return;
        }
        case PRODUCT_TYPE::ROYAL_BOX: {
            auto* popup = ObjectManager::Instance().LoadUI<UIPopupRewardBox>(GameDefine::m_strPathUIPopup);
            if (popup == nullptr) {
                return;
            }
            ui.AddPopupDic(UIPOPUP_TYPE::RewardBox, popup);
            // Kept before the popup is handed this slot, so that BuyGoods can pass it on and the
            // routine can find the box to open.
            m_cPopupRewardBox = ObjectRef<UIPopupRewardBox>(popup);
            popup->Reset(this);
            return;
        }
        case PRODUCT_TYPE::GOLD:
            ui.ShowPopupYesNo(TableManager::Instance().GetText(kTextBuyGoldPack), [self] {
                // If the slot is gone by the time the player agrees, nothing is bought.
                if (Slot_Goods* slot = self.get()) {
                    slot->BuyGoods();
                }
            });
            return;
        default:
            return;
    }
}

// Repeats the renewal check against the slot's own count, then starts the purchase with the
// product's id rather than the offer's pointer.
void Slot_Goods::BuyGoodsDaily() {
    if (m_cTableShopInfo == nullptr || m_cUserShop == nullptr) {
        return;
    }
    if (UserManager::Instance().GetResetUserShopCount() != m_nShopResetCount) {
        ShowRefusal(kTextRenewed);
        return;
    }
    // Started on the UIManager rather than on this slot, since the routine is written to finish
    // even when the slot is gone.
    UIManager::Instance().StartCoroutine(
        BuyGoodsDailyRoutine(ObjectRef<Slot_Goods>(this), m_cTableShopInfo->m_nID));
}

// The offer is looked up by its product again: a renewal may replace the offers at any await.
Routine Slot_Goods::BuyGoodsDailyRoutine(ObjectRef<Slot_Goods> self, int32_t nProductID) {
    UserManager& user = UserManager::Instance();
    UserShop* shop = user.GetUserShopDic().Find(nProductID);
    if (shop == nullptr || shop->m_cTableShopInfo == nullptr) {
        co_return;
    }
    // Checked again at the purchase itself: a second confirmation must not buy it twice.
    if (shop->m_bPurchased) {
        ShowRefusal(kTextBoughtToday);
        co_return;
    }
    // Holding exactly the price is enough. This check only saves a request that the player cannot
    // pay for.
    if (user.GetUserData().m_nGold < shop->m_nPrice()) {
        ShowRefusal(kTextNoGold);
        co_return;
    }
    // Taken before the wait, to tell afterwards whether the offers are still those the purchase
    // was made from.
    const int32_t resetCount = user.GetResetUserShopCount();
    // Refused, the purchase is not shown as made: the restart popup is on its way, and the title
    // reloads what the host holds.
    const CloudOperation bought = co_await DBManager::Instance().BuyProduct(*shop->m_cTableShopInfo);
    if (!bought.ok()) {
        co_return;
    }
    // An empty answer shows no popup, yet the slot below is still redrawn.
    if (!bought.rewards.empty()) {
        UIManager::Instance().ShowPopupBuyComplete(bought.rewards, false);
    }
    Slot_Goods* slot = self.get();
    // Redraws the slot as purchased only if it still exists and no renewal came during the wait;
    // after one, the old purchase must not be drawn over the new offers. The offer is looked up
    // afresh because the earlier pointer may be stale, and ResetDaily accepts a null result.
    if (slot != nullptr && user.GetResetUserShopCount() == resetCount) {
        slot->ResetDaily(user.GetUserShopDic().Find(nProductID));
    }
}

void Slot_Goods::BuyGoods() {
    if (m_cTableShopInfo == nullptr) {
        return;
    }
    // Passes on the product and the popup reference, so the routine needs nothing from the slot
    // after this. For a gold pack the reference goes unused.
    UIManager::Instance().StartCoroutine(BuyGoodsRoutine(m_cTableShopInfo, m_cPopupRewardBox));
}

// Buys a product outside the daily offers. The balance is checked against the currency the product
// names, the host is asked, and the rewards are shown either at once or after the box has opened.
// The product pointer is read again after the wait, so it must stay valid until then.
Routine Slot_Goods::BuyGoodsRoutine(const TableShopInfo* product, ObjectRef<UIPopupRewardBox> popupRef) {
    const UserData& data = UserManager::Instance().GetUserData();
    const int64_t price = product->m_nBuyPrice;
    if (product->m_eBuyType == BUY_TYPE::GOLD && data.m_nGold < price) {
        ShowRefusal(kTextNoGold);
        co_return;
    }
    if (product->m_eBuyType == BUY_TYPE::CRYSTAL && data.m_nCrystal < price) {
        ShowRefusal(kTextNoCrystal);
        co_return;
    }
    // The host rolls what the product gives; the reveal shows its answer.
    const CloudOperation bought = co_await DBManager::Instance().BuyProduct(*product);
    if (!bought.ok()) {
        co_return;
    }
    const std::vector<TableRewardInfo>& rewards = bought.rewards;
    UIManager& ui = UIManager::Instance();
    // Only the royal box has an opening to play; other products go straight to the reward popup.
    if (product->m_eProductType != PRODUCT_TYPE::ROYAL_BOX) {
        ui.ShowPopupBuyComplete(rewards, false);
        co_return;
    }
    UIPopupRewardBox* popup = popupRef.get();
    RewardBox* box = popup != nullptr ? popup->GetRewardBox() : nullptr;
    // The box popup may have been closed during the wait. The purchase is already made, so the
    // rewards are shown without the animation.
    if (box == nullptr) {
        ui.ShowPopupBuyComplete(rewards, true);
        co_return;
    }
    popup->HidePopup();
    // The rewards are copied into the callback: the routine ends right after this call and its
    // answer goes with it, while the box is still opening. The popup is held by reference for the
    // same wait and closed only if it is still there.
    box->OpenBoxAni([rewards, popupRef] {
        UIManager::Instance().ShowPopupBuyComplete(rewards, true);
        if (UIPopupRewardBox* shown = popupRef.get()) {
            shown->OnClickEsc();
        }
    });
}
