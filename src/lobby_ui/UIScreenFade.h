#pragma once

#include "platform/engine/Component.h"

class Image;

// The white flash over the whole screen; each flash is its own pooled object.
class UIScreenFade : public Component {
public:
    void Awake() override;
    void ShowScreenFade(float seconds);

private:
    Image* m_imageFade = nullptr;
};
