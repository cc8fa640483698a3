/*
 * Hands an address to the system's browser through SDL after checking its form. Open refuses bad
 * addresses first, so even a headless run reports them as failures.
 */
#include "platform/engine/WebPage.h"

#include <SDL.h>

#include <string_view>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

// The address comes from a settings file: it must not make the browser launcher run anything else.
bool IsWebAddress(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.size() > 2048) {
        return false;
    }
    for (const unsigned char c : url) {
        // The unsigned type matters: as signed chars, UTF-8 bytes above 0x7f would be negative and
        // be refused as control characters.
        if (c <= ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool WebPage::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Error("WebPage: \"" + url + "\" is not an http or https address; it is not opened");
        return false;
    }
    // Counts as success, so callers behave the same in runs without a window.
    if (Application::isHeadless() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        Log::Info("WebPage: " + url + " (not opened: no window)");
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("WebPage: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    Log::Info("WebPage: opened " + url);
    return true;
}
