#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Breaks a text into lines no wider than a width: at line feeds, at spaces where it can, between
// any two characters of scripts written without spaces (Chinese characters, kana), and inside a
// word that is too long for a line of its own. A width of 0 or less breaks only at line feeds.
class TextLayout {
public:
    using Measure = std::function<float(std::string_view)>;
    static std::vector<std::string> Break(std::string_view text, float width, const Measure& measure);
};
