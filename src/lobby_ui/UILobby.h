#pragma once

#include "net/MatchScreens.h"
#include "platform/engine/Component.h"
#include "platform/ui/GameObjectRef.h"
#include "platform/ui/IShowcase.h"

class PageView;
class Slot_Card;
class UILobbyBattle;
class UILobbyCard;
class UILobbyChar;
class UILobbyPagination;
class UILobbyShop;
class UILobbyTopInfo;
class UILobbyUserGoods;
class UIPopupFriendBattle;
class UIPopupMatching;

// The lobby screen: the four-page view (shop, battle, cards, characters), its tabs, the top bar
// and the currency bar. It routes what one page changes to every page that shows it, and gives
// matching its screens.
class UILobby : public Component, public MatchScreens, public IShowcase {
public:
    void Awake() override;
    void OnDestroy() override;
    // A signed-in player's lobby.
    void Showcase() override;

    void Show(bool show);
    void Reset();
    void BattleEnter();

    void OnClickChar(int charId);
    void OnClickCharNotHave(int charId);
    void OnClickCardDeck(int deck);
    void OnClickSlotCardUse(Slot_Card* card);
    void ShowPopupMatching(bool show) override;
    bool GetShowPopupMatching() const override;
    void ShowShopNoti(bool show);

    // The friend popup's part of matching.
    void MakeRoom(const std::string& strRoomName) override;
    void OnClickEscMake() override;
    void OnClickEscMain() override;

    UILobbyBattle* GetLobbyBattle() const { return m_cLobbyBattle; }
    UILobbyCard* GetLobbyCard() const { return m_cLobbyCard; }
    UILobbyChar* GetLobbyChar() const { return m_cLobbyChar; }
    UILobbyShop* GetLobbyShop() const { return m_cLobbyShop; }
    UILobbyTopInfo* GetLobbyTopInfo() const { return m_cTopInfo; }
    UILobbyPagination* GetLobbyPagination() const { return m_cPagination; }
    UILobbyUserGoods* GetLobbyUserGoods() const { return m_cUserGoods; }
    UIPopupMatching* GetPopupMatching() const { return m_cPopupMatching; }
    PageView* GetScrollSnap() const { return m_cScrollSnap; }

private:
    // The view has settled on a page: the cards and shop pages leave their special modes.
    void OnPageChanged();
    // The battle page's friend popup while it is open.
    UIPopupFriendBattle* GetFriendPopup() const;

    UILobbyChar* m_cLobbyChar = nullptr;
    UILobbyCard* m_cLobbyCard = nullptr;
    UILobbyBattle* m_cLobbyBattle = nullptr;
    UILobbyShop* m_cLobbyShop = nullptr;
    UIPopupMatching* m_cPopupMatching = nullptr;
    UILobbyPagination* m_cPagination = nullptr;
    UILobbyTopInfo* m_cTopInfo = nullptr;
    UILobbyUserGoods* m_cUserGoods = nullptr;
    PageView* m_cScrollSnap = nullptr;
    bool m_bResetting = false;
    // The page the view last settled on.
    int m_nSettledPage = -1;
};
