#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class ScrollRect;
class Slot_Card;
class Slot_Card_Drag;
class Slot_CardNoHave;
class Slot_Setting;
class Text;
class UIPopupCardInfo;
class UserCard;

// The cards page: owned and missing grids, the five decks and deck editing, the card detail popup
// and the card level-up.
class UILobbyCard : public Component, public IShowcase {
public:
    static constexpr int SLOT_LINE_COUNT = 4;
    static constexpr float VIEW_HEIGHT = 2000.0f;
    // Where new grid cards come from.
    static inline const char* const kSlotCardTemplate = "UI/Prefab/Lobby/Widget/Slot_Card";
    static inline const char* const kSlotCardNoHaveTemplate = "UI/Prefab/Lobby/Widget/Slot_CardNoHave";

    void Awake() override;
    void Update() override;
    // The sample player's collection, as a signed-in player sees it.
    void Showcase() override;

    void Reset();
    void ResetCardDackInfo();
    void ResetCardSlot();
    void ResetSettingUseUI(bool use, Slot_Card* card);
    // After a level-up or rewards: both grids, the expanded card and the open detail popup.
    void RefreshCardInfo();

    void OnClickSlotCard(Slot_Card* card);
    void OnClickSlotSetting(Slot_Setting* slot);
    void OnClickCardDeck(int deck);
    void OnClickSlotCardInfo(UserCard* card);
    void OnClickSlotCardUse(Slot_Card* card);
    void OnClickBackgroundEvent();
    void OnEventLobbyPageChange();
    // The dragged card is at this canvas point: the deck slot under it grows.
    void OnEventSlotCardDrag(float x, float y);
    // The dragged card was let go: it goes to the grown deck slot, if any.
    void OnEventSlotCardDragEnd();

    // What the page shows, for the lobby's other pages and for tests.
    const std::vector<Slot_Card*>& GetSlotCards() const { return m_listSlotCard; }
    const std::vector<Slot_CardNoHave*>& GetSlotCardNoHaves() const { return m_listSlotCardNoHave; }
    const std::vector<Slot_Setting*>& GetSlotSettings() const { return m_listSlotSetting; }
    Slot_Card* GetSlotCardFocus() const { return m_cSlotCardFocus; }
    Slot_Card* GetSlotCardUse() const { return m_cSlotCardUse; }
    bool IsSettingUse() const;
    float GetContentHeight() const;
    // The scroll content's height and the missing cards' section's place for grids of these sizes.
    static float ContentHeight(size_t owned, size_t missing);
    static float NoHavePositionY(size_t owned);
    float GetNoHavePositionY() const;
    bool IsNoHaveShown() const;

private:
    void WireSlotCard(Slot_Card* card);
    void SelectDeck(int deck);
    void ScrollContentTo(float y);
    void Collapse(Slot_Card* slot);
    void StepAnimation(Slot_Card* card);
    template <class T>
    T* NextSlot(std::vector<T*>& slots, size_t& used, GameObject* parent, const char* widget);

    Vector2 m_vecDropRange{61.5f, 121.5f};
    float m_fDropRangeAddY = 255.0f;
    ScrollRect* m_cScrollView = nullptr;
    std::vector<Slot_Setting*> m_listSlotSetting;
    std::vector<GameObject*> m_listGoDeckOn;
    std::vector<GameObject*> m_listGoDeckOff;
    Text* m_textAbilitySpeed = nullptr;
    Text* m_textAbilityDefense = nullptr;
    Text* m_textAbilityHP = nullptr;
    std::vector<Slot_Card*> m_listSlotCard;
    GameObject* m_trHaveContent = nullptr;
    Slot_Card* m_cSlotCardFocus = nullptr;
    GameObject* m_goHave = nullptr;
    std::vector<Slot_CardNoHave*> m_listSlotCardNoHave;
    GameObject* m_trNoHaveContent = nullptr;
    GameObject* m_goNoHave = nullptr;
    GameObject* m_goSettingUse = nullptr;
    Slot_Card* m_cSlotCardUse = nullptr;
    Slot_Card_Drag* m_cSlotCardDrag = nullptr;
    ObjectRef<UIPopupCardInfo> m_cPopupCardInfo;
    Text* m_textSettingTitle = nullptr;
    Text* m_textHaveTitle = nullptr;
    Text* m_textNoHaveTitle = nullptr;
    Text* m_textSettingUseTitle = nullptr;
    bool m_bSetUp = false;
};
