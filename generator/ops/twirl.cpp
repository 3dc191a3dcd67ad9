// Tile twirl and bulge: TwirlTiles, BulgeTiles and their bilinear sampler SampleBilinearAt.
// Both copy the ImageBuffer into the LayerBuffer, reseed the random state from their record and
// rewrite the colour bytes of the image inside the ellipse inscribed in each tile.
#include "generator/ops/twirl.h"

#include <algorithm>
#include <cstring>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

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

// v / scale; a scale of 1 divides exactly, so skipping it changes no bit.
inline double Unscale(double v, float scale) { return scale == 1.0f ? v : v / scale; }

// Walks the tile grid of a TwirlTiles or BulgeTiles record. chooseStrength() runs once per tile,
// also for tiles whose working rectangle is empty, so the random draws depend only on the grid.
// A pixel at (dx, dy) from the centre (scaled) inside the circle takes its colour from
// place(tile, warp(tile, strength, d2), dx, dy); warp() depends on the distance alone.
// The working rectangle is symmetric about its centre: the pixels at (+-dx, +-dy) have exactly
// the same d2, and in a square one so have those at (+-dy, +-dx). warp() (the transcendental
// part) therefore runs once for the four, or eight, of them; every pixel's bytes are those of
// the plain per-pixel walk.
template <typename Strength, typename ChooseStrength, typename Warp, typename Place>
void TileWalk(Generator& g, std::int32_t columns, std::int32_t rows, std::int32_t seed, ChooseStrength chooseStrength,
              Warp warp, Place place) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer) return;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    const std::int32_t tw = c.Width / columns;
    const std::int32_t th = c.Height / rows;
    GenSeed(g, seed);
    for (std::int32_t j = 0; j * th < c.Height; ++j) {
        for (std::int32_t i = 0; i * tw < c.Width; ++i) {
            // A 4-pixel margin left and top of every tile and right and bottom of the canvas.
            const std::int32_t x0 = 4 + i * tw, x1 = std::min((i + 1) * tw, c.Width - 4);
            const std::int32_t y0 = 4 + j * th, y1 = std::min((j + 1) * th, c.Height - 4);
            const Strength strength = chooseStrength();
            if (x0 >= x1 || y0 >= y1) continue;  // tiles under 5 pixels, or past the margin
            const float hw = float((x1 - x0) * 0.5), hh = float((y1 - y0) * 0.5);
            TileShape t;
            t.cx = float((x0 + x1 - 1) * 0.5);
            t.cy = float((y0 + y1 - 1) * 0.5);
            t.ex = hw < hh ? float(double(hh) / hw) : 1.0f;
            t.ey = hw > hh ? float(double(hw) / hh) : 1.0f;
            t.r = std::max(hw, hh);
            const double r2 = double(t.r) * t.r;

            // Pixel (x, y) at (dx, dy) and its mirrors x0 + x1 - 1 - x, y0 + y1 - 1 - y, which
            // lie at exactly -dx and -dy.
            auto emitMirrored = [&](std::int32_t x, std::int32_t y, double dx, double dy, const auto& w) {
                const std::int32_t xm = x0 + x1 - 1 - x, ym = y0 + y1 - 1 - y;
                float sx, sy;
                place(t, w, dx, dy, sx, sy);
                Bilinear(c, sx, sy, x, y);
                if (xm != x) {
                    place(t, w, -dx, dy, sx, sy);
                    Bilinear(c, sx, sy, xm, y);
                }
                if (ym != y) {
                    place(t, w, dx, -dy, sx, sy);
                    Bilinear(c, sx, sy, x, ym);
                    if (xm != x) {
                        place(t, w, -dx, -dy, sx, sy);
                        Bilinear(c, sx, sy, xm, ym);
                    }
                }
            };
            const std::int32_t halfW = (x1 - x0 - 1) / 2, halfH = (y1 - y0 - 1) / 2;  // last offset up to the centre
            if (x1 - x0 == y1 - y0) {
                // Square: both scales are 1, and pixel (x0 + v, y0 + u) lies at (dy, dx) from the
                // centre when (x0 + u, y0 + v) lies at (dx, dy).
                for (std::int32_t v = 0; v <= halfH; ++v) {
                    const double dy = (y0 + v) - double(t.cy);
                    for (std::int32_t u = 0; u <= v; ++u) {
                        const double dx = (x0 + u) - double(t.cx);
                        const double d2 = dx * dx + dy * dy;
                        if (!(d2 < r2)) continue;
                        const auto w = warp(t, strength, d2);
                        emitMirrored(x0 + u, y0 + v, dx, dy, w);
                        if (u != v) emitMirrored(x0 + v, y0 + u, dy, dx, w);
                    }
                }
                continue;
            }
            for (std::int32_t y = y0; y <= y0 + halfH; ++y) {
                const double dy = (y - double(t.cy)) * t.ey;
                for (std::int32_t x = x0; x <= x0 + halfW; ++x) {
                    const double dx = (x - double(t.cx)) * t.ex;
                    const double d2 = dx * dx + dy * dy;
                    if (!(d2 < r2)) continue;
                    emitMirrored(x, y, dx, dy, warp(t, strength, d2));
                }
            }
        }
    }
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

// Reads the tile grid words; counts outside 1..width and 1..height would leave tiles of zero
// size (an endless walk) or divide by zero, so they are clamped into that range.
void ReadGrid(const Generator& g, const OpArgs& args, std::int32_t& columns, std::int32_t& rows) {
    columns = std::clamp(args.Word(3), 1, std::max(g.canvas.Width, 1));
    rows = std::clamp(args.Word(4), 1, std::max(g.canvas.Height, 1));
}

}  // namespace

void SampleBilinearAt(Generator& g, float sx, float sy, std::int32_t x, std::int32_t y) {
    Bilinear(g.canvas, sx, sy, x, y);
}

// TwirlTiles (6)
//   word 2  strength S: twirl angle in steps of pi/120 radians (any value)
//   word 3  tile columns, 1..width
//   word 4  tile rows, 1..height
//   word 5  seed for GenSeed (low 16 bits)
//   word 6  fixed flag: non-zero = angle -S in every tile, 0 = random angle per tile
// Each tile's ellipse turns by (1 - d/R)^2 * angle at distance d from its centre.
void TwirlTiles(Generator& g, const OpArgs& args) {
    const std::int32_t strength = args.Word(2);
    std::int32_t columns, rows;
    ReadGrid(g, args, columns, rows);
    const std::int32_t seed = args.Word(5);
    const bool fixed = args.Word(6) != 0;

    auto chooseAngle = [&]() -> float {
        std::int64_t a = -std::int64_t(strength);  // 64 bits: -S and s + S - 60 stay exact
        if (!fixed) {
            const RandomStrength rs = DrawStrength(g, strength);
            a = rs.negate ? -rs.value : rs.value;
        }
        return float(double(a) * math::kPi / 120.0);
    };
    struct Turn {
        double cs, sn;
    };
    auto warp = [](const TileShape& t, float angle, double d2) {
        const double k = 1.0 - math::Sqrt(d2) / t.r;
        const double theta = k * k * angle;
        return Turn{math::Cos(theta), math::Sin(theta)};
    };
    auto place = [](const TileShape& t, const Turn& w, double dx, double dy, float& sx, float& sy) {
        sx = float(t.cx + Unscale(dx * w.cs - dy * w.sn, t.ex));
        sy = float(t.cy + Unscale(dy * w.cs + dx * w.sn, t.ey));
    };
    TileWalk<float>(g, columns, rows, seed, chooseAngle, warp, place);
}

// BulgeTiles (45)
//   word 2  strength S: exponent in 1/360, -300..300
//   word 3  tile columns, 1..width
//   word 4  tile rows, 1..height
//   word 5  seed for GenSeed (low 16 bits)
//   word 6  fixed flag: non-zero = exponent S/360 in every tile, 0 = random exponent per tile
// Samples at f * d from the centre, f = sin(1.57 d/R)^e: e > 0 magnifies the middle.
void BulgeTiles(Generator& g, const OpArgs& args) {
    // Clamped to -300..300: an exponent below -1 would fling samples far outside the tile.
    const std::int32_t strength = std::clamp(args.Word(2), -300, 300);
    std::int32_t columns, rows;
    ReadGrid(g, args, columns, rows);
    const std::int32_t seed = args.Word(5);
    const bool fixed = args.Word(6) != 0;

    const double perStep = double(1.0f / 360.0f);
    auto chooseExponent = [&]() -> float {
        if (fixed) return float(strength * perStep);
        const RandomStrength rs = DrawStrength(g, strength);
        const float e = float(double(rs.value) * perStep);
        return rs.negate ? -e : e;
    };
    auto warp = [](const TileShape& t, float e, double d2) {
        // The centre samples itself: f = 0 there (0 to a negative power has no value).
        return d2 == 0.0 ? 0.0 : math::Pow(math::Sin(1.57 * math::Sqrt(d2) / t.r), e);
    };
    auto place = [](const TileShape& t, double f, double dx, double dy, float& sx, float& sy) {
        sx = float(t.cx + Unscale(f * dx, t.ex));
        sy = float(t.cy + Unscale(f * dy, t.ey));
    };
    TileWalk<float>(g, columns, rows, seed, chooseExponent, warp, place);
}

}  // namespace orvane::gen
