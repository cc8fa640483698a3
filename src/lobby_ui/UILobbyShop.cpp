/*
 * Fills the shop page from the user state and the tables, then keeps it current frame by frame.
 * Awake looks up the parts once and wires the buttons, and Reset writes the whole page and may run
 * again at any time. Update compares what is shown with the user state and the server clock, and
 * calls Reset when the renewal count moved. A refresh runs from the click through an advertisement
 * to a coroutine that asks the host for new offers and then calls Reset. The "shown" members hold
 * the last values displayed, so texts are rewritten only on a change.
 */
#include "lobby_ui/UILobbyShop.h"

#include <algorithm>
#include <string>

#include "account/AdmobManager.h"
#include "account/DBManager.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/Slot_Goods.h"
#include "lobby_ui/Slot_Goods_Set.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIPopupProbability.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextDaily = 34;
constexpr int kTextRoyalBox = 35;
constexpr int kTextGold = 37;
constexpr int kTextResetLocked = 73;
constexpr int kTextReset = 74;
constexpr int kTextProbability = 142;
constexpr size_t kDailySlots = 6;
constexpr size_t kProductSlots = 3;
constexpr float kScrollTopSeconds = 0.22f;
const std::string kItem = "Scroll View/Viewport/Content/ShopItem/";
// Built from kItem during static initialization, so it has to stay below it in this file.
const std::string kReset = kItem + "Daily/btnReset/";

void SetText(Text* text, const std::string& value) {
    if (text != nullptr) {
        text->text = value;
    }
}

template <class T>
void Show(T* part, bool show) {
    if (part != nullptr) {
        // Switches the part's whole object, children included, and not just the component.
        part->gameObject()->SetActive(show);
    }
}

template <class T>
std::vector<T*> FindSlots(GameObject* root, const std::string& prefix, size_t count) {
    std::vector<T*> slots;
    for (size_t i = 1; i <= count; ++i) {
        // Slot names count from 1. A slot that is not found is left out, so the list can be
        // shorter than `count` and later slots move up.
        if (T* slot = FindChecked<T>(root, prefix + std::to_string(i))) {
            slots.push_back(slot);
        }
    }
    return slots;
}

// Products of a type, each in the slot of its place; spare slots keep what they showed.
void FillProducts(const std::vector<Slot_Goods*>& slots, PRODUCT_TYPE type) {
    const std::vector<TableShopInfo>* products = TableManager::Instance().GetShopList(type);
    if (products == nullptr) {
        return;
    }
    // Stops at the shorter of the two lists: with three slots and five products, the first three
    // products are shown.
    for (size_t i = 0; i < slots.size() && i < products->size(); ++i) {
        if (type == PRODUCT_TYPE::ROYAL_BOX) {
            slots[i]->ResetRoyalBox((*products)[i]);
        } else {
            slots[i]->ResetGold((*products)[i]);
        }
    }
}

// The refresh once its advertisement was watched to the end.
Routine ResetShopRoutine(ObjectRef<UILobbyShop> page) {
    // One refresh per cool-down, however many rewards arrive; the host rolls the new offers.
    if (UserManager::Instance().GetUserData().m_nShopResetADTime > 0) {
        // The click made the same check, but before the advertisement ran, so the state is read
        // again here.
        co_return;
    }
    // If the host refuses, the offers and the lock stay as they are.
    if (!(co_await DBManager::Instance().ResetShopByAd()).ok()) {
        co_return;
    }
    // The page may have gone while the host was answering, so the reference is resolved only now.
    if (UILobbyShop* shown = page.get()) {
        shown->Reset();
    }
}
}  // namespace

void UILobbyShop::Awake() {
    GameObject* root = gameObject();
    m_cScrollView = FindChecked<ScrollRect>(root, "Scroll View");
    m_imgResetDimmed = FindChecked<Image>(root, kReset + "Image/1/Dimmed");
    m_textResetTitle = FindChecked<Text>(root, kReset + "Image/Title");
    m_textResetTimer = FindChecked<Text>(root, kReset + "Image/TimerBg/Timer");
    m_imgResetTimerBg = FindChecked<Image>(root, kReset + "Image/TimerBg");
    m_textDailyTitle = FindChecked<Text>(root, kItem + "Daily/Title");
    m_textDailyTimer = FindChecked<Text>(root, kItem + "Daily/TimerBg/Timer");
    m_listGoodsDaily = FindSlots<Slot_Goods_Set>(root, kItem + "Daily/GridGoods/GoodsDaily", kDailySlots);
    for (size_t i = 1; i <= kDailySlots; ++i) {
        // A missing tile is stored as null, which keeps tile N at index N - 1; Reset tests for
        // null before using one.
        m_listTileDaily.push_back(root->Find(kItem + "Daily/GridTiles/Tile" + std::to_string(i)));
    }
    m_textRoyalBoxTitle = FindChecked<Text>(root, kItem + "RoyalBox/Title");
    m_listGoodsRoyalBox =
        FindSlots<Slot_Goods>(root, kItem + "RoyalBox/GridGoods/GoodsRoyalBox", kProductSlots);
    m_textGoldTitle = FindChecked<Text>(root, kItem + "Gold/Title");
    m_listGoodsGold = FindSlots<Slot_Goods>(root, kItem + "Gold/GridGoods/GoodsGold", kProductSlots);
    m_textProbability = FindChecked<Text>(root, kItem + "btnProbability/Title");
    if (auto* button = FindChecked<Button>(root, kItem + "Daily/btnReset")) {
        // Listeners are added here and not in Reset, which runs repeatedly and would add another
        // call per click each time.
        button->onClick.AddListener([this] { OnClickReset(); });
    }
    if (auto* button = FindChecked<Button>(root, kItem + "btnProbability")) {
        button->onClick.AddListener([this] { OnClickProbability(); });
    }
    for (const char* debug : {"Daily/btnDebugReset", "Daily/btnDebugNoAD"}) {
        if (GameObject* button = root->Find(kItem + debug)) {
            button->SetActive(false);
        }
    }
}

void UILobbyShop::Reset() {
    const TableManager& tables = TableManager::Instance();
    UserManager& user = UserManager::Instance();
    ShowResetLock(user.GetUserData().m_nShopResetADTime > 0);
    SetText(m_textResetTitle, tables.GetText(kTextReset));
    // -1 marks the countdown as not yet written, so the next UpdateResetTimer compares against a
    // fresh start.
    m_nResetADTimeShown = -1;

    SetText(m_textDailyTitle, tables.GetText(kTextDaily));
    SetText(m_textDailyTimer, "");
    m_nDayTimeShown = -1;
    // Remembering the count shown is what stops Update from refilling the page on each frame.
    m_nShopResetCount = user.GetResetUserShopCount();
    size_t slot = 0;
    // Offers take the slots in the order the dictionary yields them, and those beyond the last
    // slot are not shown.
    for (auto& [id, shop] : user.GetUserShopDic()) {
        if (slot >= m_listGoodsDaily.size()) {
            break;
        }
        m_listGoodsDaily[slot++]->ResetDaily(&shop);
    }
    // A day with fewer offers leaves no empty tiles behind.
    for (size_t i = 0; i < m_listGoodsDaily.size(); ++i) {
        // With four offers, slots 0 to 3 are switched on and 4 and 5 off. Switching on matters
        // too, as an earlier fill may have hidden a slot that is needed now.
        m_listGoodsDaily[i]->gameObject()->SetActive(i < slot);
        if (i < m_listTileDaily.size() && m_listTileDaily[i] != nullptr) {
            m_listTileDaily[i]->SetActive(i < slot);
        }
    }

    SetText(m_textRoyalBoxTitle, tables.GetText(kTextRoyalBox));
    FillProducts(m_listGoodsRoyalBox, PRODUCT_TYPE::ROYAL_BOX);
    SetText(m_textGoldTitle, tables.GetText(kTextGold));
    FillProducts(m_listGoodsGold, PRODUCT_TYPE::GOLD);
    SetText(m_textProbability, tables.GetText(kTextProbability));
}

void UILobbyShop::OnEventLobbyPageChange() {
    if (m_cScrollView == nullptr || !m_cScrollView->content) {
        return;
    }
    // Any remaining scroll momentum would work against the tween below, so it is stopped first.
    m_cScrollView->StopMovement();
    GameObject* content = m_cScrollView->content.get();
    // Only the height changes; the horizontal position is passed back as it is.
    Tween::LocalMoveTo(content, {content->rectTransform().anchoredPosition.x, 0}, kScrollTopSeconds)
        .SetEase(Ease::OutSine);
}

void UILobbyShop::Update() {
    // The day's renewal replaces the offers under the slots; a filled page shows them anew at once.
    if (m_nShopResetCount >= 0 && UserManager::Instance().GetResetUserShopCount() != m_nShopResetCount) {
        Reset();
    }
    UpdateResetTimer();
    UpdateDayTimer();
}

std::string UILobbyShop::FormatTime(int64_t seconds) {
    // Hours are not wrapped at a day: 5400 gives 01:30:00 and 86400 gives 24:00:00.
    return UtilityClass::StrFormat("{0:D2}:{1:D2}:{2:D2}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int64_t UILobbyShop::DayTimeLeft() {
    // The added second would give one more than a full day at the day's start, so the result is
    // capped at m_nDayTime.
    return std::min<int64_t>(GameDefine::m_nDayTime - UtilityClass::GetServerTimeHourMin() + 1,
                             GameDefine::m_nDayTime);
}

int64_t UILobbyShop::ResetTimeLeft(int64_t resetTime) {
    // At the moment of the refresh the sum is one second above the cool-down and is capped to it.
    // Once the cool-down has passed the result goes below zero, which callers must handle.
    return std::min<int64_t>(
        resetTime + GameDefine::m_nShopResetADAddTime - UtilityClass::GetServerTimeSecond() + 1,
        GameDefine::m_nShopResetADAddTime);
}

void UILobbyShop::ShowResetLock(bool locked) {
    Show(m_imgResetDimmed, locked);
    Show(m_imgResetTimerBg, locked);
}

void UILobbyShop::UpdateResetTimer() {
    const int64_t resetTime = UserManager::Instance().GetUserData().m_nShopResetADTime;
    if (resetTime <= 0) {
        if (m_nResetADTimeShown != 0) {
            ShowResetLock(false);
            m_nResetADTimeShown = 0;
        }
        return;
    }
    const int64_t left = ResetTimeLeft(resetTime);
    if (left != m_nResetADTimeShown) {
        ShowResetLock(true);
        m_nResetADTimeShown = left;
        // While the user state still holds a refresh time, the count can drop below zero; the text
        // then stays at 00:00:00.
        SetText(m_textResetTimer, FormatTime(std::max<int64_t>(left, 0)));
    }
}

void UILobbyShop::UpdateDayTimer() {
    const int64_t left = DayTimeLeft();
    // Runs each frame, but the text is formatted only when the second has changed.
    if (left != m_nDayTimeShown) {
        m_nDayTimeShown = left;
        SetText(m_textDailyTimer, FormatTime(left));
    }
}

void UILobbyShop::OnClickReset() {
    if (UserManager::Instance().GetUserData().m_nShopResetADTime > 0) {
        UIManager::Instance().ShowPopupOK(TableManager::Instance().GetText(kTextResetLocked), nullptr);
        return;
    }
    const ObjectRef<UILobbyShop> page(this);
    // The coroutine runs on UIManager, so it does not depend on this page staying active, and it
    // holds the page by reference object instead of a raw pointer.
    AdmobManager::Instance().Show([page] { UIManager::Instance().StartCoroutine(ResetShopRoutine(page)); });
}

void UILobbyShop::OnClickProbability() {
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupProbability>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    // Registering the popup lets UIManager offer it the back key.
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::Probability, popup);
    popup->Reset();
}

// Alone: a signed-in player's shop with today's offers, one of them bought, and a refresh on
// cool-down. Inside the lobby, the lobby's sample fills it.
void UILobbyShop::Showcase() {
    const UILobby* lobby = UIManager::Instance().GetLobby();
    if (lobby != nullptr && lobby->GetLobbyShop() == this) {
        return;
    }
    LobbySample::SignIn();
    UserManager& user = UserManager::Instance();
    // The refresh is set 5400 seconds, an hour and a half, in the past; being above zero, it makes
    // Reset show the lock.
    user.GetUserData().m_nShopResetADTime = UtilityClass::GetServerTimeSecond() - 5400;
    size_t i = 0;
    for (auto& [id, shop] : user.GetUserShopDic()) {
        // The counter starts at 0, so this marks the third offer as bought. It must happen before
        // Reset, which hands the offers to the slots.
        if (i++ == 2) {
            shop.m_bPurchased = true;
        }
    }
    Reset();
}
