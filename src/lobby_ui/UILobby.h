#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/GameObjectRef.h"

class Slot_Card;
class UILobbyBattle;
class UILobbyCard;
class UILobbyChar;
class UILobbyPagination;
class UILobbyShop;
class UILobbyTopInfo;
class UILobbyUserGoods;
class UIPopupMatching;

// The lobby screen: the four-page view (characters, cards, battle, shop), its tabs, the top bar
// and the currency bar. It routes what one page changes to every page that shows it.
class UILobby : public Component {
public:
    void Show(bool show);
    void Reset();
    void BattleEnter();

    void OnClickChar(int charId);
    void OnClickCharNotHave(int charId);
    void OnClickCardDeck(int deck);
    void OnClickSlotCardUse(Slot_Card* card);
    void ShowPopupMatching(bool show);
    bool GetShowPopupMatching() const;
    void ShowShopNoti(bool show);

    UILobbyBattle* GetLobbyBattle() const;
    UILobbyCard* GetLobbyCard() const;
    UILobbyChar* GetLobbyChar() const;
    UILobbyShop* GetLobbyShop() const;
    UILobbyTopInfo* GetLobbyTopInfo() const;
};
