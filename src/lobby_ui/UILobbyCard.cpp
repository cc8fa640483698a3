#include "lobby_ui/UILobbyCard.h"

void UILobbyCard::Reset() {}
void UILobbyCard::ResetCardDackInfo() {}
void UILobbyCard::RefreshCardInfo() {}
void UILobbyCard::OnClickSlotCardUse(Slot_Card*) {}
void UILobbyCard::OnEventLobbyPageChange() {}
