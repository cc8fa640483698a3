#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/Vector.h"
#include "platform/render/PixelCanvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"

// Something the renderer paints into: a window's renderer, or a picture in memory drawn by a
// canvas of our own. A window without a GPU renderer is drawn by a canvas too, into a picture of
// the window's size shown through one streaming texture: SDL's software renderer draws far more
// slowly. It keeps the textures made for it: sprite rasters and text runs.
class RenderTarget {
public:
    // File, pixel width, pixel height.
    using SpriteKey = std::tuple<std::string, int, int>;
    // Text, pixel size, bold.
    using TextKey = std::tuple<std::string, int, bool>;
    // Source texture's serial, its rectangle (x, y, w, h), stretched width and height.
    using StretchKey = std::tuple<uint64_t, int, int, int, int, int, int>;

    static std::unique_ptr<RenderTarget> ForWindow(SDL_Window* window, std::string* error);
    static std::unique_ptr<RenderTarget> Offscreen(int width, int height, std::string* error);
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The window's renderer; null off-screen.
    SDL_Renderer* renderer() const { return m_renderer.get(); }
    // What draws the target's own picture; null for a window drawn by its renderer.
    PixelCanvas* canvas() const { return m_canvas.get(); }
    // The picture a canvas draws; null for a window drawn by its renderer.
    SDL_Surface* surface() const { return m_surface.get(); }
    // Output size in pixels.
    Vector2 size() const;

    TextureCache<SpriteKey>& sprites() { return m_sprites; }
    TextureCache<TextKey>& texts() { return m_texts; }
    // Stretched copies of sprite rasters and text runs, kept where stretching costs every frame.
    TextureCache<StretchKey>& stretches() { return m_stretches; }
    // Drawn by the CPU, where stretching and blending cost most.
    bool software() const { return m_software; }
    // Drawing after this stays inside `clip`; null lifts the clip.
    void SetClip(const SDL_Rect* clip);
    // The whole target black; the clip is lifted.
    void Clear();
    uint64_t frame() const { return m_frame; }
    // Before a drawing: a window's canvas picture follows the window's size.
    void BeginFrame();
    // Lets the caches drop what went unused, and starts the next frame.
    void EndFrame();
    // Shows the drawing in the window.
    void Present();

    // Counters of every target's caches.
    static Renderer::CacheStats& Stats();

private:
    RenderTarget(SDL_Renderer* renderer, SDL_Surface* surface);
    // Makes a window's canvas picture (and the texture that shows it) the window's size; false
    // when it cannot be made, the old one (if any) then stays.
    bool FitCanvas();

    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct DestroyRenderer {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct DestroyTexture {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    // Declared before the caches so that it outlives their textures.
    std::unique_ptr<SDL_Surface, FreeSurface> m_surface;
    std::unique_ptr<SDL_Renderer, DestroyRenderer> m_renderer;
    // Shows a window's canvas picture.
    std::unique_ptr<SDL_Texture, DestroyTexture> m_shown;
    std::unique_ptr<PixelCanvas> m_canvas;
    TextureCache<SpriteKey> m_sprites;
    TextureCache<TextKey> m_texts;
    TextureCache<StretchKey> m_stretches;
    bool m_software = false;
    int64_t m_stretchesMade = 0;
    int64_t m_stretchHits = 0;
    uint64_t m_frame = 1;
};
