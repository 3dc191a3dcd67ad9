// Reference bilinear sampling and the operators that resample the image through it: the tile
// twirl and bulge (every pixel of a tile in row order) and the three displacement warps (every
// position computed from its formula, no tables).
#include <algorithm>
#include <cstring>

#include "generator/gen_math.h"
#include "tests/reference/reference.h"

namespace orvane::gen::ref {
namespace {

// Pi in double, used for the angle steps and the warp formulas.
constexpr double kPi = 3.141592653589793;

void CopyImageToLayer(Generator& g) {
    std::memcpy(g.canvas.LayerBuffer.get(), g.canvas.ImageBuffer.get(), std::size_t(g.canvas.ByteCount));
}

std::uint8_t* ImagePixel(Generator& g, int x, int y) {
    return g.canvas.ImageBuffer.get() + g.canvas.RowOffsets[std::size_t(y)] + 4 * x;
}

// The tile walk of TwirlTiles and BulgeTiles. strength() is called once per tile (also for an
// empty one); source(tile, strength, dx, dy, d2, sx, sy) gives the sample point of a pixel inside.
struct Tile {
    // (cx, cy) is the tile centre. ex and ey stretch the shorter axis to match the longer one, so
    // that the tile becomes a circle of radius r.
    float cx, cy, ex, ey, r;
};
template <typename Strength, typename Source>
void TileWalk(Generator& g, const OpArgs& args, Strength strength, Source source) {
    Canvas& c = g.canvas;
    // The tile size is the canvas size divided by the count, truncated. The loops run while the
    // tile start is inside the canvas, so a leftover strip at the far edge is also visited.
    const int columns = args.Word(3), rows = args.Word(4);
    CopyImageToLayer(g);
    const int tw = c.Width / columns, th = c.Height / rows;
    GenSeed(g, args.Word(5));
    for (int j = 0; j * th < c.Height; ++j)
        for (int i = 0; i * tw < c.Width; ++i) {
            // Four pixels along the canvas border are excluded. For Width 100 and 3 columns, tw is
            // 33, and tile i = 3 gets x0 = 103 and x1 = 96, so it is empty.
            const int x0 = 4 + i * tw, x1 = std::min((i + 1) * tw, c.Width - 4);
            const int y0 = 4 + j * th, y1 = std::min((j + 1) * th, c.Height - 4);
            // strength() runs before the empty-tile test, so empty tiles still consume their
            // random draws.
            const float s = strength();
            if (x0 >= x1 || y0 >= y1) continue;
            Tile t;
            // The centre is the midpoint of the first and last pixel, x0 and x1 - 1.
            t.cx = float((x0 + x1 - 1) * 0.5);
            t.cy = float((y0 + y1 - 1) * 0.5);
            const float hw = float((x1 - x0) * 0.5), hh = float((y1 - y0) * 0.5);
            // For hw 10 and hh 20, this gives ex = 2, ey = 1 and r = 20.
            t.ex = hw < hh ? float(double(hh) / hw) : 1.0f;
            t.ey = hw > hh ? float(double(hw) / hh) : 1.0f;
            t.r = std::max(hw, hh);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const double dx = (x - double(t.cx)) * t.ex, dy = (y - double(t.cy)) * t.ey;
                    const double d2 = dx * dx + dy * dy;
                    // Only pixels strictly inside the circle are resampled. The rest of the tile
                    // keeps its image pixels.
                    if (!(d2 < double(t.r) * t.r)) continue;
                    float sx, sy;
                    source(t, s, dx, dy, d2, sx, sy);
                    SampleBilinear(g, sx, sy, true, ImagePixel(g, x, y));
                }
        }
}

// Calls sample(x, y, sx, sy) for every pixel in row order, then leaves SampleCursor at the end.
template <typename Position>
void WarpWalk(Generator& g, bool wrapped, Position position) {
    CopyImageToLayer(g);
    // SampleCursor is the output byte offset. It starts at 0 and advances four bytes per pixel.
    g.SampleCursor = 0;
    for (int y = 0; y < g.canvas.Height; ++y)
        for (int x = 0; x < g.canvas.Width; ++x) {
            double sx, sy;
            position(x, y, sx, sy);
            SampleBilinear(g, float(sx), float(sy), wrapped, g.canvas.ImageBuffer.get() + g.SampleCursor);
            g.SampleCursor += 4;
        }
}

}  // namespace

void SampleBilinear(Generator& g, float fsx, float fsy, bool wrapped, std::uint8_t* out) {
    const Canvas& c = g.canvas;
    const double sx = fsx, sy = fsy;
    // int() truncates toward zero. A position of -0.5 therefore gives ix = 0 and fx = -0.5, which
    // is why positions must lie above -1.
    int ix = int(sx), iy = int(sy);
    const double fx = sx - ix, fy = sy - iy;
    if (wrapped) {
        while (ix >= c.Width) ix -= c.Width;
        while (iy >= c.Height) iy -= c.Height;
    } else {
        if (ix >= c.Width) ix = c.Width - 1;
        if (iy >= c.Height) iy = c.Height - 1;
    }
    // The last column or row is paired with itself instead of stepping off the canvas.
    const int ix1 = ix + 1 == c.Width ? ix : ix + 1;
    const int iy1 = iy + 1 == c.Height ? iy : iy + 1;
    auto L = [&](int i, int j, int ch) { return double(c.LayerBuffer.get()[c.RowOffsets[std::size_t(j)] + 4 * i + ch]); };
    for (int ch = 0; ch < 3; ++ch) {
        // Each column is interpolated vertically first, then the two results horizontally. For
        // example, values 0 and 100 with fy = 0.25 give 25. The final result is truncated.
        const double left = L(ix, iy, ch) + fy * (L(ix, iy1, ch) - L(ix, iy, ch));
        const double right = L(ix1, iy, ch) + fy * (L(ix1, iy1, ch) - L(ix1, iy, ch));
        out[ch] = std::uint8_t(int(left + fx * (right - left)));
    }
}

// Words: 2 strength S (steps of pi/120), 3 columns, 4 rows, 5 seed, 6 fixed flag.
void TwirlTiles(Generator& g, const OpArgs& args) {
    const int S = args.Word(2);
    const bool fixed = args.Word(6) != 0;
    auto angle = [&]() {
        // With the fixed flag set, every tile turns by -S steps.
        long long a = -static_cast<long long>(S);
        if (!fixed) {
            const int r = GenRandom(g, 90), s = GenRandom(g, 120);
            // With S = 10 and s = 70, a draw r ≤ 45 gives 20 steps and any other r gives -20. One
            // step is pi/120.
            a = r <= 45 ? s + S - 60 : 60 - S - s;
        }
        return float(double(a) * kPi / 120.0);
    };
    auto source = [](const Tile& t, float a, double dx, double dy, double d2, float& sx, float& sy) {
        // k is 1 at the centre and 0 at the circle's edge. Weighting the angle by k squared turns
        // the centre most and leaves the edge still.
        const double k = 1.0 - math::Sqrt(d2) / t.r;
        const double theta = k * k * a;
        const double cs = math::Cos(theta), sn = math::Sin(theta);
        // The offsets are rotated, then divided by the stretch factors to return to tile
        // coordinates.
        sx = float(t.cx + (dx * cs - dy * sn) / t.ex);
        sy = float(t.cy + (dy * cs + dx * sn) / t.ey);
    };
    TileWalk(g, args, angle, source);
}

// Words as TwirlTiles; the strength is an exponent in 1/360.
void BulgeTiles(Generator& g, const OpArgs& args) {
    const int S = args.Word(2);
    const bool fixed = args.Word(6) != 0;
    // The float 1/360 is widened to double, so its rounding carries into every exponent.
    const double perStep = double(1.0f / 360.0f);
    auto exponent = [&]() {
        if (fixed) return float(S * perStep);
        const int r = GenRandom(g, 90), s = GenRandom(g, 120);
        const float e = float((s + S - 60) * perStep);
        return r > 45 ? -e : e;
    };
    auto source = [](const Tile& t, float e, double dx, double dy, double d2, float& sx, float& sy) {
        // The centre samples itself.
        const double f = d2 == 0.0 ? 0.0 : math::Pow(math::Sin(1.57 * math::Sqrt(d2) / t.r), e);
        sx = float(t.cx + f * dx / t.ex);
        sy = float(t.cy + f * dy / t.ey);
    };
    TileWalk(g, args, exponent, source);
}

// Words: 2, 3 amplitudes, 4, 5 periods, 6, 7 phases, 8 sampler.
void SineWarp(Generator& g, const OpArgs& args) {
    const int w2 = args.Word(2), w3 = args.Word(3), w4 = args.Word(4), w5 = args.Word(5);
    const int w6 = args.Word(6), w7 = args.Word(7);
    const double width = g.canvas.Width, height = g.canvas.Height;
    WarpWalk(g, args.Word(8) == 1, [&](int x, int y, double& sx, double& sy) {
        // The term height / (2 * w5) makes w5 full sine cycles over the height. Adding w2, and w3
        // below, keeps the result at or above x for non-negative amplitudes.
        sx = math::Sin(((y + w7) * kPi) / (height / (2.0 * w5))) * w2 + (x + w2);
        sy = math::Cos(((x + w6) * kPi) / (width / (2.0 * w4))) * w3 + (y + w3);
    });
    // After the walk, the cursor is set to ByteCount.
    g.SampleCursor = g.canvas.ByteCount;
}

// Words: 2, 3 amplitudes, 4, 5 divisor controls (not 129), 6 sampler.
void LumaWarp(Generator& g, const OpArgs& args) {
    const int w2 = args.Word(2), w3 = args.Word(3), w4 = args.Word(4), w5 = args.Word(5);
    WarpWalk(g, args.Word(6) == 1, [&](int x, int y, double& sx, double& sy) {
        const std::uint8_t* s = g.canvas.StoreBuffer.get() + g.canvas.RowOffsets[std::size_t(y)] + 4 * x;
        // The pixel's luma comes from the three tables applied to the store buffer, and it sets
        // the warp phase.
        const double t = (g.LumaBlue[s[0]] + g.LumaGreen[s[1]] + g.LumaRed[s[2]]) * kPi;
        // The divisors are 129 - w4 and 129 - w5, so those words must not be 129.
        sx = math::Sin(t / (129 - w4)) * w2 + (x + w2);
        sy = math::Cos(t / (129 - w5)) * w3 + (y + w3);
    });
    g.SampleCursor = g.canvas.ByteCount;
}

// Words: 2 amplitude, 3 radial frequency, 4 sampler, 5 phase in degrees.
void RippleWarp(Generator& g, const OpArgs& args) {
    const int w2 = args.Word(2), w3 = args.Word(3), w5 = args.Word(5);
    // s is a fixed integer shift. For example, w2 = 40 gives s = 2.
    const int cx = g.canvas.Width / 2, cy = g.canvas.Height / 2, s = w2 / 16;
    WarpWalk(g, args.Word(4) == 1, [&](int x, int y, double& sx, double& sy) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // 0.00390625 is 1/256 and 0.03125 is 1/32, so the ripple amplitude is w2 / 32. For
        // example, w2 = 64 gives amplitude 2.
        const double v =
            math::Sin(math::Sqrt(double(d2)) * (w3 * 0.00390625) + w5 * 0.01745329238474369) * w2 * 0.03125;
        // The same v is added to both axes, so each pixel's displacement runs along the diagonal.
        sx = (x + s) + v;
        sy = (y + s) + v;
    });
    g.SampleCursor = g.canvas.ByteCount;
}

}  // namespace orvane::gen::ref
