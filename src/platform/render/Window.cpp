/*
 * Owns the SDL window and turns SDL's events into game input, screen size and pause state. Open
 * starts SDL and registers two engine stages: PumpEvents, which passes each queued event to
 * Handle, and, when there is a window, Present, which draws the scene. Pointer events go through
 * ToCanvas, which relies on the same Viewport that Present draws with, so touches land where
 * things are painted. Without a window the target stays null, the draw stage is not registered and
 * pointer positions are ignored. Close undoes Open and does nothing unless Open succeeded.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/render/CanvasView.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace {

constexpr Rect kFull{0, 0, 1, 1};

// The keys the game reads; Ctrl (or Command) with C and V copy and paste.
bool KeyOf(const SDL_KeyboardEvent& key, Input::Key* out) {
    // Either modifier is accepted on every platform, so Ctrl+C and Command+C both copy.
    bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            *out = Input::Key::Escape;
            // Holding the key makes SDL send repeats; only the first press counts here, while the
            // editing keys below keep repeating.
            return key.repeat == 0;
        case SDLK_BACKSPACE:
            *out = Input::Key::Backspace;
            return true;
        case SDLK_DELETE:
            *out = Input::Key::Delete;
            return true;
        case SDLK_LEFT:
            *out = Input::Key::Left;
            return true;
        case SDLK_RIGHT:
            *out = Input::Key::Right;
            return true;
        case SDLK_HOME:
            *out = Input::Key::Home;
            return true;
        case SDLK_END:
            *out = Input::Key::End;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            *out = Input::Key::Return;
            return true;
        case SDLK_c:
            *out = Input::Key::Copy;
            // A plain c or v is refused here although the key has already been written, so callers
            // must look at the result before using it.
            return command;
        case SDLK_v:
            *out = Input::Key::Paste;
            return command;
        default:
            return false;
    }
}

}  // namespace

Window& Window::Instance() {
    static Window window;
    return window;
}

Window::~Window() {
    Close();
}

// Calling this while open returns true and ignores the headless argument. On failure it releases
// what it had started and leaves m_open false, so it can be called again.
bool Window::Open(bool headless, std::string* error) {
    if (m_open) {
        return true;
    }
    if (headless) {
        // SDL picks its drivers from the environment when a subsystem starts, so both must be set
        // before SDL_InitSubSystem.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Touch is read as fingers; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("the video system did not start: ") + SDL_GetError();
        return false;
    }
    if (!headless) {
        // This height is used when the display's usable area is unknown or no taller than 200.
        // Otherwise the window takes nine tenths of it in a 9:16 shape: 1080 usable gives 972 high
        // and 972 * 9 / 16 = 546 wide, rounded down.
        int height = 960;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200) {
            height = usable.h * 9 / 10;
        }
        m_window = SDL_CreateWindow("Spark Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    height * 9 / 16, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (m_window) {
            m_target = RenderTarget::ForWindow(m_window, error);
        } else {
            *error = std::string("the window cannot be made: ") + SDL_GetError();
        }
        // Covers both a window that failed and a target that failed. Close would return early
        // because m_open is still false, so the cleanup has to happen here.
        if (!m_target) {
            if (m_window) {
                SDL_DestroyWindow(m_window);
                m_window = nullptr;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        SDL_StartTextInput();
        // Sets the screen size and viewport before the first frame, without waiting for a size
        // event; it needs m_target to exist.
        ApplySize();
        m_drawStage = Engine::Instance().AddStage(Engine::Stage::Draw, [this] { Present(); });
    }
    m_eventsStage = Engine::Instance().AddStage(Engine::Stage::Events, [this] { PumpEvents(); });
    m_open = true;
    Log::Info(headless ? "Headless: dummy video and audio" : "Window open");
    return true;
}

void Window::Close() {
    if (!m_open) {
        return;
    }
    // The stages go first because their callbacks use this object, and Present dereferences the
    // target released below.
    Engine::Instance().RemoveStage(m_eventsStage);
    // Zero means no draw stage was registered, as in headless mode.
    if (m_drawStage) {
        Engine::Instance().RemoveStage(m_drawStage);
    }
    m_eventsStage = m_drawStage = 0;
    // The target was made for the window, so it is released while the window still exists.
    m_target.reset();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_open = false;
}

// Looks the camera up on first need and keeps the reference, searching again whenever that
// reference tests empty. With no camera in the scene the whole window is the viewport.
Rect Window::Viewport() {
    if (!m_camera) {
        auto cameras = GameObject::FindObjectsOfType<Camera>();
        if (cameras.empty()) {
            return kFull;
        }
        m_camera = cameras.front();
    }
    return m_camera->rect;
}

void Window::ApplySize() {
    int w = 0;
    int h = 0;
    // This is the size in pixels, which on a high-density display can be larger than the window
    // size that ToCanvas reads.
    SDL_GetRendererOutputSize(m_target->renderer(), &w, &h);
    if (w <= 0 || h <= 0) {
        return;
    }
    Screen::SetSize(w, h);
    // Called for its side effect: it fills m_camera, which the next test depends on.
    Viewport();
    // The rule gets the full rectangle rather than the camera's present one, so repeated resizes
    // do not build on each other's results.
    if (m_viewportRule && m_camera) {
        m_camera->rect = m_viewportRule(static_cast<float>(w), static_cast<float>(h), kFull);
    }
}

// The caller must make sure there is a window. Mouse positions come in window units, so the window
// size is the right scale: in a 540 by 960 window, (270, 480) is the centre however many pixels
// lie behind it.
Vector2 Window::ToCanvas(float x, float y) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return CanvasView({static_cast<float>(w), static_cast<float>(h)}, Viewport()).ToCanvas({x, y});
}

// The game is paused while it is unfocused or minimised, and only a change of that combined state
// is broadcast. Losing focus and then being minimised pauses once; being restored without focus
// stays paused until focus returns.
void Window::SetPaused(bool focused, bool minimised) {
    bool was = !m_focused || m_minimised;
    m_focused = focused;
    m_minimised = minimised;
    bool now = !m_focused || m_minimised;
    if (now != was) {
        if (now) {
            Input::Reset();
        }
        GameObject::BroadcastApplicationPause(now);
    }
}

void Window::PumpEvents() {
    // Must run before the events are handled, since they fill the input of the frame that starts
    // here.
    Input::BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
    }
}

void Window::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit(0);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ApplySize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(false, m_minimised);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(true, m_minimised);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(m_focused, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(m_focused, false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes from touches are dropped here too, since fingers are
            // handled on their own below.
            if (event.motion.which != SDL_TOUCH_MOUSEID && m_window) {
                Input::PointerMoved(
                    ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                m_window) {
                Vector2 p = ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                event.type == SDL_MOUSEBUTTONDOWN ? Input::PointerPressed(p) : Input::PointerReleased(p);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // With a flipped wheel direction SDL reports both axes with the opposite sign;
            // multiplying by -1 brings them back to the normal sense.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::Scrolled({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!m_window) {
                break;
            }
            const SDL_TouchFingerEvent& f = event.tfinger;
            // The first finger down becomes the pointer and holds that role until it lifts.
            // Fingers already resting do not take over; the next new touch does.
            if (event.type == SDL_FINGERDOWN && m_finger < 0) {
                m_finger = f.fingerId;
            }
            if (f.fingerId != m_finger) {
                break;  // one pointer: the first finger
            }
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(m_window, &w, &h);
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.5 across a width of 540 is 270.
            Vector2 p = ToCanvas(f.x * static_cast<float>(w), f.y * static_cast<float>(h));
            if (event.type == SDL_FINGERDOWN) {
                Input::PointerPressed(p);
            } else if (event.type == SDL_FINGERUP) {
                Input::PointerReleased(p);
                m_finger = -1;
            } else {
                Input::PointerMoved(p);
            }
            break;
        }
        case SDL_KEYDOWN: {
            Input::Key key;
            if (KeyOf(event.key, &key)) {
                Input::KeyPressed(key);
            }
            break;
        }
        // Typed characters arrive here as text, separately from key presses, so KeyOf needs no
        // entries for ordinary letters.
        case SDL_TEXTINPUT:
            Input::TextTyped(event.text.text);
            break;
        default:
            break;
    }
}

// Registered only when a window was opened, so the target can be dereferenced without a check.
void Window::Present() {
    Renderer::Instance().DrawScene(*m_target, Viewport());
    m_target->Present();
}
