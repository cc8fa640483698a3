/*
 * Opens fonts on demand and remembers them by pixel size and weight, along with measured text
 * widths and files that failed to open. Width relies on Get for its font, and Get stores failures
 * as null entries, so a broken setup is not retried on every draw. Clear forgets all of this.
 */
#include "platform/render/FontCache.h"

#include <SDL_ttf.h>

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"

namespace {
// In the Noto CJK collections the second face is the Korean one.
constexpr int kKoreanFace = 1;
// Texts that change (clocks, damage) leave old widths behind; past this many all go.
constexpr size_t kMostWidths = 8192;
}  // namespace

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    Clear();
}

void FontCache::Clear() {
    // The cache owns the fonts, so pointers obtained from Get are invalid after this. Dropping the
    // failures as well lets a file be tried again.
    for (auto& [key, font] : m_fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    m_fonts.clear();
    m_failed.clear();
    m_widths.clear();
}

float FontCache::Width(int pixelSize, bool bold, std::string_view run) {
    // The lookup uses a view; an owning key is built only on a miss, and its string supplies the
    // terminated text that the measuring call needs.
    if (auto it = m_widths.find(WidthOrder::View{pixelSize, bold, run}); it != m_widths.end()) {
        return it->second;
    }
    WidthOrder::Key key{pixelSize, bold, run};
    TTF_Font* font = Get(pixelSize, bold);
    int w = 0;
    int h = 0;
    const float width =
        font && TTF_SizeUTF8(font, std::get<2>(key).c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
    // Emptying happens before the insert, so the new width survives. A width of 0 from a failed
    // measurement is stored too.
    if (m_widths.size() >= kMostWidths) {
        m_widths.clear();
    }
    m_widths.emplace(std::move(key), width);
    return width;
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
        // The null entry also limits the error to one line for each size and weight.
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
    // Failures are kept by file, so another size of an unreadable font gets null without a second
    // attempt or log line.
    if (m_failed.count(file) == 0) {
        font = TTF_OpenFontIndex(file.c_str(), pixelSize, kKoreanFace);
        if (!font) {
            // A file with a single face has no index 1, so its first face is used instead.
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
