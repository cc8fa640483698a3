/*
 * Shows a list of rewards in two stages that share one filtered copy of the list. Reset fills the
 * copy and either opens the summary at once or starts the reveal, where the item button calls
 * RevealNext until no piece is left and the summary takes over. The active state of the result
 * panel tells the stages apart, and closing depends on it. Summary entries are kept between uses
 * and refilled.
 */
#include "lobby_ui/UIPopupBuyComplete.h"

#include <algorithm>

#include "frame/GameDefine.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextTitle = 75;
constexpr int kTextOK = 53;
constexpr float kRevealFade = 0.3f;
const std::string kGoodsTemplate = GameDefine::m_strPathUILobby + "/Widget/Slot_Goods_Set";

// Picks the rewards that get a reveal of their own; the others, such as gold, appear in the
// summary alone.
bool IsPiece(const TableRewardInfo& reward) {
    return reward.m_eRewardType == REWARD_TYPE::CARD_PUZZLE_ID ||
           reward.m_eRewardType == REWARD_TYPE::CHAR_PUZZLE_ID;
}

void SetText(Text* text, int id) {
    if (text != nullptr) {
        text->text = TableManager::Instance().GetText(id);
    }
}
}  // namespace

void UIPopupBuyComplete::Awake() {
    GameObject* root = gameObject();
    m_goResult = FindChecked(root, "Result");
    m_goItem = FindChecked(root, "Item");
    m_textTitle = FindChecked<Text>(root, "Result/TitleBg/TextTitle");
    m_textItemOK = FindChecked<Text>(root, "Item/BtnOK/TextUse");
    m_textResultOK = FindChecked<Text>(root, "Result/BtnOK/TextUse");
    m_cScrollView = FindChecked<ScrollRect>(root, "Result/Scroll View");
    // The entry placed in the template stays hidden; ShowSummary reads its scale for the entries
    // it creates.
    m_goGoodsTemplate = FindChecked(root, "Result/Scroll View/Viewport/Content/GoodsLimit");
    if (m_goGoodsTemplate != nullptr) {
        m_goGoodsTemplate->SetActive(false);
    }
    m_cGoodsItem = FindChecked<Slot_Goods_Set>(root, "Item/GoodsLimit");
    if (m_cGoodsItem != nullptr) {
        m_cGoodsItem->SetButtonEnable(false);
    }
    if (auto* next = FindChecked<Button>(root, "Item/BtnOK")) {
        next->onClick.AddListener([this] { RevealNext(); });
    }
    for (const char* path : {"Result/BtnOK", "Result/Esc"}) {
        if (auto* close = FindChecked<Button>(root, path)) {
            close->onClick.AddListener([this] { OnClickClose(); });
        }
    }
}

void UIPopupBuyComplete::Reset(const std::vector<TableRewardInfo>& listReward, bool bReveal) {
    SetText(m_textTitle, kTextTitle);
    SetText(m_textItemOK, kTextOK);
    SetText(m_textResultOK, kTextOK);
    // The popup can be used again, so the reveal starts over from the first reward.
    m_nRevealIndex = 0;
    m_listRewardInfo.clear();
    std::copy_if(listReward.begin(), listReward.end(), std::back_inserter(m_listRewardInfo),
                 [](const TableRewardInfo& reward) { return reward.m_nMax > 0; });
    if (!bReveal) {
        ShowSummary();
        return;
    }
    if (m_goResult != nullptr) {
        m_goResult->SetActive(false);
    }
    if (m_goItem != nullptr) {
        m_goItem->SetActive(true);
    }
    // Shows the first piece, or goes straight to the summary when the list has none.
    RevealNext();
}

// Searches for the next piece from the stored index and remembers the place after it. With gold, a
// card piece and a character piece, the first call stops at 1 and stores 2, the second stops at 2
// and stores 3, and the third finds nothing and opens the summary.
void UIPopupBuyComplete::RevealNext() {
    // The clamp keeps the iterator within the list, at most at its end.
    const auto from = m_listRewardInfo.begin() + std::min<size_t>(m_nRevealIndex, m_listRewardInfo.size());
    const auto next = std::find_if(from, m_listRewardInfo.end(), IsPiece);
    if (next == m_listRewardInfo.end()) {
        ShowSummary();
        return;
    }
    UIManager::Instance().ShowScreenFade(kRevealFade);
    if (m_cGoodsItem != nullptr) {
        m_cGoodsItem->ResetReward(*next);
    }
    m_nRevealIndex = static_cast<int32_t>(next - m_listRewardInfo.begin()) + 1;
}

void UIPopupBuyComplete::ShowSummary() {
    // The panels are switched before the scroll view is checked, so the popup can be closed even
    // when the entries cannot be filled.
    if (m_goResult != nullptr) {
        m_goResult->SetActive(true);
    }
    if (m_goItem != nullptr) {
        m_goItem->SetActive(false);
    }
    if (m_cScrollView == nullptr || !m_cScrollView->content) {
        return;
    }
    GameObject* content = m_cScrollView->content.get();
    const int32_t count = static_cast<int32_t>(m_listRewardInfo.size());
    // Rows of three, 350 apart, below a 450 head room; never shorter than the view.
    content->rectTransform().sizeDelta.y = static_cast<float>(std::max(700, (count - 1) / 3 * 350 + 450));
    // Back to the top, with any scrolling left from an earlier use stopped.
    content->rectTransform().anchoredPosition.y = 0;
    m_cScrollView->StopMovement();
    // Creates just the entries still lacking; the list grows to the longest summary so far and
    // does not shrink.
    while (static_cast<int32_t>(m_listGoodsResult.size()) < count) {
        GameObject* entry = Resources::Instantiate(kGoodsTemplate, content);
        auto* goods = entry != nullptr ? entry->GetComponent<Slot_Goods_Set>() : nullptr;
        if (goods == nullptr) {
            return;
        }
        goods->SetButtonEnable(false);
        m_listGoodsResult.push_back(goods);
    }
    // Hides them all first, so entries of a longer earlier list do not stay visible.
    for (Slot_Goods_Set* goods : m_listGoodsResult) {
        goods->gameObject()->SetActive(false);
    }
    for (int32_t i = 0; i < count; ++i) {
        Slot_Goods_Set* goods = m_listGoodsResult[static_cast<size_t>(i)];
        goods->gameObject()->SetActive(true);
        goods->ResetReward(m_listRewardInfo[static_cast<size_t>(i)]);
        // Set once shown: a press effect puts its button back to its own size when hidden.
        if (m_goGoodsTemplate != nullptr) {
            goods->rectTransform().localScale = m_goGoodsTemplate->rectTransform().localScale;
        }
    }
}

bool UIPopupBuyComplete::IsSummaryShown() const {
    return m_goResult != nullptr && m_goResult->activeSelf();
}

std::vector<Slot_Goods_Set*> UIPopupBuyComplete::GetShownEntries() const {
    std::vector<Slot_Goods_Set*> shown;
    for (Slot_Goods_Set* goods : m_listGoodsResult) {
        if (goods->gameObject()->activeSelf()) {
            shown.push_back(goods);
        }
    }
    return shown;
}

void UIPopupBuyComplete::OnClickClose() {
    if (IsSummaryShown()) {
        OnClickEsc();
    }
}

// Consumes the key during the reveal too, so it does not pass on to another popup.
bool UIPopupBuyComplete::KeyDownEsc() {
    OnClickClose();
    return true;
}

// A royal box's opening: two card pieces revealed one by one, then gold and both in the summary.
void UIPopupBuyComplete::Showcase() {
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::BuyComplete, this);
    Reset({{REWARD_TYPE::GOLD, 0, 480, 480, 0},
           {REWARD_TYPE::CARD_PUZZLE_ID, 10001, 12, 12, 0},
           {REWARD_TYPE::CHAR_PUZZLE_ID, 40001, 3, 3, 0},
           {REWARD_TYPE::CARD_PUZZLE_ID, 20001, 2, 2, 0}},
          false);
}
