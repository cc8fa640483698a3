#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/IShowcase.h"

class GameObject;
class Text;

// A short message that pops in over everything and hides itself after its time. A new message
// replaces the text of one still showing and starts its full time again.
class UIMessage : public Component, public IShowcase {
public:
    void Awake() override;
    // A loading tip, held long enough for a picture.
    void Showcase() override;
    void ShowMessage(const std::string& text, float seconds);

    float GetMessageTime() const { return m_fMessageTime; }

private:
    Routine HideTimer();

    Coroutine m_cHideTimer;
    GameObject* m_goMessage = nullptr;
    Text* m_textMessage = nullptr;
    Vector3 m_vecBaseScale{1, 1, 1};
    float m_fMessageTime = 2.5f;
};
