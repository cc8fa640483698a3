#pragma once

#include "frame/GameDefine.h"
#include "frame/GameEnums.h"
#include "frame/ObjectManager.h"
#include "lobby_ui/UIManager.h"

// Opens the popup of class T from the popup folder, registers it under `kind` for the back key
// and fills it; nullptr (logged by the pool) when there is no such template.
template <class T>
T* OpenPopup(UIPOPUP_TYPE kind) {
    auto* popup = ObjectManager::Instance().LoadUI<T>(GameDefine::m_strPathUIPopup);
    if (popup != nullptr) {
        UIManager::Instance().AddPopupDic(kind, popup);
        popup->Reset();
    }
    return popup;
}
