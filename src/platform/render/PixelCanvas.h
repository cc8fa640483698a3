#pragma once

#include <SDL.h>

#include <cstdint>

class PixelImage;

// Draws into a 32-bit ARGB surface with loops of its own, which blend several times faster than
// SDL's software renderer and turn pictures without a new picture per triangle: pictures copied
// at their own size, colour fills and textured triangles, each laid over what is below (blended)
// or replacing it, inside a clip rectangle. Corners and sizes of copies and fills are cut to
// whole pixels as SDL's renderer does; triangles cover the pixels whose centres they contain, and
// two triangles sharing an edge never both cover a pixel on it.
class PixelCanvas {
public:
    explicit PixelCanvas(SDL_Surface* surface);

    // Drawing after this stays inside `clip` (and the surface); null is the whole surface.
    void SetClip(const SDL_Rect* clip);
    // The whole surface in one colour, whatever the clip.
    void Clear(SDL_Color color);
    void Fill(const SDL_FRect& rect, SDL_Color color, bool blend);
    // The picture's `src` rectangle with its upper-left corner at (x, y), tinted by `tint` (its
    // alpha fades the picture).
    void Copy(const PixelImage& image, const SDL_Rect& src, float x, float y, SDL_Color tint, bool blend);
    // Triangles of the vertices at `indices`, blended; texture points are fractions of the
    // picture (or a plain colour without one). Each triangle takes its first corner's colour.
    void Triangles(const PixelImage* image, const SDL_Vertex* vertices, const int* indices, int count);

private:
    // Row y of the surface from pixel x0 on.
    uint32_t* Span(int y, int x0) const;
    void Triangle(const PixelImage* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

    SDL_Surface* m_surface;
    SDL_Rect m_clip;
};
