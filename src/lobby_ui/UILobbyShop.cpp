#include "lobby_ui/UILobbyShop.h"

void UILobbyShop::Reset() {}
void UILobbyShop::OnEventLobbyPageChange() {}
