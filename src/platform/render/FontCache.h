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

    // Orders the kept widths by size, weight and text; a run is looked up as a view of its text,
    // with no copy made for the key.
    struct WidthOrder {
        using is_transparent = void;
        using Key = std::tuple<int, bool, std::string>;
        using View = std::tuple<int, bool, std::string_view>;
        static View AsView(const Key& key) { return {std::get<0>(key), std::get<1>(key), std::get<2>(key)}; }
        static View AsView(const View& view) { return view; }
        bool operator()(const auto& a, const auto& b) const { return AsView(a) < AsView(b); }
    };

    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::map<WidthOrder::Key, float, WidthOrder> m_widths;
    std::map<std::filesystem::path, bool> m_failed;
};
