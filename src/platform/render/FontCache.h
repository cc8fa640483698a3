#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

typedef struct _TTF_Font TTF_Font;

// The game's font opened at every pixel size and weight asked for. A font file that cannot be
// opened is logged once with its path; its sizes then give nothing.
class FontCache {
public:
    static FontCache& Instance();
    ~FontCache();

    TTF_Font* Get(int pixelSize, bool bold);
    // The width in pixels of a run of text on one line; 0 without a font. Widths are kept: the
    // layout measures the same runs every frame, and shaping them is slow.
    float Width(int pixelSize, bool bold, std::string_view run);
    // Closes every font, so that the files are looked up again.
    void Clear();

private:
    FontCache() = default;

    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::map<std::tuple<int, bool, std::string>, float, std::less<>> m_widths;
    std::map<std::filesystem::path, bool> m_failed;
};
