/*
 * Shows what a reward box product holds and costs, and passes a purchase on to the shop slot it
 * was opened from. Reset keeps the slot as an ObjectRef and gives its product to ShowProduct,
 * which writes the title, box, gold range, puzzle rows and price. PuzzleRows works those rows out
 * from the reward list without touching a widget. The "Popup" child can be hidden on its own while
 * the object stays, so the key handling asks whether that child is active.
 */
#include "lobby_ui/UIPopupRewardBox.h"

#include <string>
#include <vector>

#include "economy/SaturatingAdd.h"
#include "frame/AtlasManager.h"
#include "frame/GameDefine.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/RewardBox.h"
#include "lobby_ui/Slot_Goods.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"
#include "tables/TableShopInfo.h"

namespace {
// Rarity names run from common (7) to legend (10).
constexpr int kTextRarityCommon = 7;

// An unknown id also returns COMMON, the same as product 53001, so the caller must look at `known`
// before using the result.
RARITY_TYPE BoxRarity(int32_t productID, bool& known) {
    known = true;
    switch (productID) {
        case 53001:
            return RARITY_TYPE::COMMON;
        case 53002:
            return RARITY_TYPE::RARE;
        case 53003:
            return RARITY_TYPE::EPIC;
        default:
            known = false;
            return RARITY_TYPE::COMMON;
    }
}
}  // namespace

void UIPopupRewardBox::Awake() {
    GameObject* root = gameObject();
    m_goPopup = FindChecked(root, "Popup");
    m_textTitle = FindChecked<Text>(root, "Popup/TextTitle");
    m_cImageTextGold.m_go = FindChecked(root, "Popup/ImageTextGold");
    m_cImageTextGold.m_image = FindChecked<Image>(root, "Popup/ImageTextGold/Image");
    m_cImageTextGold.m_textValue = FindChecked<Text>(root, "Popup/ImageTextGold/Text");
    for (size_t i = 0; i < m_listImageTextPuzzle.size(); ++i) {
        // The objects are numbered from 1: index 0 finds "Popup/ImageTextPuzzle/ImageText1".
        const std::string row = UtilityClass::StrFormat("Popup/ImageTextPuzzle/ImageText{0}", i + 1);
        UIImageText& text = m_listImageTextPuzzle[i];
        text.m_go = FindChecked(root, row);
        text.m_image = FindChecked<Image>(root, row + "/Image");
        text.m_textName = FindChecked<Text>(root, row + "/Text");
        text.m_textValue = FindChecked<Text>(root, row + "/TextValue");
    }
    m_imgPrice = FindChecked<Image>(root, "Popup/BtnBuy/ImageText/Image");
    m_textPrice = FindChecked<Text>(root, "Popup/BtnBuy/ImageText/Text");
    m_cRewardBox = FindChecked<RewardBox>(root, "ImageBox");
    if (auto* esc = FindChecked<Button>(root, "Popup/Esc")) {
        esc->onClick.AddListener([this] { OnClickEsc(); });
    }
    if (auto* buy = FindChecked<Button>(root, "Popup/BtnBuy")) {
        buy->onClick.AddListener([this] { OnClickBuy(); });
    }
}

// Works in two passes, because a row's sum must be complete before the row is written at the place
// where its rarity first appears. Rewards of rarity 1 with maximum 5, a legend, then rarity 1 with
// maximum 3 give two rows: text 7 + 1 = 8 with the sum 8, then the legend.
std::vector<UIPopupRewardBox::PuzzleRow> UIPopupRewardBox::PuzzleRows(const TableShopInfo& product) {
    const std::vector<TableRewardInfo>& rewards = product.m_cReward.m_listRewardInfo;
    // Common, rare and epic pieces show as one row each with their summed maximum.
    int32_t sums[3] = {0, 0, 0};
    for (const TableRewardInfo& reward : rewards) {
        const int32_t rarity = reward.m_nValue;
        if (reward.m_eRewardType == REWARD_TYPE::PUZZLE_RARITY && rarity >= 0 && rarity < 3) {
            // The sum stops at the limit of its type instead of overflowing.
            sums[rarity] = SaturatingAdd(sums[rarity], reward.m_nMax);
        }
    }
    std::vector<PuzzleRow> rows;
    bool shown[3] = {false, false, false};
    for (const TableRewardInfo& reward : rewards) {
        if (reward.m_eRewardType != REWARD_TYPE::PUZZLE_RARITY) {
            continue;
        }
        // A value that is neither 0 to 2 nor LEGEND adds no row.
        const int32_t rarity = reward.m_nValue;
        if (rarity >= 0 && rarity < 3) {
            if (!shown[rarity]) {
                shown[rarity] = true;
                rows.push_back({kTextRarityCommon + rarity, UtilityClass::ToString(sums[rarity]),
                                static_cast<RARITY_TYPE>(rarity)});
            }
        } else if (reward.m_nValue == ToInt(RARITY_TYPE::LEGEND)) {
            // Legend pieces are not summed: each entry gets its own row with its minimum and
            // maximum.
            rows.push_back({kTextRarityCommon + rarity, reward.m_strMinMax(), RARITY_TYPE::LEGEND});
        }
    }
    return rows;
}

// A null slot, or one without a product, still shows the popup but leaves its earlier contents in
// place.
void UIPopupRewardBox::Reset(Slot_Goods* slot) {
    if (m_goPopup != nullptr) {
        m_goPopup->SetActive(true);
    }
    m_cSlotGoods = ObjectRef<Slot_Goods>(slot);
    if (const TableShopInfo* product = slot != nullptr ? slot->GetTableShopInfo() : nullptr) {
        ShowProduct(*product);
    }
}

void UIPopupRewardBox::ShowProduct(const TableShopInfo& product) {
    const TableManager& tables = TableManager::Instance();
    const AtlasManager& atlas = AtlasManager::Instance();
    if (m_textTitle != nullptr) {
        // The product id doubles as the text id of its name.
        m_textTitle->text = tables.GetText(product.m_nID);
    }
    bool known = false;
    const RARITY_TYPE rarity = BoxRarity(product.m_nID, known);
    // An unknown product is logged and leaves the box as it was; the rest of the popup is still
    // filled.
    if (!known) {
        Log::Error("PopupBox Error ID: " + std::to_string(product.m_nID));
    } else if (m_cRewardBox != nullptr) {
        m_cRewardBox->Reset(rarity);
    }
    // Just the first gold entry is shown; the loop stops there.
    for (const TableRewardInfo& reward : product.m_cReward.m_listRewardInfo) {
        if (reward.m_eRewardType == REWARD_TYPE::GOLD) {
            if (m_cImageTextGold.m_textValue != nullptr) {
                m_cImageTextGold.m_textValue->text = reward.m_strMinMax();
            }
            break;
        }
    }
    // The rows are all hidden first, since the product shown before may have used more of them:
    // after three rows, a product with two would otherwise keep the old third.
    for (const UIImageText& row : m_listImageTextPuzzle) {
        if (row.m_go != nullptr) {
            row.m_go->SetActive(false);
        }
    }
    const std::vector<PuzzleRow> rows = PuzzleRows(product);
    // The shorter list ends the loop, so rows beyond those the layout has are left out.
    for (size_t i = 0; i < rows.size() && i < m_listImageTextPuzzle.size(); ++i) {
        const UIImageText& row = m_listImageTextPuzzle[i];
        if (row.m_go != nullptr) {
            row.m_go->SetActive(true);
        }
        if (row.m_image != nullptr) {
            row.m_image->sprite =
                atlas.GetSprite(ATLAS_TYPE::Lobby, UtilityClass::GetStringPuzzleIcon(rows[i].m_eRarity));
        }
        if (row.m_textName != nullptr) {
            row.m_textName->text = tables.GetText(rows[i].m_nTextID);
        }
        if (row.m_textValue != nullptr) {
            row.m_textValue->text = rows[i].m_strValue;
        }
    }
    if (m_imgPrice != nullptr) {
        m_imgPrice->sprite = atlas.GetSprite(ATLAS_TYPE::Lobby, GameDefine::m_strIconCrystal);
    }
    if (m_textPrice != nullptr) {
        m_textPrice->text = UtilityClass::ToString(product.m_nBuyPrice);
    }
}

bool UIPopupRewardBox::IsPopupShown() const {
    return m_goPopup != nullptr && m_goPopup->activeSelf();
}

// Acts on the key only while "Popup" is shown, but returns true in both states.
bool UIPopupRewardBox::KeyDownEsc() {
    if (IsPopupShown()) {
        OnClickEsc();
    }
    return true;
}

// Hides just the "Popup" child; the "ImageBox" object lies outside it and is not touched. Reset
// makes the child active again.
void UIPopupRewardBox::HidePopup() {
    if (m_goPopup != nullptr) {
        m_goPopup->SetActive(false);
    }
}

// The reference is empty once the slot is gone, and the press then does nothing. The price is not
// checked here; buying is left to the slot.
void UIPopupRewardBox::OnClickBuy() {
    if (Slot_Goods* slot = m_cSlotGoods.get()) {
        slot->BuyGoods();
    }
}

// The rare royal box as the shop opens it.
void UIPopupRewardBox::Showcase() {
    // Goes straight to ShowProduct, so no slot is set by this path.
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::RewardBox, this);
    if (m_goPopup != nullptr) {
        m_goPopup->SetActive(true);
    }
    if (const std::vector<TableShopInfo>* boxes =
            TableManager::Instance().GetShopList(PRODUCT_TYPE::ROYAL_BOX)) {
        // Index 1 is the second box in the list, so at least two are needed; with fewer, no
        // product is filled in.
        if (boxes->size() > 1) {
            ShowProduct((*boxes)[1]);
        }
    }
}
