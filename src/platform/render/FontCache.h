#pragma once

#include <filesystem>
#include <map>
#include <utility>

typedef struct _TTF_Font TTF_Font;

// The game's font opened at every pixel size and weight asked for. A font file that cannot be
// opened is logged once with its path; its sizes then give nothing.
class FontCache {
public:
    static FontCache& Instance();
    ~FontCache();

    TTF_Font* Get(int pixelSize, bool bold);
    // Closes every font, so that the files are looked up again.
    void Clear();

private:
    FontCache() = default;

    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::map<std::filesystem::path, bool> m_failed;
};
