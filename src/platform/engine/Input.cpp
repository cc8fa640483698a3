/*
 * Collects input events into one shared state that the rest of the program reads during the frame.
 * BeginFrame must come before the frame's events, because it clears what belongs to a single
 * frame; the position and the held flag carry over. The feeding calls then set or add to the
 * state, and the getters return it unchanged.
 */
#include "platform/engine/Input.h"

#include <array>

namespace {

struct State {
    Vector2 position;
    bool held = false;
    bool down = false;
    bool up = false;
    Vector2 scroll;
    std::array<bool, static_cast<size_t>(Input::Key::Count)> keys{};
    std::string typed;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

Vector2 Input::pointerPosition() {
    return S().position;
}
bool Input::pointerHeld() {
    return S().held;
}
bool Input::pointerDown() {
    return S().down;
}
bool Input::pointerUp() {
    return S().up;
}
Vector2 Input::scrollDelta() {
    return S().scroll;
}
bool Input::GetKeyDown(Key key) {
    // Count is the size of the array, so using it as an index would read one past the end.
    return key != Key::Count && S().keys[static_cast<size_t>(key)];
}
const std::string& Input::typedText() {
    // The reference shows the live text, which BeginFrame empties; copy it to keep it longer.
    return S().typed;
}

void Input::BeginFrame() {
    State& s = S();
    s.down = false;
    s.up = false;
    s.scroll = {0, 0};
    s.keys.fill(false);
    s.typed.clear();
}

void Input::PointerMoved(Vector2 canvasPoint) {
    S().position = canvasPoint;
}

void Input::PointerPressed(Vector2 canvasPoint) {
    State& s = S();
    s.position = canvasPoint;
    s.held = true;
    s.down = true;
}

void Input::PointerReleased(Vector2 canvasPoint) {
    State& s = S();
    s.position = canvasPoint;
    // A release without a known press, such as one after Reset, does not report pointerUp.
    if (s.held) {
        s.up = true;
    }
    s.held = false;
}

void Input::Scrolled(Vector2 notches) {
    // Adds up, so two events of one notch in a frame give 2.
    S().scroll = S().scroll + notches;
}

void Input::KeyPressed(Key key) {
    if (key != Key::Count) {
        S().keys[static_cast<size_t>(key)] = true;
    }
}

void Input::TextTyped(const std::string& text) {
    S().typed += text;
}

void Input::Reset() {
    // The pointer is still where it was, so its position survives the reset.
    Vector2 position = S().position;
    S() = State{};
    S().position = position;
}
