#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

// The press feel of every ordinary button: it shrinks while held, and a click plays the button
// sound and bounces it. The button's own action is wired separately.
class OnClickButton : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    float MinScale = 0.94f;
    float MaxScale = 1.1f;

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    Vector3 m_vecBaseScale{1, 1, 1};
};
