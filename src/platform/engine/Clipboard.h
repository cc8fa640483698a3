#pragma once

#include <string>

// The system clipboard. Without a window system (no video, or the dummy driver) the text stays
// within the process.
class Clipboard {
public:
    static std::string GetText();
    static void SetText(const std::string& text);
};
