/*
 * Picks a pixel size for a sprite file and reads the file into an SDL surface. RasterSize works
 * from the size NaturalSize reports, and its result is meant for Load, where 0 by 0 asks for the
 * file's own size. Sizes and failed files are remembered in the single instance, so a bad file is
 * opened only once.
 */
#include "platform/render/SpriteRaster.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/engine/Log.h"

namespace {
constexpr int kLargest = 4096;
constexpr float kStepsPerDoubling = 8;
}  // namespace

SpriteRaster& SpriteRaster::Instance() {
    static SpriteRaster raster;
    return raster;
}

std::pair<int, int> SpriteRaster::RasterSize(const std::filesystem::path& file, Vector2 natural, float width,
                                             float height) {
    if (file.extension() != ".svg" || natural.x <= 0 || natural.y <= 0) {
        return {0, 0};
    }
    // At its own size, or at a whole-pixel size in its own proportions, a picture is copied pixel
    // for pixel, and a full-screen ground stays opaque to its last row (a rounded-up raster would
    // cover only part of a row there).
    if (std::abs(width - natural.x) < 0.5f && std::abs(height - natural.y) < 0.5f) {
        return {static_cast<int>(std::lround(natural.x)), static_cast<int>(std::lround(natural.y))};
    }
    constexpr float kWhole = 0.01f;
    const float w0 = std::round(width);
    const float h0 = std::round(height);
    // The smaller ratio reaches both whole sizes only when the proportions agree: 100 by 50 drawn
    // at 200 by 100 passes, at 200 by 90 it gives 180 across and falls through.
    const float fit = std::min(w0 / natural.x, h0 / natural.y);
    if (w0 >= 1 && h0 >= 1 && w0 <= kLargest && h0 <= kLargest && std::abs(width - w0) < kWhole &&
        std::abs(height - h0) < kWhole && fit * natural.x > w0 - kWhole && fit * natural.y > h0 - kWhole) {
        return {static_cast<int>(w0), static_cast<int>(h0)};
    }
    float scale = std::max(width / natural.x, height / natural.y);
    float across = std::min(static_cast<float>(kLargest), std::max(1.0f, natural.x * scale));
    // Rounds the width up to an eighth of a doubling. For 100 by 50 drawn at 130 by 60 the scale
    // is 1.3, across is 130, the step is 2^7.125, and the raster becomes 140 by 70. The small
    // subtraction keeps a width already on a step, such as 128, from slipping to the next one.
    int w = across <= 16
                ? static_cast<int>(std::ceil(across))
                : static_cast<int>(std::ceil(std::exp2(
                      std::ceil(std::log2(across) * kStepsPerDoubling - 1e-4f) / kStepsPerDoubling)));
    int h = std::max(1, static_cast<int>(std::lround(natural.y * static_cast<float>(w) / natural.x)));
    return {w, std::min(h, kLargest)};
}

SDL_Surface* SpriteRaster::Load(const std::filesystem::path& file, int width, int height) {
    if (m_failed.count(file)) {
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (rw) {
        if (file.extension() == ".svg") {
            // The SVG loader leaves the stream open, so it is closed here; IMG_Load_RW closes it
            // itself because of its second argument.
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            SDL_RWclose(rw);
        } else {
            surface = IMG_Load_RW(rw, 1);
        }
    }
    if (!surface) {
        Log::Error("Sprite cannot be drawn: " + file.string() + " cannot be read (" + IMG_GetError() + ")");
        m_failed.insert(file);
    }
    return surface;
}

Vector2 SpriteRaster::NaturalSize(const std::filesystem::path& file) {
    if (auto it = m_sizes.find(file); it != m_sizes.end()) {
        return it->second;
    }
    Vector2 size;
    if (SDL_Surface* s = Load(file, 0, 0)) {
        size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
    }
    m_sizes[file] = size;
    return size;
}
