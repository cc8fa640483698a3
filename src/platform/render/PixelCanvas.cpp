#include "platform/render/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/PixelImage.h"

namespace {

// c * m / 255, rounded.
inline uint32_t Mul255(uint32_t c, uint32_t m) {
    const uint32_t t = c * m + 128;
    return (t + (t >> 8)) >> 8;
}

// A tint for colour already multiplied by alpha: a factor per channel, the alpha folded into the
// colour's factors.
struct Tint {
    uint32_t a, r, g, b;
    bool identity;
};

Tint TintOf(SDL_Color c) {
    return {c.a, Mul255(c.r, c.a), Mul255(c.g, c.a), Mul255(c.b, c.a),
            c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255};
}

// A plain colour, multiplied by its alpha.
uint32_t Premultiplied(SDL_Color c) {
    return (uint32_t{c.a} << 24) | (Mul255(c.r, c.a) << 16) | (Mul255(c.g, c.a) << 8) | Mul255(c.b, c.a);
}

inline uint32_t Tinted(uint32_t p, const Tint& t) {
    return (Mul255(p >> 24, t.a) << 24) | (Mul255((p >> 16) & 0xff, t.r) << 16) |
           (Mul255((p >> 8) & 0xff, t.g) << 8) | Mul255(p & 0xff, t.b);
}

// `s` over `d`: each channel of d keeps the share of it that s leaves uncovered.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t keep = 255 - (s >> 24);
    if (keep == 0) {
        return s;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = ((s >> shift) & 0xff) + Mul255((d >> shift) & 0xff, keep);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// x / 255 rounded, in 16-bit lanes holding at most 255 * 255.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16-bit lanes (b, g, r, a each): each one's alpha in all its four lanes.
inline __m128i AlphaLanes(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i low = _mm_unpacklo_epi8(d, zero);
    __m128i high = _mm_unpackhi_epi8(d, zero);
    low = Div255(_mm_mullo_epi16(low, _mm_sub_epi16(full, AlphaLanes(_mm_unpacklo_epi8(s, zero)))));
    high = Div255(_mm_mullo_epi16(high, _mm_sub_epi16(full, AlphaLanes(_mm_unpackhi_epi8(s, zero)))));
    return _mm_adds_epu8(s, _mm_packus_epi16(low, high));
}

inline __m128i Tint4(__m128i s, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), factors));
    const __m128i high = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), factors));
    return _mm_packus_epi16(low, high);
}

inline __m128i Factors(const Tint& t) {
    const auto lane = [](uint32_t f) { return static_cast<short>(f); };
    return _mm_set_epi16(lane(t.a), lane(t.r), lane(t.g), lane(t.b), lane(t.a), lane(t.r), lane(t.g),
                         lane(t.b));
}
#endif

// dst = tinted src over dst, for n pixels.
void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const Tint& t) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i factors = Factors(t);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (!t.identity) {
            s = Tint4(s, factors);
        }
        // Soft-edged pictures are mostly clear around and opaque inside.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) {
            continue;
        }
        auto* to = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xffff) {
            _mm_storeu_si128(to, s);
        } else {
            _mm_storeu_si128(to, Over4(s, _mm_loadu_si128(to)));
        }
    }
#endif
    for (; i < n; ++i) {
        dst[i] = Over(t.identity ? src[i] : Tinted(src[i], t), dst[i]);
    }
}

// dst = tinted src, for n pixels.
void CopySpan(uint32_t* dst, const uint32_t* src, int n, const Tint& t) {
    if (t.identity) {
        std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i factors = Factors(t);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Tint4(s, factors));
    }
#endif
    for (; i < n; ++i) {
        dst[i] = Tinted(src[i], t);
    }
}

// dst = c over dst (or c), for n pixels of one colour.
void FillSpan(uint32_t* dst, int n, uint32_t c, bool blend) {
    if (!blend || (c >> 24) == 255) {
        std::fill(dst, dst + n, c);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 4 <= n; i += 4) {
        auto* to = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(to, Over4(s, _mm_loadu_si128(to)));
    }
#endif
    for (; i < n; ++i) {
        dst[i] = Over(c, dst[i]);
    }
}

// A coordinate cut to a whole pixel toward zero, as SDL's renderer cuts it; far-off and undefined
// values land far outside any surface instead of overflowing.
int Whole(double f) {
    constexpr double kFar = 1e9;
    return std::isnan(f) ? static_cast<int>(-kFar) : static_cast<int>(std::clamp(f, -kFar, kFar));
}

// A texture point in 16.16 fixed point; far-off values (tiny triangles) are held where stepping
// across a whole row cannot overflow.
int64_t Fixed(double texels) {
    constexpr double kOne = 65536.0;
    constexpr double kFar = 1099511627776.0;  // 2^40
    return std::isnan(texels) ? 0 : static_cast<int64_t>(std::clamp(std::floor(texels * kOne), -kFar, kFar));
}

// One side of a triangle as a line a x + b y + c, positive inside. The line is found from its two
// ends in a fixed order, so the triangle on the other side gets exactly the opposite numbers.
struct Edge {
    double a = 0;
    double b = 0;
    double c = 0;
    // Pixels whose centres lie on the line belong to the triangle on this side.
    bool inclusive = false;
};

// Returns false for a side on which the third corner lies (no area).
bool EdgeOf(SDL_FPoint p, SDL_FPoint q, SDL_FPoint third, Edge* edge) {
    if (q.x < p.x || (q.x == p.x && q.y < p.y)) {
        std::swap(p, q);
    }
    Edge e;
    e.a = -(static_cast<double>(q.y) - p.y);
    e.b = static_cast<double>(q.x) - p.x;
    e.c = -(e.a * p.x + e.b * p.y);
    const double side = e.a * third.x + e.b * third.y + e.c;
    if (side == 0) {
        return false;
    }
    if (side < 0) {
        e = {-e.a, -e.b, -e.c, false};
    }
    e.inclusive = e.a > 0 || (e.a == 0 && e.b > 0);
    *edge = e;
    return true;
}

// Narrows [first, last] to the pixels of a row (centre height y) on the inner side of the edge.
// A slanted side takes the centres on its line when the triangle lies towards greater x, so such
// a centre goes to exactly one of the two triangles sharing the side.
void NarrowRow(const Edge& e, double y, int* first, int* last) {
    const double k = e.b * y + e.c;
    if (e.a == 0) {
        if (!(e.inclusive ? k >= 0 : k > 0)) {
            *last = *first - 1;
        }
        return;
    }
    // Centres x + 0.5 at or right of the bound (a > 0), or strictly left of it (a < 0).
    const int at = Whole(std::ceil(-k / e.a - 0.5));
    if (e.a > 0) {
        *first = std::max(*first, at);
    } else {
        *last = std::min(*last, at - 1);
    }
}

constexpr int kChunk = 256;

}  // namespace

PixelCanvas::PixelCanvas(SDL_Surface* surface) : m_surface(surface), m_clip{0, 0, surface->w, surface->h} {}

void PixelCanvas::SetClip(const SDL_Rect* clip) {
    const SDL_Rect whole{0, 0, m_surface->w, m_surface->h};
    if (!clip || !SDL_IntersectRect(clip, &whole, &m_clip)) {
        m_clip = clip ? SDL_Rect{0, 0, 0, 0} : whole;
    }
}

uint32_t* PixelCanvas::Span(int y, int x0) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_surface->pixels) +
                                       static_cast<ptrdiff_t>(y) * m_surface->pitch) +
           x0;
}

void PixelCanvas::Clear(SDL_Color color) {
    const uint32_t c = Premultiplied(color);
    for (int y = 0; y < m_surface->h; ++y) {
        FillSpan(Span(y, 0), m_surface->w, c, false);
    }
}

void PixelCanvas::Fill(const SDL_FRect& rect, SDL_Color color, bool blend) {
    // As SDL's renderer: corner and size cut to whole pixels, at least one pixel.
    const int x = Whole(rect.x);
    const int y = Whole(rect.y);
    const int x0 = std::max(x, m_clip.x);
    const int y0 = std::max(y, m_clip.y);
    const int x1 = std::min(x + std::max(Whole(rect.w), 1), m_clip.x + m_clip.w);
    const int y1 = std::min(y + std::max(Whole(rect.h), 1), m_clip.y + m_clip.h);
    const uint32_t c = Premultiplied(color);
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        FillSpan(Span(row, x0), x1 - x0, c, blend);
    }
}

void PixelCanvas::Copy(const PixelImage& image, const SDL_Rect& src, float x, float y, SDL_Color tint,
                       bool blend) {
    // The part of `src` inside the picture, and where its corner lands.
    const int sx = std::max(src.x, 0);
    const int sy = std::max(src.y, 0);
    const int dx = Whole(x) + sx - src.x;
    const int dy = Whole(y) + sy - src.y;
    const int w = std::min(src.x + src.w, image.width()) - sx;
    const int h = std::min(src.y + src.h, image.height()) - sy;
    const int x0 = std::max(dx, m_clip.x);
    const int y0 = std::max(dy, m_clip.y);
    const int x1 = std::min(dx + w, m_clip.x + m_clip.w);
    const int y1 = std::min(dy + h, m_clip.y + m_clip.h);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const Tint t = TintOf(tint);
    for (int row = y0; row < y1; ++row) {
        const uint32_t* from = image.row(sy + row - dy) + sx + (x0 - dx);
        if (blend) {
            BlendSpan(Span(row, x0), from, x1 - x0, t);
        } else {
            CopySpan(Span(row, x0), from, x1 - x0, t);
        }
    }
}

void PixelCanvas::Triangles(const PixelImage* image, const SDL_Vertex* vertices, const int* indices,
                            int count) {
    for (int i = 0; i + 2 < count; i += 3) {
        Triangle(image, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
}

void PixelCanvas::Triangle(const PixelImage* image, const SDL_Vertex& a, const SDL_Vertex& b,
                           const SDL_Vertex& c) {
    for (const SDL_Vertex* v : {&a, &b, &c}) {
        if (!std::isfinite(v->position.x) || !std::isfinite(v->position.y)) {
            return;
        }
    }
    Edge edges[3];
    if (!EdgeOf(a.position, b.position, c.position, &edges[0]) ||
        !EdgeOf(b.position, c.position, a.position, &edges[1]) ||
        !EdgeOf(c.position, a.position, b.position, &edges[2])) {
        return;
    }
    const double top = std::min({a.position.y, b.position.y, c.position.y});
    const double bottom = std::max({a.position.y, b.position.y, c.position.y});
    const int y0 = std::max(m_clip.y, Whole(std::floor(top)));
    const int y1 = std::min(m_clip.y + m_clip.h, Whole(std::ceil(bottom)));

    // Texture points in texels, as a plane over the canvas: u = u0 + du/dx x + du/dy y.
    const double w = image ? image->width() : 0;
    const double h = image ? image->height() : 0;
    const double ex1 = b.position.x - a.position.x;
    const double ey1 = b.position.y - a.position.y;
    const double ex2 = c.position.x - a.position.x;
    const double ey2 = c.position.y - a.position.y;
    const double det = ex1 * ey2 - ex2 * ey1;
    const double du1 = (b.tex_coord.x - a.tex_coord.x) * w;
    const double du2 = (c.tex_coord.x - a.tex_coord.x) * w;
    const double dv1 = (b.tex_coord.y - a.tex_coord.y) * h;
    const double dv2 = (c.tex_coord.y - a.tex_coord.y) * h;
    const double dudx = (du1 * ey2 - du2 * ey1) / det;
    const double dudy = (du2 * ex1 - du1 * ex2) / det;
    const double dvdx = (dv1 * ey2 - dv2 * ey1) / det;
    const double dvdy = (dv2 * ex1 - dv1 * ex2) / det;

    const Tint tint = TintOf(a.color);
    const uint32_t plain = Premultiplied(a.color);
    uint32_t texels[kChunk];
    for (int row = y0; row < y1; ++row) {
        const double yc = row + 0.5;
        int first = m_clip.x;
        int last = m_clip.x + m_clip.w - 1;
        for (const Edge& e : edges) {
            NarrowRow(e, yc, &first, &last);
        }
        if (first > last) {
            continue;
        }
        if (!image) {
            FillSpan(Span(row, first), last - first + 1, plain, true);
            continue;
        }
        // Nearest texel at each pixel centre, stepped in fixed point.
        const double px = first + 0.5 - a.position.x;
        const double py = yc - a.position.y;
        int64_t u = Fixed(a.tex_coord.x * w + dudx * px + dudy * py);
        int64_t v = Fixed(a.tex_coord.y * h + dvdx * px + dvdy * py);
        const int64_t stepU = Fixed(dudx);
        const int64_t stepV = Fixed(dvdx);
        const int64_t maxU = image->width() - 1;
        const int64_t maxV = image->height() - 1;
        for (int x = first; x <= last; x += kChunk) {
            const int n = std::min(kChunk, last - x + 1);
            for (int i = 0; i < n; ++i) {
                const int64_t tu = std::clamp<int64_t>(u >> 16, 0, maxU);
                const int64_t tv = std::clamp<int64_t>(v >> 16, 0, maxV);
                texels[i] = image->row(static_cast<int>(tv))[tu];
                u += stepU;
                v += stepV;
            }
            BlendSpan(Span(row, x), texels, n, tint);
        }
    }
}
