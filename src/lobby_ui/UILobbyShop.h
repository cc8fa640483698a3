#pragma once

#include "platform/engine/Component.h"

// The shop page: daily goods, boxes and gold packs.
class UILobbyShop : public Component {
public:
    void Reset();
    void OnEventLobbyPageChange();
};
