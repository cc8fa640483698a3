#include "lobby_ui/UILobby.h"

#include "platform/engine/GameObject.h"

void UILobby::Show(bool show) {
    gameObject()->SetActive(show);
}

void UILobby::Reset() {}
void UILobby::BattleEnter() {}
void UILobby::OnClickChar(int) {}
void UILobby::OnClickCharNotHave(int) {}
void UILobby::OnClickCardDeck(int) {}
void UILobby::OnClickSlotCardUse(Slot_Card*) {}
void UILobby::ShowPopupMatching(bool) {}
bool UILobby::GetShowPopupMatching() const {
    return false;
}
void UILobby::ShowShopNoti(bool) {}
UILobbyBattle* UILobby::GetLobbyBattle() const {
    return nullptr;
}
UILobbyCard* UILobby::GetLobbyCard() const {
    return nullptr;
}
UILobbyChar* UILobby::GetLobbyChar() const {
    return nullptr;
}
UILobbyShop* UILobby::GetLobbyShop() const {
    return nullptr;
}
UILobbyTopInfo* UILobby::GetLobbyTopInfo() const {
    return nullptr;
}
