#include "platform/engine/Clipboard.h"

#include <SDL.h>

namespace {
// Used when no video system is running; the dummy video driver keeps its own copy the same way.
std::string& LocalText() {
    static std::string text;
    return text;
}
}  // namespace

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return LocalText();
    }
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Clipboard::SetText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        LocalText() = text;
        return;
    }
    SDL_SetClipboardText(text.c_str());
}
