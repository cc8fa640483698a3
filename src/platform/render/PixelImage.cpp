/*
 * Turns SDL surfaces into CPU pictures and makes stretched copies of them. Conversion goes through
 * one ARGB format, multiplies the colours and finds the opacity in a single pass. Stretching
 * allocates a second picture and lends the pixels of both to SDL through Wrap, so SDL writes
 * straight into the new picture. A null result stands for failure, and callers have to check for
 * it.
 */
#include "platform/render/PixelImage.h"

#include <algorithm>

namespace {

// Divides by 255 with rounding but without a division. Colour 200 at alpha 128 gives t = 25728,
// then (25728 + 100) >> 8 = 100.
uint32_t Premultiplied(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) {
        return p;
    }
    auto channel = [a](uint32_t c) {
        const uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (channel((p >> 16) & 0xff) << 16) | (channel((p >> 8) & 0xff) << 8) |
           channel(p & 0xff);
}

}  // namespace

PixelImage::PixelImage(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

std::unique_ptr<PixelImage> PixelImage::FromSurface(SDL_Surface* surface) {
    if (!surface) {
        return nullptr;
    }
    SDL_Surface* native = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the check, so the caller's surface is gone on failure too.
    SDL_FreeSurface(surface);
    if (!native) {
        return nullptr;
    }
    std::unique_ptr<PixelImage> image(new PixelImage(native->w, native->h));
    bool opaque = true;
    SDL_LockSurface(native);
    for (int y = 0; y < native->h; ++y) {
        // Rows are found by pitch, which may be more than width times four bytes.
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(native->pixels) +
                                                             static_cast<ptrdiff_t>(y) * native->pitch);
        uint32_t* to = image->m_pixels.data() + static_cast<ptrdiff_t>(y) * image->m_width;
        for (int x = 0; x < native->w; ++x) {
            opaque = opaque && (from[x] >> 24) == 255;
            to[x] = Premultiplied(from[x]);
        }
    }
    SDL_UnlockSurface(native);
    SDL_FreeSurface(native);
    image->m_opaque = opaque;
    return image;
}

SDL_Surface* PixelImage::Wrap() const {
    // SDL does not copy or own these pixels: the surface must be freed before the vector goes.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(m_pixels.data()), m_width, m_height, 32,
                                              m_width * 4, SDL_PIXELFORMAT_ARGB8888);
}

std::unique_ptr<PixelImage> PixelImage::Stretched(const SDL_Rect& src, int w, int h) const {
    // As SDL does, a rectangle reaching past the picture (rounding) takes the part inside.
    const SDL_Rect whole{0, 0, m_width, m_height};
    SDL_Rect inside;
    if (w <= 0 || h <= 0 || !SDL_IntersectRect(&src, &whole, &inside)) {
        return nullptr;
    }
    std::unique_ptr<PixelImage> image(new PixelImage(w, h));
    SDL_Surface* from = Wrap();
    SDL_Surface* to = image->Wrap();
    SDL_Rect all{0, 0, w, h};
    // Stretching colour already multiplied by alpha leaves no dark fringe at soft edges.
    const bool stretched = from && to && SDL_SoftStretchLinear(from, &inside, to, &all) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (!stretched) {
        return nullptr;
    }
    // Found afresh, since an opaque part can be cut from a picture that is not opaque as a whole.
    image->m_opaque = std::all_of(image->m_pixels.begin(), image->m_pixels.end(),
                                  [](uint32_t p) { return (p >> 24) == 255; });
    return image;
}
