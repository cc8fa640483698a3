/*
 * Draws the player's owned and missing cards as two grids along with the current deck, and lets a
 * card be expanded, inspected or placed into the deck. The data lives in UserManager: a click
 * changes it there, and the Reset methods redraw from it. The active flag of the SettingUse object
 * is the page's mode; while it is on, cards don't expand and the deck slots accept the card being
 * placed, by tap or by drop. Awake has to find the widgets before they are used, so the main
 * redraw methods call it themselves.
 */
#include "lobby_ui/UILobbyCard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

#include "account/UserCard.h"
#include "account/UserManager.h"
#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/LobbySample.h"
#include "lobby_ui/ScrollEvent.h"
#include "lobby_ui/Slot_Card.h"
#include "lobby_ui/Slot_CardNoHave.h"
#include "lobby_ui/Slot_Card_Drag.h"
#include "lobby_ui/Slot_Setting.h"
#include "lobby_ui/UILobby.h"
#include "lobby_ui/UILobbyCardBackgroundEvent.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIParts.h"
#include "lobby_ui/UIPopupCardInfo.h"
#include "platform/anim/Ease.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenHandle.h"
#include "platform/anim/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tables/TableManager.h"

namespace {
constexpr int kTextSettingTitle = 39;
constexpr int kTextHaveTitle = 131;
constexpr int kTextNoHaveTitle = 132;
constexpr int kTextSettingUseTitle = 134;
constexpr const char* kContent = "Scroll View/Viewport/Content/";
constexpr float kScrollTime = 0.22f;
// Grid geometry: a row of cards is 420 high; the sections above the grids take the rest.
constexpr float kRowHeight = 420.0f;
// Content height when each grid has exactly one row.
constexpr float kContentBaseHeight = 2275.0f;
// Place of the missing cards' section under a single row of owned cards; further down is more
// negative.
constexpr float kNoHaveBaseY = -1300.0f;
// Where an expanded card's top edge comes to rest below the top of the view.
constexpr float kExpandTop = 195.0f;
// Raises the scroll limit in OnClickSlotCard, so a card in the bottom rows can come 220 higher
// than the content height alone would allow.
constexpr float kExpandBottomSlack = 220.0f;

// StepAnimation waits for the short and long clips by name before it starts the idle ones, so
// SetState must be given these same names.
constexpr const char* kAniShort = "Card_Short";
constexpr const char* kAniShortIdle = "Card_Short_Idle";
constexpr const char* kAniLong = "Card_Long";
constexpr const char* kAniLongIdle = "Card_Long_Idle";

// Rows below the first one of a grid of k cards; -1 for an empty grid.
int ExtraRows(size_t k) {
    // Rounds up to whole rows: 4 cards give 7 / 4 - 1 = 0 and 5 give 8 / 4 - 1 = 1. The cast comes
    // before the subtraction because size_t can't hold the -1.
    return static_cast<int>((k + UILobbyCard::SLOT_LINE_COUNT - 1) / UILobbyCard::SLOT_LINE_COUNT) - 1;
}

// A card still playing its opening clip counts as long too, so a second tap closes it without
// waiting for the idle state.
bool IsLong(const Slot_Card* card) {
    return card->GetState() == SLOT_CARD_STATE::LONG || card->GetState() == SLOT_CARD_STATE::LONG_IDLE;
}

// An empty path means root itself. If the object or its Button is missing, nothing is wired.
// Listeners add up, so wiring an object twice would run its action twice per click.
void OnClick(GameObject* root, const std::string& path, std::function<void()> action) {
    GameObject* object = path.empty() ? root : root->Find(path);
    if (auto* button = object != nullptr ? object->GetComponent<Button>() : nullptr) {
        button->onClick.AddListener(std::move(action));
    }
}
}  // namespace

// Works once, whoever calls first, so the page can be filled before the engine has woken it. A
// second pass would scale the drop range again and double the listeners.
void UILobbyCard::Awake() {
    if (m_bSetUp) {
        return;
    }
    m_bSetUp = true;
    GameObject* root = gameObject();
    const std::string content = kContent;
    m_vecDropRange = {UtilityClass::GetUIRatioValue(m_vecDropRange.x),
                      UtilityClass::GetUIRatioValue(m_vecDropRange.y)};
    m_fDropRangeAddY = UtilityClass::GetUIRatioValue(m_fDropRangeAddY);
    m_cScrollView = FindChecked<ScrollRect>(root, "Scroll View");

    // Horizontal swipes on the page turn the lobby's pages.
    if (auto* relay = FindChecked<ScrollEvent>(root, "Scroll View")) {
        // Takes the nearest ancestor with a PageView: the loop stops once ScrollObject is set, and
        // a value already there is kept.
        for (GameObject* up = root->parent(); up != nullptr && !relay->ScrollObject; up = up->parent()) {
            if (up->GetComponent<PageView>() != nullptr) {
                relay->ScrollObject = up;
            }
        }
    }
    if (auto* background = FindChecked<UILobbyCardBackgroundEvent>(root, "Scroll View/Viewport")) {
        background->SetLobbyCard(this);
    }

    for (int i = 0; i < GameDefine::m_nCardSlotSettingCount; ++i) {
        auto* slot =
            FindChecked<Slot_Setting>(root, content + "SettingCard/Slot_Setting_" + std::to_string(i + 1));
        // A slot that isn't found is left out, so the loops over m_listSlotSetting need no null
        // check.
        if (slot == nullptr) {
            continue;
        }
        slot->Init(i);
        m_listSlotSetting.push_back(slot);
        OnClick(slot->gameObject(), "", [this, slot] { OnClickSlotSetting(slot); });
    }
    for (int i = 0; i < GameDefine::m_nCardDeckCount; ++i) {
        const std::string button = content + "SettingCard/Category/Btn" + std::to_string(i + 1);
        // Stored even when not found, so that the place in both lists stays the deck number.
        m_listGoDeckOn.push_back(FindChecked(root, button + "/Image/On"));
        m_listGoDeckOff.push_back(FindChecked(root, button + "/Image/Off"));
        OnClick(root, button, [this, i] { OnClickCardDeck(i); });
    }
    m_textAbilitySpeed = FindChecked<Text>(root, content + "Have/AbilitySpeed/Text");
    m_textAbilityDefense = FindChecked<Text>(root, content + "Have/AbilityDefense/Text");
    m_textAbilityHP = FindChecked<Text>(root, content + "Have/AbilityHP/Text");
    m_trHaveContent = FindChecked(root, content + "Have/Content");
    m_cSlotCardFocus = FindChecked<Slot_Card>(root, content + "Have/Slot_Card");
    m_goHave = FindChecked(root, content + "Have");
    m_trNoHaveContent = FindChecked(root, content + "NoHave/Content");
    m_goNoHave = FindChecked(root, content + "NoHave");
    m_goSettingUse = FindChecked(root, content + "SettingUse");
    m_cSlotCardUse = FindChecked<Slot_Card>(root, content + "SettingUse/Slot_Card");
    m_cSlotCardDrag = FindChecked<Slot_Card_Drag>(root, content + "SettingUse/Slot_Card");
    if (m_cSlotCardDrag != nullptr) {
        m_cSlotCardDrag->SetLobbyCard(this);
    }
    m_textSettingTitle = FindChecked<Text>(root, content + "SettingCard/Background/Text");
    m_textHaveTitle = FindChecked<Text>(root, content + "Have/Border/1");
    m_textNoHaveTitle = FindChecked<Text>(root, content + "NoHave/Border/1");
    m_textSettingUseTitle = FindChecked<Text>(root, content + "SettingUse/Border/1");
    for (Slot_Card* card : {m_cSlotCardFocus, m_cSlotCardUse}) {
        if (card != nullptr) {
            WireSlotCard(card);
        }
    }
}

// The listeners keep the slot and ask for its UserCard at the click, because ResetCardSlot may
// hand the same slot to another card later.
void UILobbyCard::WireSlotCard(Slot_Card* card) {
    GameObject* object = card->gameObject();
    OnClick(object, "", [this, card] { OnClickSlotCard(card); });
    OnClick(object, "Image/Have/BtnInfo", [this, card] { OnClickSlotCardInfo(card->GetUserCard()); });
    OnClick(object, "Image/Have/BtnSelect", [this, card] { ResetSettingUseUI(true, card); });
}

void UILobbyCard::Reset() {
    Awake();
    // The overlay cards may still name the cards of an earlier sign-in.
    for (Slot_Card* card : {m_cSlotCardFocus, m_cSlotCardUse}) {
        if (card != nullptr) {
            card->Clear();
        }
    }
    ResetCardDackInfo();
    ResetCardSlot();
    // Leaves placing mode, so a page reset in the middle of deck editing comes back with its grids
    // shown.
    ResetSettingUseUI(false, nullptr);
    const TableManager& tables = TableManager::Instance();
    UIParts::SetText(m_textSettingTitle, tables.GetText(kTextSettingTitle));
    UIParts::SetText(m_textHaveTitle, tables.GetText(kTextHaveTitle));
    UIParts::SetText(m_textNoHaveTitle, tables.GetText(kTextNoHaveTitle));
    UIParts::SetText(m_textSettingUseTitle, tables.GetText(kTextSettingUseTitle));
}

// Collapses the expanded card, marks the current deck's button and fills the deck slots. The deck
// is a list of card IDs, each looked up in UserManager; the loop stops at the shorter of slots and
// cards, so neither is read past its end.
void UILobbyCard::ResetCardDackInfo() {
    Awake();
    OnClickSlotCard(nullptr);
    UserManager& user = UserManager::Instance();
    const int deck = user.GetUserData().m_nCardDeckId;
    for (size_t i = 0; i < m_listGoDeckOn.size(); ++i) {
        UIParts::Show(m_listGoDeckOn[i], static_cast<int>(i) == deck);
        UIParts::Show(m_listGoDeckOff[i], static_cast<int>(i) != deck);
    }
    const std::vector<int32_t>& cards = user.GetUserCardDeckList();
    for (size_t j = 0; j < m_listSlotSetting.size() && j < cards.size(); ++j) {
        m_listSlotSetting[j]->Reset(user.GetUserCardID(cards[j]));
    }
}

// Hands out the slot at index used and counts it, making a new one only when the list has run out.
// With 3 slots in the list, three calls reuse indexes 0 to 2 and the fourth makes index 3, its
// name ending in _4. On failure used doesn't move and the caller skips that card.
template <class T>
T* UILobbyCard::NextSlot(std::vector<T*>& slots, size_t& used, GameObject* parent, const char* widget) {
    if (used == slots.size()) {
        GameObject* made = parent != nullptr ? Resources::Instantiate(widget, parent) : nullptr;
        T* slot = made != nullptr ? made->GetComponent<T>() : nullptr;
        if (slot == nullptr) {
            // The widget template is missing (logged by Resources): the grid shows what it has.
            return nullptr;
        }
        made->rectTransform().localScale = {1, 1, 1};
        // Numbered by place, so that each can be named from outside (automation, tests).
        made->SetName(made->name() + "_" + std::to_string(slots.size() + 1));
        slots.push_back(slot);
        // Wired only when made, so reuse adds no second listener. A missing card doesn't expand: a
        // click opens its detail popup.
        if constexpr (std::is_same_v<T, Slot_Card>) {
            WireSlotCard(slot);
        } else {
            OnClick(made, "", [this, slot] { OnClickSlotCardInfo(slot->GetUserCard()); });
        }
    }
    return slots[used++];
}

// Rebuilds both grids by reuse: hide the old slots, hand one to each card in the collection's
// order, then drop the leftovers. The layout comes last because it depends on the trimmed list
// sizes.
void UILobbyCard::ResetCardSlot() {
    Awake();
    UserManager& user = UserManager::Instance();
    const UserStatCollection& bonus = user.GetUserStatCollection();
    // The bonus is a sum of small steps; four decimals say all it holds.
    auto shown = [&bonus](STAT_TYPE stat) {
        // Rounding removes float noise: a sum stored as 0.0700000003 becomes 700 after the
        // multiplication and shows as 0.07.
        return UtilityClass::StrFormat("+ {0}",
                                       std::round(static_cast<double>(bonus.GetStat(stat)) * 1e4) / 1e4);
    };
    UIParts::SetText(m_textAbilitySpeed, shown(STAT_TYPE::SPEED));
    UIParts::SetText(m_textAbilityDefense, shown(STAT_TYPE::DEFENSE));
    UIParts::SetText(m_textAbilityHP, shown(STAT_TYPE::HP));

    for (Slot_Card* slot : m_listSlotCard) {
        slot->gameObject()->SetActive(false);
    }
    for (Slot_CardNoHave* slot : m_listSlotCardNoHave) {
        slot->gameObject()->SetActive(false);
    }
    size_t owned = 0;
    size_t missing = 0;
    for (const auto& [id, card] : user.GetUserCardDic()) {
        // The normal attack card takes no place in either grid, owned or not.
        if (id == GameDefine::m_nNormalAttackCardID) {
            continue;
        }
        CardBase* slot =
            card->IsOwned()
                ? static_cast<CardBase*>(NextSlot(m_listSlotCard, owned, m_trHaveContent, kSlotCardTemplate))
                : NextSlot(m_listSlotCardNoHave, missing, m_trNoHaveContent, kSlotCardNoHaveTemplate);
        if (slot != nullptr) {
            slot->Reset(card.get());
            slot->gameObject()->SetActive(true);
        }
    }
    // Only shown slots stay, so no empty place is left at the end of a grid.
    auto trim = [](auto& slots) {
        // Slots are handed out from the front, so the unused ones are all at the back and the
        // first active one ends the loop. With 9 slots and 7 owned cards, indexes 8 and 7 are
        // destroyed. Don't keep a pointer to a grid slot across a call to ResetCardSlot.
        while (!slots.empty() && !slots.back()->gameObject()->activeSelf()) {
            GameObject::Destroy(slots.back()->gameObject());
            slots.pop_back();
        }
    };
    trim(m_listSlotCard);
    trim(m_listSlotCardNoHave);

    if (m_cScrollView != nullptr && m_cScrollView->content) {
        RectTransform& rt = m_cScrollView->content->rectTransform();
        rt.sizeDelta.y = ContentHeight(m_listSlotCard.size(), m_listSlotCardNoHave.size());
        // Undoes the clamping that ResetSettingUseUI sets while a card is being placed.
        m_cScrollView->movementType = ScrollRect::MovementType::Elastic;
    }
    if (m_goNoHave != nullptr) {
        m_goNoHave->rectTransform().anchoredPosition.y = NoHavePositionY(m_listSlotCard.size());
        // Hidden too while a card is being placed: the grids come back when that ends.
        m_goNoHave->SetActive(!m_listSlotCardNoHave.empty() && !IsSettingUse());
    }
}

// Nine owned and three missing cards have 2 and 0 extra rows: 2 * 420 + 2275 = 3115. An empty grid
// takes a row off: four owned and none missing give 2275 - 420 = 1855.
float UILobbyCard::ContentHeight(size_t owned, size_t missing) {
    return static_cast<float>(ExtraRows(owned) + ExtraRows(missing)) * kRowHeight + kContentBaseHeight;
}

// Nine owned cards push the section down two rows: 2 * -420 - 1300 = -2140. With none owned it
// moves up a row instead, to -880.
float UILobbyCard::NoHavePositionY(size_t owned) {
    return static_cast<float>(ExtraRows(owned)) * -kRowHeight + kNoHaveBaseY;
}

float UILobbyCard::GetContentHeight() const {
    return m_cScrollView != nullptr && m_cScrollView->content
               ? m_cScrollView->content->rectTransform().sizeDelta.y
               : 0.0f;
}

float UILobbyCard::GetNoHavePositionY() const {
    return m_goNoHave != nullptr ? m_goNoHave->rectTransform().anchoredPosition.y : 0.0f;
}

bool UILobbyCard::IsNoHaveShown() const {
    return m_goNoHave != nullptr && m_goNoHave->activeSelf();
}

// The mode has no flag of its own, so the moment SettingUse is shown or hidden decides what
// OnClickSlotCard and ResetCardSlot do next.
bool UILobbyCard::IsSettingUse() const {
    return m_goSettingUse != nullptr && m_goSettingUse->activeSelf();
}

void UILobbyCard::ResetSettingUseUI(bool use, Slot_Card* card) {
    Awake();
    if (use) {
        // Has to come before SettingUse is shown: once placing mode is on, OnClickSlotCard returns
        // at once and the card would stay expanded.
        OnClickSlotCard(nullptr);
        if (m_cScrollView != nullptr) {
            m_cScrollView->movementType = ScrollRect::MovementType::Clamped;
        }
        ScrollContentTo(0);
        if (m_cSlotCardUse != nullptr && card != nullptr) {
            m_cSlotCardUse->Reset(card->GetUserCard());
            m_cSlotCardUse->ShowPuzzle(false);
        }
        UIParts::Show(m_goHave, false);
        UIParts::Show(m_goNoHave, false);
        UIParts::Show(m_goSettingUse, true);
        if (m_cSlotCardDrag != nullptr) {
            m_cSlotCardDrag->GoHome();
        }
        return;
    }
    // Hidden before ResetCardSlot, which asks IsSettingUse whether the missing cards may appear;
    // in the other order they would stay hidden.
    UIParts::Show(m_goSettingUse, false);
    ResetCardSlot();
    UIParts::Show(m_goHave, true);
}

// The overlay and the popup are redrawn from the card they already hold. m_cPopupCardInfo can
// still name a popup that is no longer active, which is then left alone.
void UILobbyCard::RefreshCardInfo() {
    ResetCardSlot();
    if (m_cSlotCardFocus != nullptr && m_cSlotCardFocus->GetUserCard() != nullptr) {
        m_cSlotCardFocus->Reset(m_cSlotCardFocus->GetUserCard());
    }
    if (UIPopupCardInfo* popup = m_cPopupCardInfo.get();
        popup != nullptr && popup->gameObject()->activeSelf()) {
        popup->Reset(popup->GetUserCard(), false);
    }
}

// Takes a grid slot, not the overlay: the slot plays the closing clip while the overlay is simply
// hidden.
void UILobbyCard::Collapse(Slot_Card* slot) {
    slot->SetState(SLOT_CARD_STATE::SHORT, kAniShort);
    slot->PlayClickEffect();
    UIParts::Show(m_cSlotCardFocus != nullptr ? m_cSlotCardFocus->gameObject() : nullptr, false);
}

// Toggles a card while keeping at most one expanded; nullptr only collapses. Slots are matched by
// UserCard rather than by pointer, so a tap on the overlay finds the grid slot it covers and
// closes that.
void UILobbyCard::OnClickSlotCard(Slot_Card* card) {
    if (IsSettingUse() || card == m_cSlotCardUse) {
        return;
    }
    // The overlay stands for the grid card it shows.
    UserCard* tapped = card != nullptr ? card->GetUserCard() : nullptr;
    bool anyLong = false;
    for (Slot_Card* slot : m_listSlotCard) {
        anyLong = anyLong || IsLong(slot);
    }
    if (card == nullptr && !anyLong) {
        return;
    }
    // Runs before the tapped card opens, because Collapse hides the overlay that the tapped card
    // is about to use.
    for (Slot_Card* slot : m_listSlotCard) {
        if (IsLong(slot) && (tapped == nullptr || slot->GetUserCard() != tapped)) {
            Collapse(slot);
        }
    }
    if (card == nullptr) {
        return;
    }
    auto found = std::find_if(m_listSlotCard.begin(), m_listSlotCard.end(),
                              [tapped](Slot_Card* slot) { return slot->GetUserCard() == tapped; });
    if (found == m_listSlotCard.end()) {
        return;
    }
    Slot_Card* slot = *found;
    if (IsLong(slot)) {
        Collapse(slot);
        return;
    }
    slot->SetState(SLOT_CARD_STATE::LONG, kAniLong);
    if (m_cSlotCardFocus != nullptr) {
        GameObject* focus = m_cSlotCardFocus->gameObject();
        focus->SetActive(true);
        m_cSlotCardFocus->Reset(tapped);
        // The overlay isn't a child of the grid, so the world position is copied; the slot's local
        // one would be measured from another parent.
        focus->rectTransform().SetPosition(slot->rectTransform().position());
        focus->rectTransform().localScale = slot->rectTransform().localScale;
        m_cSlotCardFocus->SetState(SLOT_CARD_STATE::LONG, kAniLong);
        m_cSlotCardFocus->PlayClickEffect();
    }
    // The card's top edge comes to rest just below the top of the view (the content's top), and
    // the content never scrolls past its end.
    if (m_cScrollView != nullptr && m_cScrollView->content) {
        const RectTransform& content = m_cScrollView->content->rectTransform();
        const RectTransform& rt = slot->rectTransform();
        // The rect's y is its bottom edge, so adding the height gives the top. It goes through
        // world space into the content's space, where further down is more negative.
        const float top = content.WorldToLocal(rt.LocalToWorld({0, rt.rect().y + rt.rect().height})).y;
        // With a content height of 3115 the limit is 3115 - 2000 + 220 = 1335. A top edge at -1000
        // asks for 805 and gets it; one at -1700 asks for 1505 and gets 1335. One at -100 asks for
        // -95, which ScrollContentTo raises to 0.
        ScrollContentTo(std::min(GetContentHeight() - VIEW_HEIGHT + kExpandBottomSlack, -kExpandTop - top));
    }
}

void UILobbyCard::ScrollContentTo(float y) {
    if (m_cScrollView == nullptr || !m_cScrollView->content) {
        return;
    }
    GameObject* content = m_cScrollView->content.get();
    // Leftover scroll momentum or an earlier glide would pull the content against the new tween,
    // so both end first.
    m_cScrollView->StopMovement();
    TweenManager::Instance().KillTweens(content);
    Tween::LocalMoveTo(content, {content->rectTransform().anchoredPosition.x, std::max(0.0f, y)}, kScrollTime)
        .SetEase(Ease::OutSine);
}

// SHORT and LONG last only as long as their clips and then turn into the matching idle state. A
// card already idle is left as it is.
void UILobbyCard::StepAnimation(Slot_Card* card) {
    if (card->GetState() == SLOT_CARD_STATE::SHORT && card->IsAnimationDone(kAniShort)) {
        card->SetState(SLOT_CARD_STATE::SHORT_IDLE, kAniShortIdle);
    } else if (card->GetState() == SLOT_CARD_STATE::LONG && card->IsAnimationDone(kAniLong)) {
        card->SetState(SLOT_CARD_STATE::LONG_IDLE, kAniLongIdle);
    }
}

void UILobbyCard::Update() {
    for (Slot_Card* slot : m_listSlotCard) {
        StepAnimation(slot);
    }
    // Collapse hides the overlay without changing its state, so only its opening has to be
    // followed.
    if (m_cSlotCardFocus != nullptr && m_cSlotCardFocus->GetState() == SLOT_CARD_STATE::LONG) {
        StepAnimation(m_cSlotCardFocus);
    }
}

// Puts the card being placed into this deck slot and ends placing mode; outside that mode a tap
// does nothing. If the slot already holds the card, the deck isn't written but the mode still
// ends.
void UILobbyCard::OnClickSlotSetting(Slot_Setting* slot) {
    if (!IsSettingUse() || slot == nullptr || m_cSlotCardUse == nullptr ||
        m_cSlotCardUse->GetUserCard() == nullptr) {
        return;
    }
    UserManager& user = UserManager::Instance();
    const int32_t placed = m_cSlotCardUse->GetUserCard()->GetID();
    // A copy, so the swap is worked out from the deck as it was before either write.
    const std::vector<int32_t> deck = user.GetUserCardDeckList();
    const auto position = static_cast<size_t>(slot->GetIndex());
    if (position < deck.size() && deck[position] != placed) {
        // A card already in the deck swaps places: the deck never holds a card twice.
        auto already = std::find(deck.begin(), deck.end(), placed);
        // With the deck 7, 8, 9 and card 9 placed on slot 0, slot 2 first gets the 7 and slot 0
        // then gets the 9, which leaves 9, 8, 7.
        if (already != deck.end()) {
            user.SetUserCardDeckListID(static_cast<int32_t>(already - deck.begin()), deck[position]);
        }
        user.SetUserCardDeckListID(slot->GetIndex(), placed);
        // The deck number is the same but its cards aren't. OnClickCardDeck would ignore the
        // current deck, so SelectDeck is called directly.
        SelectDeck(user.GetUserData().m_nCardDeckId);
    }
    ResetSettingUseUI(false, nullptr);
}

void UILobbyCard::OnClickCardDeck(int deck) {
    if (deck != UserManager::Instance().GetUserData().m_nCardDeckId) {
        SelectDeck(deck);
    }
}

// In the lobby every page that shows the deck is told; a page shown on its own shows it itself.
void UILobbyCard::SelectDeck(int deck) {
    UILobby* lobby = UIManager::Instance().GetLobby();
    if (lobby != nullptr && lobby->GetLobbyCard() == this) {
        lobby->OnClickCardDeck(deck);
        return;
    }
    UserManager::Instance().SetUserCardDeck(deck);
    ResetCardDackInfo();
}

void UILobbyCard::OnClickSlotCardInfo(UserCard* card) {
    if (card == nullptr) {
        return;
    }
    auto* popup = ObjectManager::Instance().LoadUI<UIPopupCardInfo>(GameDefine::m_strPathUIPopup);
    if (popup == nullptr) {
        return;
    }
    // Remembered so that RefreshCardInfo can redraw the popup while it is open.
    m_cPopupCardInfo = popup;
    popup->SetLobbyCard(this);
    UIManager::Instance().AddPopupDic(UIPOPUP_TYPE::CardInfo, popup);
    popup->Reset(card, true);
}

void UILobbyCard::OnClickSlotCardUse(Slot_Card* card) {
    ResetSettingUseUI(true, card);
}

// Placing mode ends here without a write to the deck, so a press on the background cancels the
// placement.
void UILobbyCard::OnClickBackgroundEvent() {
    if (IsSettingUse()) {
        ResetSettingUseUI(false, nullptr);
    } else {
        OnClickSlotCard(nullptr);
    }
}

void UILobbyCard::OnEventLobbyPageChange() {
    OnClickBackgroundEvent();
    ScrollContentTo(0);
}

// A slot is hit within 61.5 sideways and 121.5 + 255 = 376.5 up or down, before Awake converts
// these with GetUIRatioValue. For a slot at 200, 900 the point 250, 600 is a hit, being 50 and 300
// away, while 262, 900 is 62 away and misses. The scale-up flag left on the slot is what
// OnEventSlotCardDragEnd reads.
void UILobbyCard::OnEventSlotCardDrag(float x, float y) {
    for (Slot_Setting* slot : m_listSlotSetting) {
        const Vector3 at = slot->rectTransform().position();
        const bool inside = std::fabs(x - at.x) <= m_vecDropRange.x &&
                            std::fabs(y - at.y) <= m_vecDropRange.y + m_fDropRangeAddY;
        if (inside != slot->GetScaleUp()) {
            slot->SetScaleUp(inside);
        }
    }
}

// Treats the drop as a tap on the grown slot, the first in the list if several are grown. With
// none grown, the deck is unchanged and placing mode stays on.
void UILobbyCard::OnEventSlotCardDragEnd() {
    auto target = std::find_if(m_listSlotSetting.begin(), m_listSlotSetting.end(),
                               [](Slot_Setting* slot) { return slot->GetScaleUp(); });
    if (target == m_listSlotSetting.end()) {
        return;
    }
    (*target)->SetScaleUp(false);
    OnClickSlotSetting(*target);
}

// The sample player's page, as a signed-in player finds it.
void UILobbyCard::Showcase() {
    // Reset draws from UserManager, so the sign-in has to come first.
    LobbySample::SignIn();
    Reset();
}
