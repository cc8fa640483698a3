#include "lobby_ui/UILobbyChar.h"

void UILobbyChar::Reset() {}
void UILobbyChar::LoadChar(int) {}
void UILobbyChar::UnloadChar() {}
void UILobbyChar::ResetCharInfo(int) {}
void UILobbyChar::RefreshCharInfo() {}
