#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector.h"
#include "platform/render/Camera.h"

class RenderTarget;
struct SDL_Window;
union SDL_Event;

// The game's window and the platform's events. Open starts SDL's video (the dummy video and
// audio drivers when headless, so it must come before any sound starts), feeds Input from the
// events at the start of every frame and, with a window, paints the scene into it at the end of
// every frame through the main camera's viewport. The screen size follows the window.
class Window {
public:
    static Window& Instance();
    ~Window();

    bool Open(bool headless, std::string* error);
    void Close();
    bool isOpen() const { return m_open; }

    // Turns a screen size into the camera viewport; applied whenever the window size changes.
    using ViewportRule = std::function<Rect(float screenWidth, float screenHeight, Rect current)>;
    void SetViewportRule(ViewportRule rule) { m_viewportRule = std::move(rule); }

private:
    Window() = default;
    void PumpEvents();
    void Handle(const SDL_Event& event);
    void Present();
    void ApplySize();
    void SetPaused(bool focused, bool minimised);
    Rect Viewport();
    // Canvas point of a window point (in the window's own units, not pixels).
    Vector2 ToCanvas(float x, float y);

    bool m_open = false;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<RenderTarget> m_target;
    ViewportRule m_viewportRule;
    ObjectRef<Camera> m_camera;
    int m_eventsStage = 0;
    int m_drawStage = 0;
    bool m_focused = true;
    bool m_minimised = false;
    int64_t m_finger = -1;
};
