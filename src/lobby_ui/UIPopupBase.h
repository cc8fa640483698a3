#pragma once

#include "platform/engine/Component.h"

// What every popup shares: how it takes the back key. UIManager tries the registered popups in
// the order of their kinds and stops at the first that consumes the key.
class UIPopupBase : public Component {
public:
    // True when the back key was consumed. By default it is, and the popup reacts as to its
    // close button.
    virtual bool KeyDownEsc();
    // By default closes the popup (gives it back to the pool).
    virtual void OnClickEsc();
};
