#pragma once

#include "platform/engine/Component.h"

// The title screen's controller. UIManager shows it and calls Reset each time the game enters
// the title; the sign-in sequence it starts there comes with the title screen itself.
class UITitle : public Component {
public:
    void Show(bool show);
    void Reset();
};
