#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

// Writes to the optional parts of a screen: a part its template lacks is left alone.
class UIParts {
public:
    static void SetText(Text* text, const std::string& value) {
        if (text != nullptr) {
            text->text = value;
        }
    }
    static void Show(GameObject* object, bool show) {
        if (object != nullptr) {
            object->SetActive(show);
        }
    }
    template <class T>
    static void Show(T* part, bool show) {
        if (part != nullptr) {
            part->gameObject()->SetActive(show);
        }
    }
};
