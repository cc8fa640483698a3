#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A picture drawn by the CPU: 32-bit ARGB pixels whose colour is already multiplied by their
// alpha, so that laying one over another is a multiply and an add per channel. Never changes once
// made.
class PixelImage {
public:
    // The surface's pixels in that form; null for a null surface or one that cannot be converted.
    // The surface is freed.
    static std::unique_ptr<PixelImage> FromSurface(SDL_Surface* surface);
    // A rectangle of this picture (the part of it inside the picture) stretched smoothly, by SDL's
    // linear stretch, to w by h pixels; null when none of it is inside or a size is not positive.
    std::unique_ptr<PixelImage> Stretched(const SDL_Rect& src, int w, int h) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Every pixel is fully opaque.
    bool opaque() const { return m_opaque; }
    const uint32_t* row(int y) const { return m_pixels.data() + static_cast<ptrdiff_t>(y) * m_width; }
    size_t bytes() const { return m_pixels.size() * sizeof(uint32_t); }

private:
    PixelImage(int width, int height);
    // A surface over the pixels, for SDL's own functions; the caller frees it.
    SDL_Surface* Wrap() const;

    int m_width;
    int m_height;
    bool m_opaque = false;
    std::vector<uint32_t> m_pixels;
};
