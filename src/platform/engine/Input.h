#pragma once

#include <string>

#include "platform/engine/Vector.h"

// The player's pointer, keys, wheel and typing of the current frame. The window fills it from the
// platform's events at the start of each frame (the automation channel may feed it too). Pointer
// positions are canvas points: origin at the canvas centre, y up, through the letterbox. Mouse
// and touch are one pointer: the left button or the first finger.
class Input {
public:
    enum class Key { Escape, Backspace, Delete, Left, Right, Home, End, Return, Copy, Paste, Count };

    static Vector2 pointerPosition();
    // Whether the pointer is down now, went down this frame, went up this frame. A press and a
    // release within one frame report both, the press first.
    static bool pointerHeld();
    static bool pointerDown();
    static bool pointerUp();
    // Wheel movement of this frame in notches: y up is positive.
    static Vector2 scrollDelta();
    // Key presses of this frame; Escape is the back key.
    static bool GetKeyDown(Key key);
    // Text typed this frame, UTF-8.
    static const std::string& typedText();

    // Feeding. BeginFrame forgets the previous frame's presses, wheel and typing.
    static void BeginFrame();
    static void PointerMoved(Vector2 canvasPoint);
    static void PointerPressed(Vector2 canvasPoint);
    static void PointerReleased(Vector2 canvasPoint);
    static void Scrolled(Vector2 notches);
    static void KeyPressed(Key key);
    static void TextTyped(const std::string& text);
    // Back to nothing held, nothing pressed (tests, focus loss).
    static void Reset();
};
