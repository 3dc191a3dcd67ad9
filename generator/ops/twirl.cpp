// Tile twirl and bulge: TwirlTiles, BulgeTiles and their bilinear sampler SampleBilinearAt.
// Both copy the ImageBuffer into the LayerBuffer, reseed the random state from their record and
// rewrite the colour bytes of the image inside the ellipse inscribed in each tile; rows (or rows of
// tiles) shared over g.Threads.
#include "generator/ops/twirl.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/approx_runs.h"
#include "generator/gen_math.h"
#include "generator/ops/bilinear.h"
#include "generator/ops/ops.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Geometry of one tile's working rectangle, single precision as the images were made with.
struct TileShape {
    float cx, cy;  // centre
    float ex, ey;  // scales that turn the inscribed ellipse into a circle of radius r
    float r;
};

// The bilinear sample of SampleBilinearAt, inline for the tile walks.
inline void Bilinear(const Canvas& c, float sx, float sy, std::int32_t x, std::int32_t y) {
    // Negative or not-a-number coordinates (callers never pass them) read from 0; huge ones are
    // capped before the integer conversion, which the wrap below then folds into the canvas.
    constexpr float kCap = 1.0e9f;
    if (!(sx >= 0.0f)) sx = 0.0f;
    if (!(sy >= 0.0f)) sy = 0.0f;
    sx = std::min(sx, kCap);
    sy = std::min(sy, kCap);
    std::int32_t ix = std::int32_t(sx), iy = std::int32_t(sy);
    const double fx = double(sx) - ix, fy = double(sy) - iy;
    if (ix >= c.Width) ix %= c.Width;
    if (iy >= c.Height) iy %= c.Height;
    const std::int32_t ix1 = ix + 1 == c.Width ? c.Width - 1 : ix + 1;
    const std::int32_t iy1 = iy + 1 == c.Height ? c.Height - 1 : iy + 1;
    const std::uint8_t* layer = c.LayerBuffer.get();
    const std::uint8_t* p00 = layer + c.RowOffsets[std::size_t(iy)] + 4 * ix;
    const std::uint8_t* p10 = layer + c.RowOffsets[std::size_t(iy)] + 4 * ix1;
    const std::uint8_t* p01 = layer + c.RowOffsets[std::size_t(iy1)] + 4 * ix;
    const std::uint8_t* p11 = layer + c.RowOffsets[std::size_t(iy1)] + 4 * ix1;
    std::uint8_t* out = c.ImageBuffer.get() + c.RowOffsets[std::size_t(y)] + 4 * x;
    for (int k = 0; k < 3; ++k) {
        const double a = p00[k] + fy * (p01[k] - p00[k]);
        const double b = p10[k] + fy * (p11[k] - p10[k]);
        out[k] = std::uint8_t(int(a + fx * (b - a)));
    }
}

// Whether every double within `bound` of z rounds to the same single-precision value as z.
inline bool RoundsToFloatAlike(double z, double bound) { return float(z - bound) == float(z + bound); }

// v / scale; a scale of 1 divides exactly, so skipping it changes no bit.
inline double Unscale(double v, float scale) { return scale == 1.0f ? v : v / scale; }

#if defined(__SSE2__)
// Stores the source points (zx, zy) of two neighbouring pixels in single precision; returns which
// of them (bit 0 the first) round alike anywhere within `spread` of the point.
inline int StoreSettled(__m128d zx, __m128d zy, __m128d spread, float* sx, float* sy) {
    _mm_storel_pi(reinterpret_cast<__m64*>(sx), _mm_cvtpd_ps(zx));
    _mm_storel_pi(reinterpret_cast<__m64*>(sy), _mm_cvtpd_ps(zy));
    const __m128 same = _mm_and_ps(
        _mm_cmpeq_ps(_mm_cvtpd_ps(_mm_sub_pd(zx, spread)), _mm_cvtpd_ps(_mm_add_pd(zx, spread))),
        _mm_cmpeq_ps(_mm_cvtpd_ps(_mm_sub_pd(zy, spread)), _mm_cvtpd_ps(_mm_add_pd(zy, spread))));
    return _mm_movemask_ps(same) & 3;
}
#endif

// The source points of a row's pixels from their table values (a, b):
//   sx = cx + (dx a - dy b) / ex,  sy = cy + (dy a + dx b) / ey
// in double precision, then rounded to single precision. A table value may be an approximation
// near enough to the exact one that the point moves by less than `bound`: when no rounding to
// single precision changes within that distance, the rounded point is the exact one's; otherwise
// exact(dx, dy) gives the pixel's exact value and the point is worked out again.
template <typename Value, typename Exact>
void PlaceRow(const TileShape& t, const Value* values, const double* dx, double dy, float* sx, float* sy,
              std::int32_t count, double bound, Exact exact) {
    auto point = [&t, dy, bound](const Value& v, double x, float& px, float& py) {
        const double zx = t.cx + Unscale(x * v.a - dy * v.b, t.ex);
        const double zy = t.cy + Unscale(dy * v.a + x * v.b, t.ey);
        px = float(zx);
        py = float(zy);
        return RoundsToFloatAlike(zx, bound) && RoundsToFloatAlike(zy, bound);
    };
    std::int32_t k = 0;
#if defined(__SSE2__)
    // Two pixels at a time: the same operations in double lanes, the roundings tested at once.
    const __m128d spread = _mm_set1_pd(bound), y = _mm_set1_pd(dy);
    const __m128d cx = _mm_set1_pd(t.cx), cy = _mm_set1_pd(t.cy), ex = _mm_set1_pd(t.ex), ey = _mm_set1_pd(t.ey);
    for (; k + 2 <= count; k += 2) {
        const Value& v0 = values[k];
        const Value& v1 = values[k + 1];
        const __m128d a = _mm_set_pd(v1.a, v0.a), b = _mm_set_pd(v1.b, v0.b), x = _mm_loadu_pd(dx + k);
        __m128d u = _mm_sub_pd(_mm_mul_pd(x, a), _mm_mul_pd(y, b));
        __m128d w = _mm_add_pd(_mm_mul_pd(y, a), _mm_mul_pd(x, b));
        if (t.ex != 1.0f) u = _mm_div_pd(u, ex);
        if (t.ey != 1.0f) w = _mm_div_pd(w, ey);
        const __m128d zx = _mm_add_pd(cx, u), zy = _mm_add_pd(cy, w);
        const int settled = StoreSettled(zx, zy, spread, sx + k, sy + k);
        if (settled == 3) continue;
        for (int j = 0; j < 2; ++j)
            if (((settled >> j) & 1) == 0) point(exact(dx[k + j], dy), dx[k + j], sx[k + j], sy[k + j]);
    }
#endif
    for (; k < count; ++k)
        if (!point(values[k], dx[k], sx[k], sy[k])) point(exact(dx[k], dy), dx[k], sx[k], sy[k]);
}

// The source points of a bulge row from its factors f:
//   sx = cx + f dx / ex,  sy = cy + f dy / ey
// as PlaceRow's with a = f and b = 0 (dx a - dy b and dy a + dx b are exactly f dx and f dy, up to
// the sign of a zero, which adding the centre takes away), kScaleX and kScaleY telling whether
// ex and ey differ from 1. A factor may be an approximation near enough to the exact one that
// the point moves by less than `bound`: when no rounding to single precision changes within that
// distance, the rounded point is the exact one's; otherwise exact(dx, dy) gives the pixel's exact
// factor and the point is worked out again.
template <bool kScaleX, bool kScaleY, typename Exact>
void PlaceFactorRow(const TileShape& t, const double* f, const double* dx, double dy, float* sx, float* sy,
                    std::int32_t count, double bound, Exact exact) {
    auto point = [&t, dy, bound](double factor, double x, float& px, float& py) {
        const double u = x * factor, w = dy * factor;
        const double zx = t.cx + (kScaleX ? u / t.ex : u), zy = t.cy + (kScaleY ? w / t.ey : w);
        px = float(zx);
        py = float(zy);
        return RoundsToFloatAlike(zx, bound) && RoundsToFloatAlike(zy, bound);
    };
    std::int32_t k = 0;
#if defined(__SSE2__)
    // Two pixels at a time: the same operations in double lanes, the roundings tested at once.
    const __m128d spread = _mm_set1_pd(bound), y = _mm_set1_pd(dy);
    const __m128d cx = _mm_set1_pd(t.cx), cy = _mm_set1_pd(t.cy), ex = _mm_set1_pd(t.ex), ey = _mm_set1_pd(t.ey);
    for (; k + 2 <= count; k += 2) {
        const __m128d a = _mm_loadu_pd(f + k);
        __m128d u = _mm_mul_pd(_mm_loadu_pd(dx + k), a), w = _mm_mul_pd(y, a);
        if (kScaleX) u = _mm_div_pd(u, ex);
        if (kScaleY) w = _mm_div_pd(w, ey);
        const __m128d zx = _mm_add_pd(cx, u), zy = _mm_add_pd(cy, w);
        const int settled = StoreSettled(zx, zy, spread, sx + k, sy + k);
        if (settled == 3) continue;
        for (int j = 0; j < 2; ++j)
            if (((settled >> j) & 1) == 0) point(exact(dx[k + j], dy), dx[k + j], sx[k + j], sy[k + j]);
    }
#endif
    for (; k < count; ++k)
        if (!point(f[k], dx[k], sx[k], sy[k])) point(exact(dx[k], dy), dx[k], sx[k], sy[k]);
}

// Walks the tile grid of a TwirlTiles or BulgeTiles record. chooseStrength() runs once per tile,
// also for tiles whose working rectangle is empty, so the random draws depend only on the grid.
// A pixel at (dx, dy) from the centre (scaled) inside the circle takes its colour from a source
// point worked out from a value that depends on the distance alone: warp(tile, strength, d2, count,
// values) gives the values of count squared distances at once, and place(tile, strength, values,
// dx, dy, sx, sy, count) the points of a row's pixels, each from its own value.
// The working rectangle is symmetric about its centre: the pixels at (+-dx, +-dy) have exactly
// the same d2, and in a square one so have those at (+-dy, +-dx). warp() (the transcendental
// part) therefore runs once for the four, or eight, of them, by the pixels' steps from the edges:
// a row of values serves the two rows b steps from the top and bottom edges, and in a square tile
// a table of the triangle a <= b serves all rows. Each row's span inside the circle is placed and
// sampled at once; every pixel's bytes are those of the plain per-pixel walk.
template <typename WarpValue, typename Strength, typename ChooseStrength, typename Warp, typename Place>
void TileWalk(Generator& g, std::int32_t columns, std::int32_t rows, std::int32_t seed, ChooseStrength chooseStrength,
              Warp warp, Place place) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer) return;
    CopyCanvasBytes(g, c.LayerBuffer.get(), c.ImageBuffer.get());
    const std::int32_t tw = c.Width / columns;
    const std::int32_t th = c.Height / rows;
    GenSeed(g, seed);
    // Every tile's strength first, in the walk's order: the tiles are then independent of each
    // other (each writes only its own rectangle and reads the copy).
    const std::int32_t tileRows = (c.Height + th - 1) / th, tileColumns = (c.Width + tw - 1) / tw;
    std::vector<Strength> strengths;
    strengths.reserve(std::size_t(tileRows) * std::size_t(tileColumns));
    for (std::int32_t j = 0; j < tileRows; ++j)
        for (std::int32_t i = 0; i < tileColumns; ++i) strengths.push_back(chooseStrength());
    const SampleView view(g);
    // Positions outside the run sampler's range (only a bulge's can be) take the tile rule.
    auto outside = [&c](float sx, float sy, std::int32_t at) {
        Bilinear(c, sx, sy, (at % c.Stride) / 4, at / c.Stride);
    };

    // What the rows of a tile share (its columns' offsets, a square tile's table) and what each
    // band of its rows works in.
    struct TileData {
        std::vector<double> dxs;
        std::vector<WarpValue> table;
        std::vector<std::int32_t> firstInside;
    };
    struct RowScratch {
        std::vector<WarpValue> tableRow, rowValues;
        std::vector<float> sxs, sys;
        std::vector<double> d2s;
    };
    // Tile (i, j), its rows shared over `pool` (null: this thread alone).
    auto walkTile = [&](std::int32_t j, std::int32_t i, const Strength& strength, TileData& data, ThreadPool* pool) {
        // A 4-pixel margin left and top of every tile and right and bottom of the canvas.
        const std::int32_t x0 = 4 + i * tw, x1 = std::min((i + 1) * tw, c.Width - 4);
        const std::int32_t y0 = 4 + j * th, y1 = std::min((j + 1) * th, c.Height - 4);
        if (x0 >= x1 || y0 >= y1) return;  // tiles under 5 pixels, or past the margin
        const float hw = float((x1 - x0) * 0.5), hh = float((y1 - y0) * 0.5);
        TileShape t;
        t.cx = float((x0 + x1 - 1) * 0.5);
        t.cy = float((y0 + y1 - 1) * 0.5);
        t.ex = hw < hh ? float(double(hh) / hw) : 1.0f;
        t.ey = hw > hh ? float(double(hw) / hh) : 1.0f;
        t.r = std::max(hw, hh);
        const double r2 = double(t.r) * t.r;

        // Steps from the nearer edge: column x0 + a and x1 - 1 - a are step a, both at the
        // same |dx|; steps run 0 .. halfW (the centre column or the pair next to it).
        const std::int32_t halfW = (x1 - x0 - 1) / 2, halfH = (y1 - y0 - 1) / 2;
        const std::int32_t width = x1 - x0;
        auto dxOf = [&](std::int32_t a) { return ((x0 + a) - double(t.cx)) * t.ex; };
        auto dyOf = [&](std::int32_t b) { return ((y0 + b) - double(t.cy)) * t.ey; };
        data.dxs.resize(std::size_t(width));
        for (std::int32_t a = 0; a < width; ++a) data.dxs[std::size_t(a)] = dxOf(a);
        auto scratch = [&] {
            RowScratch s;
            s.d2s.resize(std::size_t(halfW + 1));
            s.sxs.resize(std::size_t(width));
            s.sys.resize(std::size_t(width));
            s.rowValues.resize(std::size_t(width));
            return s;
        };

        // The values of steps b (row) and a = from .. last into into[a], from the first step
        // inside (|dx| falls with a, so all after it are inside too); returns from.
        auto warpRow = [&](RowScratch& s, std::int32_t b, std::int32_t last, WarpValue* into) {
            const double dy = dyOf(b);
            auto d2Of = [&](std::int32_t a) {
                const double dx = dxOf(a);
                return dx * dx + dy * dy;
            };
            std::int32_t from = 0;
            while (from <= halfW && !(d2Of(from) < r2)) ++from;
            if (from > last) return from;
            for (std::int32_t a = from; a <= last; ++a) s.d2s[std::size_t(a - from)] = d2Of(a);
            warp(t, strength, s.d2s.data(), last + 1 - from, into + from);
            return from;
        };
        // Row y, b steps from its nearer edge: columns x0 + from .. x1 - 1 - from lie inside,
        // the first half of them at steps from .. halfW (valueOf(a)), the rest (less an odd
        // width's middle column) mirroring them.
        auto sampleRow = [&](RowScratch& s, std::int32_t y, std::int32_t from, auto valueOf) {
            if (from > halfW) return;  // the row misses the circle
            const std::int32_t count = width - 2 * from, half = halfW + 1 - from;
            WarpValue* values = s.rowValues.data();
            for (std::int32_t a = from; a <= halfW; ++a) values[a - from] = valueOf(a);
            for (std::int32_t k = half; k < count; ++k) values[k] = values[count - 1 - k];
            place(t, strength, values, data.dxs.data() + from, (y - double(t.cy)) * t.ey, s.sxs.data(), s.sys.data(), count);
            SampleRun<true>(view, s.sxs.data(), s.sys.data(), count, c.RowOffsets[std::size_t(y)] + 4 * (x0 + from), outside);
        };

        if (x1 - x0 != y1 - y0) {
            // Each row of values serves the two rows b steps from the top and the bottom.
            ForRows(pool, halfH + 1, 2 * width, [&](std::int32_t first, std::int32_t end) {
                RowScratch s = scratch();
                s.tableRow.resize(std::size_t(halfW + 1));
                const WarpValue* row = s.tableRow.data();
                for (std::int32_t b = first; b < end; ++b) {
                    const std::int32_t from = warpRow(s, b, halfW, s.tableRow.data());
                    sampleRow(s, y0 + b, from, [row](std::int32_t a) { return row[a]; });
                    if (y1 - 1 - b != y0 + b) sampleRow(s, y1 - 1 - b, from, [row](std::int32_t a) { return row[a]; });
                }
            });
            return;
        }
        // A square tile: (a, b) at b (b + 1) / 2 + a for a <= b; (b, a) lies at the same
        // distance (dxOf and dyOf agree), and row a holds it. The table, then the rows.
        auto index = [](std::int32_t a, std::int32_t b) {
            if (a > b) std::swap(a, b);
            return std::size_t(b) * std::size_t(b + 1) / 2 + std::size_t(a);
        };
        data.table.resize(index(halfW, halfH) + 1);
        data.firstInside.resize(std::size_t(halfH + 1));
        ForRows(pool, halfH + 1, halfW + 1, [&](std::int32_t first, std::int32_t end) {
            RowScratch s = scratch();
            for (std::int32_t b = first; b < end; ++b)
                data.firstInside[std::size_t(b)] = warpRow(s, b, std::min(b, halfW), &data.table[index(0, b)]);
        });
        ForRows(pool, y1 - y0, width, [&](std::int32_t first, std::int32_t end) {
            RowScratch s = scratch();
            for (std::int32_t y = y0 + first; y < y0 + end; ++y) {
                const std::int32_t b = std::min(y - y0, y1 - 1 - y);
                sampleRow(s, y, data.firstInside[std::size_t(b)], [&](std::int32_t a) { return data.table[index(a, b)]; });
            }
        });
    };

    // Many rows of tiles are shared out over the threads a row of tiles at a time; a few, a
    // tile at a time, each tile's rows shared out.
    constexpr std::int32_t kManyTileRows = 8;
    if (tileRows >= kManyTileRows) {
        ForRows(g.Threads, tileRows, c.Width * th, [&](std::int32_t first, std::int32_t end) {
            TileData data;
            for (std::int32_t j = first; j < end; ++j)
                for (std::int32_t i = 0; i < tileColumns; ++i)
                    walkTile(j, i, strengths[std::size_t(j) * std::size_t(tileColumns) + std::size_t(i)], data, nullptr);
        });
        return;
    }
    TileData data;
    for (std::int32_t j = 0; j < tileRows; ++j)
        for (std::int32_t i = 0; i < tileColumns; ++i)
            walkTile(j, i, strengths[std::size_t(j) * std::size_t(tileColumns) + std::size_t(i)], data, g.Threads);
}

// The random strength of a tile: two draws, r (0..89) decides the sign, s (0..119) the spread.
struct RandomStrength {
    bool negate;         // r > 45
    std::int64_t value;  // s + S - 60, 64 bits so that any S stays exact
};
RandomStrength DrawStrength(Generator& g, std::int32_t strength) {
    const std::int32_t r = GenRandom(g, 90);
    const std::int32_t s = GenRandom(g, 120);
    return {r > 45, std::int64_t(s) + strength - 60};
}

// The tile grid of either operator's columns and rows words; counts outside 1..width and
// 1..height would leave tiles of zero size (an endless walk) or divide by zero, so they are
// clamped into that range.
template <class View>
void ReadGrid(const Generator& g, const View& w, std::int32_t& columns, std::int32_t& rows) {
    columns = std::clamp(w.columns, 1, std::max(g.canvas.Width, 1));
    rows = std::clamp(w.rows, 1, std::max(g.canvas.Height, 1));
}

}  // namespace

void SampleBilinearAt(Generator& g, float sx, float sy, std::int32_t x, std::int32_t y) {
    Bilinear(g.canvas, sx, sy, x, y);
}

// TwirlTiles (6): each tile's ellipse turns by (1 - d/R)^2 * angle at distance d from its centre;
// the angle is -S in every tile with the fixed flag, else drawn per tile, S the strength in steps
// of pi/120 radians.
void TwirlTiles(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::TwirlTiles>(args);
    const std::int32_t strength = w.strength;
    std::int32_t columns, rows;
    ReadGrid(g, w, columns, rows);
    const bool fixed = w.fixed != 0;

    auto chooseAngle = [&]() -> float {
        std::int64_t a = -std::int64_t(strength);  // 64 bits: -S and s + S - 60 stay exact
        if (!fixed) {
            const RandomStrength rs = DrawStrength(g, strength);
            a = rs.negate ? -rs.value : rs.value;
        }
        return float(double(a) * math::kPi / 120.0);
    };
    // A turn: a = cos theta, b = sin theta.
    struct Turn {
        double a, b;
    };
    auto theta = [](const TileShape& t, float angle, double d2) {
        const double k = 1.0 - math::Sqrt(d2) / t.r;
        return k * k * angle;
    };
    auto exact = [&theta](const TileShape& t, float angle, double d2) {
        Turn turn;
        math::SinCos(theta(t, angle, d2), turn.b, turn.a);
        return turn;
    };
    // By the bounded approximation, or exactly beyond its range.
    auto warp = [&](const TileShape& t, float angle, const double* d2, std::int32_t count, Turn* turns) {
        for (std::int32_t k = 0; k < count; ++k)
            if (!math::SinCosApprox(theta(t, angle, d2[k]), turns[k].b, turns[k].a)) turns[k] = exact(t, angle, d2[k]);
    };
    auto place = [&exact](const TileShape& t, float angle, const Turn* turns, const double* dx, double dy, float* sx,
                          float* sy, std::int32_t count) {
        // The approximate cosine and sine lie within 2^-48 of the exact ones and the correctly
        // rounded ones within 2^-53, |dx| and |dy| are at most R: the two points differ by less
        // than 2 R 2^-47.4 plus their own roundings, 2^-51 of (|c| + 2 R). The bound is four
        // times that. A pixel's distance is dx^2 + dy^2, as the table's was.
        const double bound = 2.0 * t.r * 0x1p-46 + (std::max(t.cx, t.cy) + 2.0 * t.r) * 0x1p-49;
        PlaceRow(t, turns, dx, dy, sx, sy, count, bound,
                 [&](double x, double y) { return exact(t, angle, x * x + y * y); });
    };
    TileWalk<Turn, float>(g, columns, rows, w.seed, chooseAngle, warp, place);
}

// BulgeTiles (45): samples at f * d from the centre, f = sin(1.57 d/R)^e: e > 0 magnifies the
// middle; e is S/360 in every tile with the fixed flag, else drawn per tile, S the strength.
void BulgeTiles(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BulgeTiles>(args);
    // Clamped to -300..300: an exponent below -1 would fling samples far outside the tile.
    const std::int32_t strength = std::clamp(w.strength, -300, 300);
    std::int32_t columns, rows;
    ReadGrid(g, w, columns, rows);
    const bool fixed = w.fixed != 0;

    const double perStep = double(1.0f / 360.0f);
    auto chooseExponent = [&]() -> float {
        if (fixed) return float(strength * perStep);
        const RandomStrength rs = DrawStrength(g, strength);
        const float e = float(double(rs.value) * perStep);
        return rs.negate ? -e : e;
    };
    // The centre samples itself: f = 0 there (0 to a negative power has no value).
    auto exact = [](const TileShape& t, float e, double d2) {
        return d2 == 0.0 ? 0.0 : math::Pow(math::Sin(1.57 * math::Sqrt(d2) / t.r), e);
    };
    // By the bounded approximations, or exactly outside their ranges (the centre's sine is 0,
    // which the power's range leaves out).
    // 1.57 d / R lies in 0 .. pi/2: the approximate sine is within 2^-50 of the exact one
    // relatively, the correctly rounded one within 2^-53, and |e| < 1; with the power's own
    // 2^-44 and the correctly rounded one's 2^-53 the factor is within 2^-43.9 of the exact one,
    // under the 2^-43.8 that PlaceFactorRow allows for.
    // Called from several threads at once: its scratch is its own.
    auto warp = [&](const TileShape& t, float e, const double* d2, std::int32_t count, double* factors) {
        std::vector<double> angles(static_cast<std::size_t>(count)), sines(static_cast<std::size_t>(count));
        std::int32_t k = 0;
#if defined(__SSE2__)
        for (; k + 2 <= count; k += 2)  // the same roundings in double lanes
            _mm_storeu_pd(&angles[std::size_t(k)],
                          _mm_div_pd(_mm_mul_pd(_mm_set1_pd(1.57), _mm_sqrt_pd(_mm_loadu_pd(d2 + k))), _mm_set1_pd(t.r)));
#endif
        for (; k < count; ++k) angles[std::size_t(k)] = 1.57 * math::Sqrt(d2[k]) / t.r;
        approx::SineRun(angles.data(), sines.data(), count);
        approx::PowRun(sines.data(), e, factors, count);
        for (k = 0; k < count; ++k)
            if (!(factors[k] >= 0.0)) factors[k] = exact(t, e, d2[k]);
    };
    auto place = [&exact](const TileShape& t, float e, const double* f, const double* dx, double dy, float* sx,
                          float* sy, std::int32_t count) {
        // Every offset f dx / ex and f dy / ey is within 1.0006 R of the centre: with e >= 0,
        // f <= 1 and |dx| / ex, |dy| / ey <= R; with e > -1, |f dx| and |f dy| are at most
        // d / sin(1.57 d / R)^|e| <= d (R / (0.9995 d))^|e| <= R / 0.9995 (the sine is at least
        // 2/pi of its angle). A factor within 2^-43.8 of the exact one then moves a point by less
        // than R 2^-43.7, and the two roundings of the sums add 2^-52 (|c| + 1.0006 R); the bound
        // is over eight times that. A pixel's distance is dx^2 + dy^2, as the table's was.
        const double bound = t.r * 0x1p-40 + (std::max(t.cx, t.cy) + 2.0 * t.r) * 0x1p-49;
        auto exactFactor = [&](double x, double y) { return exact(t, e, x * x + y * y); };
        if (t.ex != 1.0f)
            PlaceFactorRow<true, false>(t, f, dx, dy, sx, sy, count, bound, exactFactor);
        else if (t.ey != 1.0f)
            PlaceFactorRow<false, true>(t, f, dx, dy, sx, sy, count, bound, exactFactor);
        else
            PlaceFactorRow<false, false>(t, f, dx, dy, sx, sy, count, bound, exactFactor);
    };
    TileWalk<double, float>(g, columns, rows, w.seed, chooseExponent, warp, place);
}

// Either tile walk: a bilinear sample and a share of the transcendental warp for each pixel, and
// the draws of every tile (at most one a pixel, the grid being clamped to the canvas).
Work TwirlTilesWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(50); }
Work BulgeTilesWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(45); }

}  // namespace orvane::gen
