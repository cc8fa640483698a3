/*
 * Sets up what a scene is painted into and routes size, clip and clear to either a canvas or an
 * SDL renderer. A window tries a GPU renderer first and falls back to a canvas picture when SDL
 * draws in software. Each frame runs from BeginFrame, which refits that picture, through the
 * drawing to EndFrame, which trims the caches; Present then shows the result. The canvas draws
 * into m_surface, so the two are replaced together.
 */
#include "platform/render/RenderTarget.h"

#include "platform/engine/Log.h"

namespace {
// The budgets are 256, 48 and 128 MiB.
constexpr size_t kSpriteBudget = size_t{256} << 20;
constexpr size_t kTextBudget = size_t{48} << 20;
constexpr size_t kStretchBudget = size_t{128} << 20;
}  // namespace

Renderer::CacheStats& RenderTarget::Stats() {
    static Renderer::CacheStats stats;
    return stats;
}

RenderTarget::RenderTarget(SDL_Renderer* renderer, SDL_Surface* surface)
    : m_surface(surface),
      m_renderer(renderer),
      m_sprites(kSpriteBudget, &Stats().spriteRasters, &Stats().spriteHits),
      m_texts(kTextBudget, &Stats().textRenders, &Stats().textHits),
      m_stretches(kStretchBudget, &m_stretchesMade, &m_stretchHits) {
    // Without a renderer the target is off-screen: the given surface is the picture, and
    // m_software makes DrawMesh stretch textures before copying them.
    if (!renderer) {
        m_canvas = std::make_unique<PixelCanvas>(surface);
        m_software = true;
        return;
    }
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Rasters are a little larger than drawn (see SpriteRaster::Step): they shrink smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Decided once: the caches hold one kind of texture for the target's whole life.
    if (m_software && FitCanvas()) {
        Log::Info("The window is drawn by the canvas and shown through SDL's software renderer");
    }
}

bool RenderTarget::FitCanvas() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    // Runs before every drawing, so an unchanged size must cost nothing.
    if (m_surface && m_surface->w == w && m_surface->h == h) {
        return true;
    }
    if (w <= 0 || h <= 0) {
        return false;  // a minimised window keeps its picture
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* shown = surface ? SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                     SDL_TEXTUREACCESS_STREAMING, w, h)
                                 : nullptr;
    // Covers failure of either step, as no texture is tried without a surface; freeing a null
    // surface does nothing.
    if (!shown) {
        Log::Error("The window's picture cannot be made at " + std::to_string(w) + "x" + std::to_string(h) +
                   ": " + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
    // The new canvas takes over before the old surface is freed, so no canvas is left drawing into
    // freed pixels.
    m_canvas = std::make_unique<PixelCanvas>(surface);
    m_surface.reset(surface);
    m_shown.reset(shown);
    return true;
}

void RenderTarget::BeginFrame() {
    if (m_canvas && m_renderer) {
        FitCanvas();
    }
}

void RenderTarget::Present() {
    if (!m_renderer) {
        return;
    }
    // Only a window drawn by a canvas has this texture; a GPU window already holds its drawing in
    // the renderer.
    if (m_shown) {
        SDL_UpdateTexture(m_shown.get(), nullptr, m_surface->pixels, m_surface->pitch);
        SDL_RenderCopy(m_renderer.get(), m_shown.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(m_renderer.get());
}

std::unique_ptr<RenderTarget> RenderTarget::ForWindow(SDL_Window* window, std::string* error) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        *error = std::string("the window cannot be drawn into: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<RenderTarget>(new RenderTarget(renderer, nullptr));
}

std::unique_ptr<RenderTarget> RenderTarget::Offscreen(int width, int height, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        *error = std::string("no off-screen picture of that size: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<RenderTarget>(new RenderTarget(nullptr, surface));
}

Vector2 RenderTarget::size() const {
    int w = 0;
    int h = 0;
    // The canvas picture's size counts here, even if the window has changed since the last
    // BeginFrame.
    if (m_canvas) {
        w = m_surface->w;
        h = m_surface->h;
    } else {
        SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderTarget::SetClip(const SDL_Rect* clip) {
    if (m_canvas) {
        m_canvas->SetClip(clip);
    } else {
        SDL_RenderSetClipRect(m_renderer.get(), clip);
    }
}

void RenderTarget::Clear() {
    if (m_canvas) {
        m_canvas->Clear({0, 0, 0, 255});
        return;
    }
    SDL_RenderSetClipRect(m_renderer.get(), nullptr);
    // Set on every clear because plain fills change the renderer's draw colour.
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(m_renderer.get());
}

void RenderTarget::EndFrame() {
    // Trimmed with the number of the frame just drawn, the one its lookups used, so the counter
    // moves on afterwards.
    m_sprites.Trim(m_frame);
    m_texts.Trim(m_frame);
    m_stretches.Trim(m_frame);
    ++m_frame;
}
