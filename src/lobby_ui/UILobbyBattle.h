#pragma once

#include <cstdint>
#include <vector>

#include "lobby_ui/CharStatView.h"
#include "platform/engine/Component.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Slot_Setting;
class Text;
class UIPopupFriendBattle;

// The battle page: the fighter's model and deck, the rating-battle and friend-battle buttons.
class UILobbyBattle : public Component, public IShowcase {
public:
    void Awake() override;
    // A signed-in player's fighter and deck, when shown alone.
    void Showcase() override;
    void Reset();
    void LoadChar();
    void UnloadChar();
    void ResetCharInfo();
    void ResetCardDackInfo();
    void OnClickBattle();
    void OnClickFriendBattle();
    // The friend popup while it is open, else nullptr.
    UIPopupFriendBattle* GetUIPopupFriendBattle() const;
    // The next (or, with `bPrevious`, the previous) owned character in collection order.
    void OnClickChar(bool bPrevious);
    void OnClickCardDeck(int nDeck);

    // The owned character after (or before) `nCharID`, wrapping around; `nCharID` itself when no
    // other is owned.
    static int32_t GetNextOwnedCharID(int32_t nCharID, bool bPrevious);
    GameObject* GetCharObject() const { return m_cCharObject.get(); }

private:
    GameObject* m_trCharacter = nullptr;
    Text* m_textStart = nullptr;
    Text* m_textFriend = nullptr;
    Text* m_textCharName = nullptr;
    Text* m_textLevel = nullptr;
    Text* m_textAbility = nullptr;
    CharStatView m_cStatView;
    Text* m_textDeck = nullptr;
    GameObjectRef m_cCharObject;
    ObjectRef<UIPopupFriendBattle> m_cPopupFriendBattle;
    std::vector<GameObject*> m_listGoDeckOn;
    std::vector<GameObject*> m_listGoDeckOff;
    std::vector<Slot_Setting*> m_listSlotSetting;
};
