#pragma once

#include "platform/engine/Component.h"

// The shop page's frame, with its tab. Its goods (daily offers, boxes, gold packs) come with the
// shop; until then the page is empty, and a reset or a page change has nothing to do.
class UILobbyShop : public Component {
public:
    void Reset();
    void OnEventLobbyPageChange();
};
