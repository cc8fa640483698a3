#include "lobby_ui/UILobby.h"

#include "platform/engine/GameObject.h"

void UILobby::Show(bool show) {
    gameObject()->SetActive(show);
}

void UILobby::Reset() {}

void UILobby::BattleEnter() {}
