/*
 * Draws the tree of game objects into a render target. DrawScene sets the target, view and clip
 * stack, and Walk goes down the tree, letting graphics call back into DrawImage and DrawText.
 * Those turn an image or a line of text into a mesh in fractions of its area, take the texture
 * from the target's caches and hand both to DrawMesh, which picks rectangle copies or triangles.
 * The first clear is put off until something draws, so a picture covering the whole target saves
 * it. The target, view and clips exist only while DrawScene runs.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Settings.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/ClipArea.h"
#include "platform/render/FontCache.h"
#include "platform/render/Graphic.h"
#include "platform/render/PixelCanvas.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/TextLayout.h"

namespace {

// A point of a mesh: where it lies in fractions of the area (u across, v up) and which texture
// point it shows (s across, t down).
struct MeshPoint {
    float u, v, s, t;
};

SDL_Color ToSdl(Color c, float alpha) {
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are clamped
    // first, as the cast would otherwise wrap.
    auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Adds the quad with corners at fractions u0..u1, v0..v1 showing the texture's s0..s1, t0..t1.
void AddQuad(std::vector<MeshPoint>* points, std::vector<int>* indices, float u0, float v0, float u1,
             float v1, float s0, float t0, float s1, float t1) {
    // Indices count from the points already there, so several quads can share one mesh. Corners go
    // lower-left, lower-right, upper-right, upper-left; DrawMesh and CoversTarget read corners 0
    // and 2 as opposite ends.
    int base = static_cast<int>(points->size());
    points->push_back({u0, v0, s0, t0});
    points->push_back({u1, v0, s1, t0});
    points->push_back({u1, v1, s1, t1});
    points->push_back({u0, v1, s0, t1});
    for (int i : {0, 1, 2, 0, 2, 3}) {
        indices->push_back(base + i);
    }
}

// The boundary point of the unit square seen from its centre at this angle.
MeshPoint SquareEdge(double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    // Stretches the direction until its longer component reaches the side, half a unit away. At 45
    // degrees both parts are 0.707, so reach is 0.707 and the point is the corner (1, 1); at 0
    // degrees it is (1, 0.5).
    double reach = 0.5 / std::max(std::abs(c), std::abs(s));
    auto u = static_cast<float>(0.5 + c * reach);
    auto v = static_cast<float>(0.5 + s * reach);
    return {u, v, u, 1 - v};
}

// A fan from the centre sweeping `amount` of a full turn from the origin side. Points on one side
// of the square are collinear, so the corners crossed and the two ends make the exact shape.
void AddRadial(std::vector<MeshPoint>* points, std::vector<int>* indices, int origin, float amount,
               bool clockwise) {
    constexpr double kPi = std::numbers::pi;
    // Bottom, right, top, left.
    static constexpr double kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
    double start = kStart[std::clamp(origin, 0, 3)];
    // Angles grow anticlockwise because v points up, so a clockwise sweep is negative.
    double sweep = 2 * kPi * std::clamp(amount, 0.0f, 1.0f) * (clockwise ? -1 : 1);
    std::vector<double> angles{start};
    // Corners lie at odd multiples of a quarter pi; this finds the first one met in the sweep's
    // direction. From the bottom (-pi/2) anticlockwise, ceil(-1.5) = -1 gives -pi/4, the
    // lower-right corner; clockwise, floor(-1.5) = -2 gives -3pi/4, the lower-left one.
    double firstCorner = clockwise ? std::floor((start - kPi / 4) / (kPi / 2)) * (kPi / 2) + kPi / 4
                                   : std::ceil((start - kPi / 4) / (kPi / 2)) * (kPi / 2) + kPi / 4;
    for (double a = firstCorner; clockwise ? a > start + sweep : a < start + sweep;
         a += clockwise ? -kPi / 2 : kPi / 2) {
        if (a != start) {
            angles.push_back(a);
        }
    }
    // A quarter turn anticlockwise from the bottom ends with the angles -pi/2, -pi/4 and 0, which
    // make two triangles around the centre.
    angles.push_back(start + sweep);
    int centre = static_cast<int>(points->size());
    points->push_back({0.5f, 0.5f, 0.5f, 0.5f});
    for (double a : angles) {
        points->push_back(SquareEdge(a));
    }
    for (int i = 1; i < static_cast<int>(angles.size()); ++i) {
        indices->push_back(centre);
        indices->push_back(centre + i);
        indices->push_back(centre + i + 1);
    }
}

// Maps mesh points inside the sub-rectangle u0..u1, v0..v1 of an area.
void Remap(std::vector<MeshPoint>* points, float u0, float v0, float u1, float v1) {
    // Only the place changes, not the texture point, so the same part of the picture is squeezed
    // into the smaller rectangle. With u0 = 0.25 and u1 = 0.75, u = 1 becomes 0.75.
    for (MeshPoint& p : *points) {
        p.u = u0 + p.u * (u1 - u0);
        p.v = v0 + p.v * (v1 - v0);
    }
}

// Whether every pixel of a 32-bit surface with an alpha channel is fully opaque.
bool Opaque(const SDL_Surface* surface) {
    const Uint32 mask = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & mask) != mask) {
                return false;
            }
        }
    }
    return true;
}

// A texture of the surface's pixels in the target's own format, so that copies need no
// conversion; the surface is freed. Opacity is found here once, not on every draw.
TextureUpload ToTexture(RenderTarget& target, SDL_Surface* surface) {
    if (!surface) {
        return {};
    }
    // A canvas target gets pixels and a renderer target gets a texture, never both. FromSurface
    // frees the surface, so the surface is used up on this path as well.
    if (target.canvas()) {
        TextureUpload upload;
        upload.pixels = PixelImage::FromSurface(surface);
        upload.opaque = upload.pixels && upload.pixels->opaque();
        return upload;
    }
    SDL_Surface* native = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!native) {
        return {};
    }
    TextureUpload upload;
    // Read from the surface while it still exists, since a texture's pixels cannot be looked at
    // cheaply later.
    upload.opaque = Opaque(native);
    upload.texture = SDL_CreateTextureFromSurface(target.renderer(), native);
    SDL_FreeSurface(native);
    // A failed upload goes back without a texture, which the drawing code takes as nothing to
    // draw.
    if (upload.texture) {
        SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
    }
    return upload;
}

}  // namespace

Renderer& Renderer::Instance() {
    static Renderer renderer;
    return renderer;
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer::CacheStats Renderer::cacheStats() {
    return RenderTarget::Stats();
}

std::filesystem::path Renderer::FontFile(bool bold) {
    const char* fallback = bold ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
                                : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    // Bold text tries font_bold, then font, then the bold fallback; regular text tries font, then
    // the regular fallback.
    std::string regular = Settings::Get("font", "");
    std::string boldFile = bold ? Settings::Get("font_bold", "") : "";
    if (!boldFile.empty()) {
        return boldFile;
    }
    // A font named without a bold companion is drawn bold from its regular face.
    return regular.empty() ? fallback : regular;
}

// False outside DrawScene, and also when the current clip has shrunk to nothing, so graphics can
// be skipped before any texture is made for them.
bool Renderer::Drawing() const {
    return m_current && !m_clips.empty() && m_clips.back().width > 0 && m_clips.back().height > 0;
}

std::array<Vector2, 4> Renderer::ToPixels(const DrawArea& area) const {
    std::array<Vector2, 4> px;
    for (int i = 0; i < 4; ++i) {
        // The corner order of AreaOf is kept: lower-left, lower-right, upper-right, upper-left.
        // Upright and the mesh mapping both depend on it.
        px[i] = m_view->ToPixels(area.corners[i]);
    }
    return px;
}

namespace {

bool Upright(const std::array<Vector2, 4>& px) {
    // Allows a hundredth of a pixel for float error. Rotated, skewed or mirrored areas fail and
    // are drawn as triangles. Corner 2 is not looked at, because meshes are placed by corners 0, 1
    // and 3 alone.
    constexpr float kSlack = 0.01f;
    return std::abs(px[0].y - px[1].y) < kSlack && std::abs(px[0].x - px[3].x) < kSlack &&
           px[1].x > px[0].x && px[3].y < px[0].y;
}

// A texture to draw (the renderer's, or a canvas's pixels), or none for a plain colour.
struct MeshTexture {
    // Both pointers are borrowed from a cache entry, which stays the owner, so this must not be
    // kept past the draw.
    SDL_Texture* texture = nullptr;
    const PixelImage* pixels = nullptr;
    bool opaque = false;
    // Tells this texture from any other made for the target, before or after.
    uint64_t serial = 0;

    bool exists() const { return texture || pixels; }
};

// Copies a texture's rectangle with this tint and blending.
void Copy(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Color color, SDL_BlendMode mode,
          const SDL_Rect* src, const SDL_FRect* dst) {
    // Tint, alpha and blending stay on the texture after a copy. They are set each time because
    // draws of different colours share one cached texture.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_RenderCopyF(renderer, texture, src, dst);
}

// Copies a texture's rectangle to the target at dst: a canvas copies at the rectangle's own size.
void CopyTo(RenderTarget& target, const MeshTexture& texture, SDL_Color color, SDL_BlendMode mode,
            const SDL_Rect& src, const SDL_FRect& dst) {
    // The width and height of dst are dropped here, so the caller must have brought the texture to
    // the drawn size already.
    if (PixelCanvas* canvas = target.canvas()) {
        canvas->Copy(*texture.pixels, src, dst.x, dst.y, color, mode != SDL_BLENDMODE_NONE);
    } else {
        Copy(target.renderer(), texture.texture, color, mode, &src, &dst);
    }
}

// A texture of a rectangle of `source` stretched to w by h pixels, made by SDL's own smooth
// stretch. The software renderer stretches a blended or tinted copy through a new picture every
// time; a stretched texture kept from frame to frame is copied pixel for pixel instead.
TextureUpload Stretched(RenderTarget& target, const MeshTexture& source, const SDL_Rect& src, int w, int h) {
    if (target.canvas()) {
        TextureUpload upload;
        upload.pixels = source.pixels->Stretched(src, w, h);
        upload.opaque = upload.pixels && upload.pixels->opaque();
        return upload;
    }
    SDL_Renderer* renderer = target.renderer();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        return {};
    }
    // Saved so that the detour through another render target leaves the caller's clip in force.
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_SetRenderTarget(renderer, texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // White and unblended, so the stretched texture holds the source's own colour and alpha. Tint
    // and blending come later, when it is copied to the target; applying them here too would count
    // them twice.
    Copy(renderer, source.texture, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, &src, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    TextureUpload upload;
    upload.texture = texture;
    upload.opaque = source.opaque;
    return upload;
}

// Whether a draw leaves nothing of the target below it showing: one opaque upright quad at full
// alpha over every pixel of a target of this size.
bool CoversTarget(const MeshTexture& texture, const std::array<Vector2, 4>& px,
                  const std::vector<MeshPoint>& points, SDL_Color color, bool quads, Vector2 target) {
    // A mesh of several quads, such as a sliced sprite, is refused even if together they would
    // cover everything. A plain colour counts as opaque when its alpha is 255.
    if (!quads || points.size() != 4 || color.a != 255 || (texture.exists() && !texture.opaque) ||
        !Upright(px)) {
        return false;
    }
    auto at = [&](const MeshPoint& p) { return px[0] + (px[1] - px[0]) * p.u + (px[3] - px[0]) * p.v; };
    // Judged by the pixels really written: on a target 1920 wide, a quad from 0 to 1919.6 cuts to
    // 1919 columns, so the last one would show what was there before and the clear is still
    // needed.
    const Vector2 lowerLeft = at(points[0]);
    const Vector2 upperRight = at(points[2]);
    // The software renderer truncates a copy's corner and size to whole pixels.
    return lowerLeft.x <= 0 && upperRight.y <= 0 &&
           static_cast<int>(lowerLeft.x) + static_cast<int>(upperRight.x - lowerLeft.x) >= target.x &&
           static_cast<int>(upperRight.y) + static_cast<int>(lowerLeft.y - upperRight.y) >= target.y;
}

// Draws a mesh over the area whose corners are at `px`. Meshes made of quads on an upright area
// go through the renderer's rectangle copies, which are much faster than triangles in software;
// an opaque texture (or colour) at full alpha is copied there without blending, which gives the
// same pixels at a fraction of the cost.
void DrawMesh(RenderTarget& target, const MeshTexture& texture, const std::array<Vector2, 4>& px,
              const std::vector<MeshPoint>& points, const std::vector<int>& indices, SDL_Color color,
              bool quads) {
    SDL_Renderer* renderer = target.renderer();
    // A software window has both a renderer and a canvas; the canvas must win, since the renderer
    // there only shows the finished picture.
    PixelCanvas* canvas = target.canvas();
    // Walks u along the bottom edge and v along the left edge. With corners 0, 1 and 3 at (100,
    // 300), (300, 300) and (100, 200), the point u 0.5, v 0.25 lands at (200, 275). This holds for
    // rotated areas as well.
    auto at = [&](const MeshPoint& p) { return px[0] + (px[1] - px[0]) * p.u + (px[3] - px[0]) * p.v; };
    if (quads && Upright(px)) {
        const bool solid = color.a == 255 && (!texture.exists() || texture.opaque);
        const SDL_BlendMode mode = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        int tw = 0;
        int th = 0;
        if (texture.pixels) {
            tw = texture.pixels->width();
            th = texture.pixels->height();
        } else if (texture.texture) {
            SDL_QueryTexture(texture.texture, nullptr, nullptr, &tw, &th);
        } else if (renderer) {
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_SetRenderDrawBlendMode(renderer, mode);
        }
        // Takes the points four at a time and ignores the indices, so a mesh passed with `quads`
        // set must be built by AddQuad alone.
        for (size_t q = 0; q + 3 < points.size(); q += 4) {
            // Corners 0 and 2 of each quad are its lower-left and upper-right.
            Vector2 a = at(points[q]);
            Vector2 b = at(points[q + 2]);
            // Pixel rows count downwards, so the rectangle starts at the upper corner b and its
            // height is a.y - b.y.
            SDL_FRect dst{a.x, b.y, b.x - a.x, a.y - b.y};
            if (!texture.exists()) {
                if (canvas) {
                    canvas->Fill(dst, color, !solid);
                } else {
                    SDL_RenderFillRectF(renderer, &dst);
                }
                continue;
            }
            // Texture fractions become texels, with t0 taken from the upper corner because t runs
            // down. On a texture 64 wide, s from 0.25 to 0.75 gives x 16 and width 32.
            float s0 = points[q].s * static_cast<float>(tw);
            float s1 = points[q + 2].s * static_cast<float>(tw);
            float t0 = points[q + 2].t * static_cast<float>(th);
            float t1 = points[q].t * static_cast<float>(th);
            // The size is rounded from the exact difference, not from the rounded ends: 10.4 to
            // 20.6 gives x 10 and width 10.
            SDL_Rect src{static_cast<int>(std::lround(s0)), static_cast<int>(std::lround(t0)),
                         static_cast<int>(std::lround(s1 - s0)), static_cast<int>(std::lround(t1 - t0))};
            // A slice less than half a texel wide or high rounds to nothing and is left out.
            if (src.w <= 0 || src.h <= 0) {
                continue;
            }
            // The copy lands on whole pixels: its corner and size cut to integers.
            const int w = static_cast<int>(dst.w);
            const int h = static_cast<int>(dst.h);
            // A GPU stretches by itself, and a copy at its own size needs no stretching. Every
            // canvas target counts as software, so whatever reaches the canvas from here already
            // has the drawn size.
            if (!target.software() || (w == src.w && h == src.h)) {
                CopyTo(target, texture, color, mode, src, dst);
                continue;
            }
            if (w <= 0 || h <= 0) {
                continue;  // nothing of it lands on a whole pixel
            }
            // The serial ties a stretched copy to one particular texture, so a raster made again
            // under the same file and size does not pick up a copy of the earlier one. The
            // rectangle is in the key because each slice of a sprite is stretched separately.
            const auto& stretched =
                target.stretches().Get({texture.serial, src.x, src.y, src.w, src.h, w, h}, target.frame(),
                                       [&] { return Stretched(target, texture, src, w, h); });
            // If the stretch failed, this quad is skipped and the others are still drawn.
            if (stretched.texture || stretched.pixels) {
                CopyTo(target,
                       {stretched.texture, stretched.pixels.get(), stretched.opaque, stretched.serial}, color,
                       mode, {0, 0, w, h}, {dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)});
            }
        }
        return;
    }
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(points.size());
    for (const MeshPoint& p : points) {
        Vector2 v = at(p);
        // The tint travels in the vertices on this path, not in the texture's colour settings.
        vertices.push_back({{v.x, v.y}, color, {p.s, p.t}});
    }
    if (canvas) {
        canvas->Triangles(texture.pixels, vertices.data(), indices.data(), static_cast<int>(indices.size()));
        return;
    }
    if (texture.texture) {
        // An earlier rectangle copy may have left its tint on this shared texture; without the
        // reset it would multiply with the vertex colours.
        SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture.texture, 255);
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer, texture.texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

MeshTexture SpriteTexture(RenderTarget& target, const Sprite& sprite, Vector2 natural, float width,
                          float height) {
    // Plain variables, not a structured binding: clang before 16 cannot capture one in the lambda.
    const std::pair<int, int> size = SpriteRaster::RasterSize(sprite.file(), natural, width, height);
    const int w = size.first;
    const int h = size.second;
    // Keyed by the raster's size and not the drawn size, so every draw for which RasterSize gives
    // the same numbers shares one raster. The result only points into the cache entry.
    const auto& entry = target.sprites().Get({sprite.file().string(), w, h}, target.frame(), [&] {
        return ToTexture(target, SpriteRaster::Instance().Load(sprite.file(), w, h));
    });
    return {entry.texture, entry.pixels.get(), entry.opaque, entry.serial};
}

}  // namespace

// Builds the shape as a mesh in fractions of the area, finds the texture that goes with it,
// settles the pending clear and draws. The shape does not depend on pixels, so rotation and scale
// come in only through the corners.
void Renderer::DrawImage(const ImageStyle& style, const DrawArea& area) {
    float alpha = style.color.a * area.alpha;
    // Zero sizes must stop here, as the code below divides by the area's width and height.
    if (!Drawing() || alpha <= 0 || area.local.width <= 0 || area.local.height <= 0) {
        return;
    }
    if (style.type == ImageStyle::Type::Filled && style.fillAmount <= 0) {
        return;
    }
    auto px = ToPixels(area);
    // Measured along the edges, so a rotated area gives its true size and not that of its bounding
    // box.
    float pxWidth = Distance(px[0], px[1]);
    float pxHeight = Distance(px[0], px[3]);

    Vector2 natural;
    if (style.sprite) {
        natural = SpriteRaster::Instance().NaturalSize(style.sprite->file());
        if (natural.x <= 0 || natural.y <= 0) {
            return;  // unreadable, and logged
        }
    }
    // The part of the area the picture covers.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (style.sprite && style.preserveAspect && style.type != ImageStyle::Type::Sliced) {
        float areaAspect = area.local.width / area.local.height;
        float spriteAspect = natural.x / natural.y;
        // A square sprite in a 200 by 100 area has aspect 1 against 2, so it takes w = 0.5 and
        // spans u 0.25 to 0.75. A sprite of aspect 4 there takes half the height instead, v 0.25
        // to 0.75.
        if (spriteAspect > areaAspect) {
            float h = areaAspect / spriteAspect;
            v0 = (1 - h) * 0.5f;
            v1 = v0 + h;
        } else {
            float w = spriteAspect / areaAspect;
            u0 = (1 - w) * 0.5f;
            u1 = u0 + w;
        }
    }

    std::vector<MeshPoint> points;
    std::vector<int> indices;
    MeshTexture texture;
    if (style.type == ImageStyle::Type::Sliced && style.sprite) {
        // Corners keep their size in the area's units; when they do not fit they shrink together.
        float kx = pxWidth / area.local.width;
        float ky = pxHeight / area.local.height;
        texture = SpriteTexture(*m_current, *style.sprite, natural, natural.x * kx, natural.y * ky);
        auto [left, bottom, right, top] = style.border;
        // Borders of 30 and 30 in an area 40 wide give 40 / 60, so each corner becomes 20 wide and
        // the middle column vanishes.
        float shrinkX = left + right > area.local.width ? area.local.width / (left + right) : 1;
        float shrinkY = bottom + top > area.local.height ? area.local.height / (bottom + top) : 1;
        // Cut lines across the area: width 200 with borders 20 and 30 gives 0, 0.1, 0.85 and 1.
        float us[4] = {0, left * shrinkX / area.local.width, 1 - right * shrinkX / area.local.width, 1};
        float vs[4] = {0, bottom * shrinkY / area.local.height, 1 - top * shrinkY / area.local.height, 1};
        // Cut lines in the sprite use the unshrunk border: for a sprite 100 wide the same borders
        // give 0, 0.2, 0.7 and 1. A shrunk corner therefore shows its whole artwork, only smaller.
        float ss[4] = {0, left / natural.x, 1 - right / natural.x, 1};
        // Runs from 1 to 0 because rows are built from the bottom up while t counts from the top.
        float ts[4] = {1, 1 - bottom / natural.y, top / natural.y, 0};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Leaves out cells with no extent, which come from a zero border or from corners
                // that use up the whole area.
                if (us[x + 1] > us[x] && vs[y + 1] > vs[y]) {
                    AddQuad(&points, &indices, us[x], vs[y], us[x + 1], vs[y + 1], ss[x], ts[y], ss[x + 1],
                            ts[y + 1]);
                }
            }
        }
    } else {
        if (style.sprite) {
            // Rastered for the part of the area the picture covers, and for the full picture even
            // when only some of it is filled, so a moving fill amount keeps using the same raster.
            texture =
                SpriteTexture(*m_current, *style.sprite, natural, pxWidth * (u1 - u0), pxHeight * (v1 - v0));
        }
        float amount = style.type == ImageStyle::Type::Filled ? std::min(style.fillAmount, 1.0f) : 1;
        if (style.type == ImageStyle::Type::Filled && style.fillMethod == ImageStyle::FillMethod::Radial360) {
            AddRadial(&points, &indices, style.fillOrigin, amount, style.fillClockwise);
        } else if (style.type == ImageStyle::Type::Filled &&
                   style.fillMethod == ImageStyle::FillMethod::Vertical) {
            // Origin 1 fills from the top. An amount of 0.3 gives v 0.7 to 1 and t 0.3 to 0, so
            // the picture is cropped and not squeezed.
            float a = style.fillOrigin == 1 ? 1 - amount : 0;
            float b = style.fillOrigin == 1 ? 1 : amount;
            AddQuad(&points, &indices, 0, a, 1, b, 0, 1 - a, 1, 1 - b);
        } else {
            // Serves both the horizontal fill and the plain image. For the latter the amount is 1,
            // which gives 0 to 1 whatever the origin.
            float a = style.fillOrigin == 1 ? 1 - amount : 0;
            float b = style.fillOrigin == 1 ? 1 : amount;
            AddQuad(&points, &indices, a, 0, b, 1, a, 1, b, 0);
        }
        // Comes last, so fills and fans are worked out on the whole picture and then moved into
        // the part kept by its aspect; a radial fan stays centred on the picture.
        Remap(&points, u0, v0, u1, v1);
    }
    // A mesh without a texture means a plain colour to DrawMesh, so a sprite that failed to load
    // would appear as a filled rectangle.
    if (style.sprite && !texture.exists()) {
        return;
    }
    bool radial =
        style.type == ImageStyle::Type::Filled && style.fillMethod == ImageStyle::FillMethod::Radial360;
    SDL_Color color = ToSdl(style.color, area.alpha);
    // Has to come before the draw, because a clear made afterwards would wipe it out.
    ClearUnlessCovered(CoversTarget(texture, px, points, color, !radial, m_current->size()));
    DrawMesh(*m_current, texture, px, points, indices, color, !radial);
}

Vector2 Renderer::SpriteSize(const Sprite& sprite) {
    return SpriteRaster::Instance().NaturalSize(sprite.file());
}

Vector2 Renderer::MeasureText(std::string_view text, int fontSize, bool bold, float wrapWidth,
                              float lineSpacing) {
    TTF_Font* font = fontSize > 0 ? FontCache::Instance().Get(fontSize, bold) : nullptr;
    if (!font) {
        return {0, 0};
    }
    auto width = [&](std::string_view run) { return FontCache::Instance().Width(fontSize, bold, run); };
    // DrawText and FitFontSize pass a width of 0 here when wrapping is off.
    auto lines = TextLayout::Break(text, wrapWidth, width);
    float widest = 0;
    for (const auto& line : lines) {
        widest = std::max(widest, width(line));
    }
    float skip = static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing;
    // The last line adds its full height instead of a line skip: three lines with skip 20 and
    // height 24 measure 64.
    return {widest, skip * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(font))};
}

int Renderer::FitFontSize(std::string_view text, const TextStyle& style, Vector2 size) {
    int low = std::max(1, style.minSize);
    int high = std::max(low, style.maxSize);
    auto fits = [&](int s) {
        Vector2 m = MeasureText(text, s, style.bold, style.wrap ? size.x : 0, style.lineSpacing);
        // Half a unit of slack keeps rounding in the measured widths from rejecting a size that
        // really fits.
        return m.x <= size.x + 0.5f && m.y <= size.y + 0.5f;
    };
    // Text too big even at the smallest size is given that size anyway; the search below relies on
    // `low` fitting.
    if (!fits(low)) {
        return low;
    }
    // Binary search for the largest size that fits, assuming that smaller sizes fit whenever a
    // larger one does. With 10 to 40 and 22 the largest that fits, it tries 25, 17, 21, 23 and 22.
    while (low < high) {
        // Rounds up so the range always shrinks: with 10 and 11 it tries 11, while rounding down
        // would try 10 again for ever.
        int mid = (low + high + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

void Renderer::DrawText(std::string_view text, const TextStyle& style, const DrawArea& area) {
    float alpha = style.color.a * area.alpha;
    if (!Drawing() || alpha <= 0 || text.empty() || area.local.width <= 0 || area.local.height <= 0) {
        return;
    }
    auto px = ToPixels(area);
    float pxWidth = Distance(px[0], px[1]);
    float pxHeight = Distance(px[0], px[3]);
    // Pixels per unit of the area, taken from the height. Best fit works in units, and only then
    // is the size scaled: 24 at k = 1.5 is rendered at 36 pixels.
    float k = pxHeight / area.local.height;
    int points =
        style.bestFit ? FitFontSize(text, style, {area.local.width, area.local.height}) : style.fontSize;
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(points) * k));
    TTF_Font* font = pixelSize > 0 ? FontCache::Instance().Get(pixelSize, style.bold) : nullptr;
    if (!font) {
        return;
    }
    auto width = [&](std::string_view run) {
        return FontCache::Instance().Width(pixelSize, style.bold, run);
    };
    // Lines are broken again with the font at its pixel size, against the width in pixels, so
    // wrapping matches the letters really drawn.
    auto lines = TextLayout::Break(text, style.wrap ? pxWidth : 0, width);
    float skip = static_cast<float>(TTF_FontLineSkip(font)) * style.lineSpacing;
    float height = static_cast<float>(TTF_FontHeight(font));
    // With 100 pixels of height, size 30 and skip 40, (100.5 - 30) / 40 cuts to 1, so two lines
    // stay; a third would need 110 pixels.
    if (style.truncate) {
        // A line fits when its letters (one em) do; the font's full height has room for accents.
        size_t fitting =
            pxHeight + 0.5f < static_cast<float>(pixelSize)
                ? 0
                : static_cast<size_t>((pxHeight + 0.5f - static_cast<float>(pixelSize)) / skip) + 1;
        // The smaller of the two counts is used because resizing upwards would add empty lines.
        lines.resize(std::min(lines.size(), fitting));
    }
    if (lines.empty()) {
        return;
    }
    // Alignment counts row by row from the upper left: 5 gives column 2 and row 1, which is right
    // and middle.
    int column = static_cast<int>(style.alignment) % 3;
    int row = static_cast<int>(style.alignment) / 3;
    float block = skip * static_cast<float>(lines.size() - 1) + height;
    // Text taller than its area gets a negative top when centred, so it sticks out equally above
    // and below.
    float top = row == 0 ? 0 : row == 1 ? (pxHeight - block) * 0.5f : pxHeight - block;
    SDL_Color color = ToSdl(style.color, area.alpha);
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but still takes its height, since y is counted from the
        // line's index.
        if (lines[i].empty()) {
            continue;
        }
        // The text, pixel size and weight identify a run, so equal lines anywhere in the target
        // share one texture.
        const auto& run = m_current->texts().Get({lines[i], pixelSize, style.bold}, m_current->frame(), [&] {
            // White letters, tinted when drawn: one run serves every colour.
            return ToTexture(*m_current,
                             TTF_RenderUTF8_Blended(font, lines[i].c_str(), {255, 255, 255, 255}));
        });
        if (!run.texture && !run.pixels) {
            continue;
        }
        float w = static_cast<float>(run.width);
        float left = column == 0 ? 0 : column == 1 ? (pxWidth - w) * 0.5f : pxWidth - w;
        float y = top + skip * static_cast<float>(i);
        std::vector<MeshPoint> mesh;
        std::vector<int> indices;
        // The run keeps its own pixel size, turned into fractions with v pointing up. In an area
        // 100 pixels high, a run 20 high at y = 10 spans v 0.7 to 0.9.
        AddQuad(&mesh, &indices, left / pxWidth, 1 - (y + static_cast<float>(run.height)) / pxHeight,
                (left + w) / pxWidth, 1 - y / pxHeight, 0, 1, 1, 0);
        // Letters leave gaps, so text cannot stand in for the clear. Only the first draw of a
        // frame has any effect here.
        ClearUnlessCovered(false);
        DrawMesh(*m_current, {run.texture, run.pixels.get(), false, run.serial}, px, mesh, indices, color,
                 true);
    }
}

// Called before each draw with whether that draw hides everything beneath it. Only the first call
// in a frame decides; later ones return at once.
void Renderer::ClearUnlessCovered(bool covered) {
    if (!m_clearPending) {
        return;
    }
    m_clearPending = false;
    // A picture over the whole target at the whole viewport's clip hides the clear.
    const Vector2 size = m_current->size();
    const Rect& clip = m_clips.back();
    // The draw must also be unclipped: with a nested clip, or a viewport smaller than the target,
    // part of the old picture would stay visible.
    if (covered && m_clips.size() == 1 && clip.x <= 0 && clip.y <= 0 && clip.x + clip.width >= size.x &&
        clip.y + clip.height >= size.y) {
        return;
    }
    // Clearing lifts the clip, so the current one has to be put back before the draw goes on.
    m_current->Clear();
    SetClip();
}

void Renderer::SetClip() {
    const Rect& r = m_clips.back();
    // Rounds outwards so that partly covered edge pixels stay inside: x 10.4 with width 20.2
    // becomes 10 to 31, a width of 21.
    SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(r.x + r.width) - std::floor(r.x)),
                  static_cast<int>(std::ceil(r.y + r.height) - std::floor(r.y))};
    m_current->SetClip(&clip);
}

void Renderer::PushClip(const DrawArea& area) {
    if (!m_current || m_clips.empty()) {
        return;
    }
    auto px = ToPixels(area);
    float x0 = px[0].x, x1 = px[0].x, y0 = px[0].y, y1 = px[0].y;
    // The clip is the upright box around the corners, so a rotated area lets through more than its
    // own shape.
    for (const Vector2& p : px) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const Rect& outer = m_clips.back();
    // Cut to the enclosing clip, so a child cannot show outside what its ancestors allow.
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.width);
    y1 = std::min(y1, outer.y + outer.height);
    // Areas that do not meet get size zero, not a negative one; Drawing then turns false and Walk
    // skips the children.
    m_clips.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    SetClip();
}

void Renderer::PopClip() {
    // The viewport's own clip at the bottom stays for the whole scene, since the code reads
    // m_clips.back() without checking.
    if (m_current && m_clips.size() > 1) {
        m_clips.pop_back();
        SetClip();
    }
}

DrawArea Renderer::AreaOf(const GameObject& object, float alpha) {
    const RectTransform& t = object.rectTransform();
    DrawArea area;
    area.local = t.rect();
    area.scale = t.lossyScale();
    const Rect& r = area.local;
    // Goes round from the lower-left corner: lower-right, upper-right, upper-left. Everything that
    // maps a mesh expects this order.
    area.corners = {t.LocalToWorld({r.x, r.y}), t.LocalToWorld({r.x + r.width, r.y}),
                    t.LocalToWorld({r.x + r.width, r.y + r.height}), t.LocalToWorld({r.x, r.y + r.height})};
    area.alpha = alpha;
    return area;
}

void Renderer::Walk(const GameObject& object, float alpha) {
    // Returning here hides the whole subtree, not just this object.
    if (!object.activeSelf() || object.isDestroyed()) {
        return;
    }
    // A separate pass before any drawing, so a group counts for graphics that come before it in
    // the component list.
    for (const auto& c : object.components()) {
        auto* group = dynamic_cast<const AlphaGroup*>(c.get());
        if (group && c->enabled()) {
            // Alpha is this call's own copy, so it reaches this object and its children but not
            // its siblings. A group of 0.5 under 0.5 gives 0.25, or 0.5 when it ignores its
            // parents.
            alpha = group->ignoreParentGroups() ? group->groupAlpha() : alpha * group->groupAlpha();
        }
    }
    std::optional<DrawArea> area;
    bool clips = false;
    for (const auto& c : object.components()) {
        if (!c->enabled()) {
            continue;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(c.get())) {
            // Worked out at the first graphic and shared by the rest; objects that draw nothing
            // skip the corner transforms.
            if (!area) {
                area = AreaOf(object, alpha);
            }
            graphic->Draw(*this, *area);
        }
        if (auto* clip = dynamic_cast<const ClipArea*>(c.get()); clip && clip->clipsChildren()) {
            clips = true;
        }
    }
    // Pushed after the object's own graphics have drawn, so the clip holds only for the children.
    if (clips) {
        PushClip(area ? *area : AreaOf(object, alpha));
        if (!Drawing()) {
            // Each push needs its pop on this early way out too, or the siblings drawn next would
            // keep the empty clip.
            PopClip();
            return;  // nothing below shows
        }
    }
    // Children are drawn after their parent and in order, so later ones lie on top.
    for (int i = 0; i < object.childCount(); ++i) {
        Walk(*object.GetChild(i), alpha);
    }
    if (clips) {
        PopClip();
    }
}

void Renderer::DrawScene(RenderTarget& target, Rect viewport) {
    // Comes before size() is read, because a software window may get a picture of a new size here.
    target.BeginFrame();
    m_current = &target;
    m_view.emplace(target.size(), viewport);
    m_clips = {m_view->pixelViewport()};
    // The target still holds the last frame's picture until the first draw or the call after the
    // walk settles this.
    m_clearPending = true;
    SetClip();
    const auto& roots = GameObject::roots();
    for (size_t i = 0; i < roots.size(); ++i) {
        Walk(*roots[i], 1.0f);
    }
    // If nothing was drawn the clear is still owed; without it an empty scene would show the
    // previous frame.
    ClearUnlessCovered(false);
    target.SetClip(nullptr);
    if (target.renderer()) {
        // Sends the batched copies while their textures still exist, as EndFrame may drop some
        // from the caches.
        SDL_RenderFlush(target.renderer());
    }
    target.EndFrame();
    // From here on Drawing is false and clip calls do nothing, so a stray draw between frames has
    // no effect.
    m_clips.clear();
    m_view.reset();
    m_current = nullptr;
}

void Renderer::DrawSceneOffscreen(int width, int height) {
    // The target is kept between calls of the same size, and its cached rasters and text runs with
    // it.
    if (!m_offscreen ||
        m_offscreen->size() != Vector2(static_cast<float>(width), static_cast<float>(height))) {
        // The old picture is freed before the new one is made, so both are not held at once. If
        // making it fails, m_offscreen stays null, which is how SaveScreenshot notices.
        m_offscreen.reset();
        std::string error;
        m_offscreen = RenderTarget::Offscreen(width, height, &error);
        if (!m_offscreen) {
            Log::Error("The scene cannot be drawn off-screen at " + std::to_string(width) + "x" +
                       std::to_string(height) + ": " + error);
            return;
        }
    }
    DrawScene(*m_offscreen, {0, 0, 1, 1});
}

Picture Renderer::ReadOffscreen() const {
    Picture picture;
    if (!m_offscreen) {
        return picture;
    }
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any machine, unlike
    // ARGB8888, whose byte order follows the processor.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(m_offscreen->surface(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error(std::string("The off-screen picture cannot be read: ") + SDL_GetError());
        return picture;
    }
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because the surface may pad its rows, while the returned picture is
        // packed at four bytes per pixel.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, picture.rgba.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    // Draws the scene anew at the canvas's own size, so the image does not depend on how large the
    // window is.
    DrawSceneOffscreen(static_cast<int>(RectTransform::kCanvasWidth),
                       static_cast<int>(RectTransform::kCanvasHeight));
    if (!m_offscreen) {
        *error = "the scene cannot be drawn off-screen";
        return false;
    }
    if (IMG_SavePNG(m_offscreen->surface(), file.c_str()) != 0) {
        *error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}
