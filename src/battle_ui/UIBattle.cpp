#include "battle_ui/UIBattle.h"

#include "platform/engine/GameObject.h"

void UIBattle::Show(bool show) {
    gameObject()->SetActive(show);
}

void UIBattle::BattleEnter() {
    Show(true);
}

// The battle screen has no emoticon panel yet, so there is nothing for the key to close.
bool UIBattle::KeyDownEsc() {
    return false;
}
