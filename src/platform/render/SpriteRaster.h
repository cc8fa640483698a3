#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/engine/Vector.h"

// Reads sprite files into pixels: SVG at any pixel size, other pictures at their own. A file that
// cannot be read is logged once with its path and then gives nothing.
class SpriteRaster {
public:
    static SpriteRaster& Instance();

    // The picture at this size in pixels; 0 for both is the file's own size. The caller frees it.
    SDL_Surface* Load(const std::filesystem::path& file, int width, int height);
    // The file's own size; zero when it cannot be read.
    Vector2 NaturalSize(const std::filesystem::path& file);

    // The size to rasterise a file at to draw it `width` by `height` pixels. SVG keeps its
    // proportions, so the raster covers the drawn size in both directions; the scale is rounded up
    // to steps of about 9 %, so that a scale animation makes a few rasters rather than one a
    // frame. An SVG drawn at its own size, or at a whole-pixel size in its own proportions, is
    // rasterised at exactly that size. Other pictures have only their own size (0 by 0).
    static std::pair<int, int> RasterSize(const std::filesystem::path& file, Vector2 natural, float width,
                                          float height);

private:
    SpriteRaster() = default;

    std::map<std::filesystem::path, Vector2> m_sizes;
    std::set<std::filesystem::path> m_failed;
};
