#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

// The press feel of a battle card slot: it swells while held and settles back on release; a
// completed tap plays the button sound.
class OnClickButtonBattleCard : public Component,
                                public IPointerDownHandler,
                                public IPointerUpHandler,
                                public IPointerClickHandler {
public:
    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    Vector3 m_vOriginScale{1, 1, 1};
};
