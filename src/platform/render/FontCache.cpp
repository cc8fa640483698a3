#include "platform/render/FontCache.h"

#include <SDL_ttf.h>

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"

namespace {
// In the Noto CJK collections the second face is the Korean one.
constexpr int kKoreanFace = 1;
}  // namespace

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    Clear();
}

void FontCache::Clear() {
    for (auto& [key, font] : m_fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    m_fonts.clear();
    m_failed.clear();
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
        m_fonts[key] = nullptr;
        return nullptr;
    }
    std::filesystem::path file = Renderer::FontFile(bold);
    // Without a bold file of its own, the regular face is drawn bold.
    bool synthetic = bold && (file == Renderer::FontFile(false) || !std::filesystem::exists(file));
    if (synthetic) {
        file = Renderer::FontFile(false);
    }
    TTF_Font* font = nullptr;
    if (m_failed.count(file) == 0) {
        font = TTF_OpenFontIndex(file.c_str(), pixelSize, kKoreanFace);
        if (!font) {
            font = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
        }
        if (!font) {
            Log::Error("Text cannot be drawn: the font " + file.string() + " cannot be opened (" +
                       TTF_GetError() + "); set \"font\" in settings.json to a font file");
            m_failed[file] = true;
        } else if (synthetic) {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
    }
    m_fonts[key] = font;
    return font;
}
