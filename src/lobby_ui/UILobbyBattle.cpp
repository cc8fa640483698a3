#include "lobby_ui/UILobbyBattle.h"

void UILobbyBattle::Reset() {}
void UILobbyBattle::LoadChar() {}
void UILobbyBattle::UnloadChar() {}
void UILobbyBattle::ResetCharInfo() {}
void UILobbyBattle::ResetCardDackInfo() {}
