/*
 * Closes a popup on the back key and consumes the key.
 */
#include "lobby_ui/UIPopupBase.h"

#include "frame/ObjectManager.h"

bool UIPopupBase::KeyDownEsc() {
    OnClickEsc();
    return true;
}

void UIPopupBase::OnClickEsc() {
    ObjectManager::Instance().UnLoadUI(gameObject());
}
