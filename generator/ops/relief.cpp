// Relief shading: ExtrudeBars raises every pixel as a vertical bar as tall as its brightness;
// BumpLight darkens the image by a light falling on a luma height field built in the LayerBuffer.
// Both write the colour bytes of the ImageBuffer directly; alpha is never written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {

// ExtrudeBars (22): bar height = channel sum / divisor, the sum of the pixel itself or, fromStore,
// of the StoreBuffer pixel at the same place. Rows run on 768 / divisor rows below the bottom edge,
// repeating the top rows, so that bars continue across the bottom edge; only the parts that rise
// into the image are painted.
//
// Painted in row order, a bar covers what the bars of the rows above it left. The same picture
// comes out of visiting the feet from the last row up and painting only what no lower foot has
// covered yet: in each column everything from the highest row covered so far (Cover[x]) down to
// the current foot is already final, so each image pixel is written once instead of once per bar.
void ExtrudeBars(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ExtrudeBars>(args);
    Canvas& cv = g.canvas;
    // A divisor below 1 is clamped to 1 (0 would divide by zero).
    const std::int32_t divisor = std::max(w.divisor, 1);
    const bool fromStore = w.fromStore != 0;

    std::memcpy(cv.LayerBuffer.get(), cv.ImageBuffer.get(), std::size_t(cv.ByteCount));
    const std::uint8_t* layer = cv.LayerBuffer.get();
    const std::uint8_t* store = cv.StoreBuffer.get();
    std::uint8_t* image = cv.ImageBuffer.get();
    const std::size_t stride = std::size_t(cv.Stride);
    const std::int64_t height = cv.Height;
    const std::int64_t rows = height + 768 / divisor;

    // Cover[x]: the highest image row of column x that a foot below has painted (Height: none).
    std::vector<std::int64_t> cover(std::size_t(cv.Width), height);
    for (std::int64_t y = rows - 1; y >= 0; --y) {
        const std::int64_t yy = y % height;
        const std::uint8_t* src = layer + cv.RowOffsets[std::size_t(yy)];
        const std::uint8_t* heightSrc = fromStore ? store + cv.RowOffsets[std::size_t(yy)] : src;
        for (std::int32_t x = 0; x < cv.Width; ++x) {
            std::int64_t& top = cover[std::size_t(x)];
            if (top == 0) continue;  // the whole column is final
            const std::uint8_t* px = src + 4 * x;
            const std::int32_t hp = 4 * x;
            const std::int64_t h = (heightSrc[hp] + heightSrc[hp + 1] + heightSrc[hp + 2]) / divisor;
            if (h == 0) {
                // A flat pixel turns its own foot black, where that lies inside the image.
                if (y < top) {
                    std::uint8_t* foot = image + std::size_t(y) * stride + 4 * std::size_t(x);
                    foot[0] = foot[1] = foot[2] = 0;
                    top = y;
                }
                continue;
            }
            // Bar pixel i lies i rows above the foot; paint those in the image and not yet covered.
            const std::int64_t from = std::max<std::int64_t>(0, y - top + 1);
            const std::int64_t to = std::min(h - 1, y);
            if (from > to) continue;
            const std::uint32_t db = (std::uint32_t(px[0]) << 16) / std::uint32_t(h);
            const std::uint32_t dg = (std::uint32_t(px[1]) << 16) / std::uint32_t(h);
            const std::uint32_t dr = (std::uint32_t(px[2]) << 16) / std::uint32_t(h);
            std::uint8_t* p = image + std::size_t(y - from) * stride + 4 * std::size_t(x);
            for (std::int64_t i = from; i <= to; ++i, p -= stride) {
                const auto k = std::uint32_t(i);
                p[0] = std::uint8_t((k * db) >> 16);
                p[1] = std::uint8_t((k * dg) >> 16);
                p[2] = std::uint8_t((k * dr) >> 16);
            }
            top = y - to;
        }
    }
}

namespace {

// The light of one BumpLight run, in the integers the shading formula uses.
struct Light {
    std::int32_t Lx, Ly, Lz;  // light vector, each |L| <= 255
    std::int32_t Nz;          // the normal's vertical component, 1..1530
};

// The shade of a pixel with gradient (gx, gy), exactly as the formula reads: Lz when flat, else
// trunc(dot / sqrt(gx^2 + gy^2 + Nz^2)) in double precision with dot = gx*Lx + gy*Ly + Nz*Lz,
// and 0 for dot < 0.
inline std::int32_t ExactShade(std::int32_t gx, std::int32_t gy, const Light& L) {
    if (gx == 0 && gy == 0) return L.Lz;
    const std::int32_t dot = gx * L.Lx + gy * L.Ly + L.Nz * L.Lz;
    if (dot < 0) return 0;
    return std::int32_t(dot / math::Sqrt(double(gx * gx + gy * gy + L.Nz * L.Nz)));
}

// Marks a pixel whose shade the estimate cannot settle.
constexpr std::int32_t kUnsettled = -1;

// ExactShade without a square root or a division, or kUnsettled. The quotient's true value E is
// below 256, and the formula's double result lies within 1e-13 of it. The estimate a = dot / sqrt q
// takes a float reciprocal square root refined by two Newton steps: relative error below 5e-6 for
// every q the gradients can give (checked for all q up to 4e6), so |a - E| < 1.3e-3. Where a lies
// more than 1/256 from every integer, E and the formula's result truncate to the same integer as a;
// elsewhere ExactShade decides. Every step is plain float arithmetic on exact integers below 2^24,
// so the compiler vectorises a row of these.
inline std::int32_t EstimateShade(std::int32_t gx, std::int32_t gy, const Light& L) {
    const float fx = float(gx), fy = float(gy);
    const float dot = fx * float(L.Lx) + fy * float(L.Ly) + float(L.Nz * L.Lz);
    const float q = fx * fx + fy * fy + float(L.Nz * L.Nz);  // >= 1
    std::uint32_t bits;
    std::memcpy(&bits, &q, 4);
    bits = 0x5F3759DFu - (bits >> 1);
    float r;
    std::memcpy(&r, &bits, 4);
    r = r * (1.5f - 0.5f * q * r * r);
    r = r * (1.5f - 0.5f * q * r * r);
    const float a = dot * r;
    const std::int32_t s = std::int32_t(a);
    const float frac = a - float(s);
    const std::int32_t settled = frac < 1.0f / 256 || frac > 1.0f - 1.0f / 256 ? kUnsettled : s;
    return (gx | gy) == 0 ? L.Lz : dot < 0.0f ? 0 : settled;
}

// The shades of one row of gradients, sixteen pixels at a time: a flat block takes Lz at once;
// otherwise the estimate for all sixteen, then the exact formula where it is unsettled. The
// block is worked in a local array so that the compiler can vectorise it without alias checks.
// The last pixels of a row that do not fill a block take the exact formula.
void ShadeRow(const std::int32_t* gx, const std::int32_t* gy, std::int32_t* shade, std::int32_t count, const Light& L) {
    constexpr std::int32_t kBlock = 16;
    std::int32_t x0 = 0;
    for (; x0 + kBlock <= count; x0 += kBlock) {
        std::int32_t bx[kBlock], by[kBlock], block[kBlock];
        std::memcpy(bx, gx + x0, sizeof bx);
        std::memcpy(by, gy + x0, sizeof by);
        std::int32_t slope = 0;
        for (std::int32_t k = 0; k < kBlock; ++k) slope |= bx[k] | by[k];
        if (slope == 0) {
            for (std::int32_t k = 0; k < kBlock; ++k) shade[x0 + k] = L.Lz;
            continue;
        }
        std::int32_t unsettled = 0;
        for (std::int32_t k = 0; k < kBlock; ++k) block[k] = EstimateShade(bx[k], by[k], L);
        for (std::int32_t k = 0; k < kBlock; ++k) unsettled |= block[k];
        if (unsettled < 0)  // kUnsettled is the only negative shade
            for (std::int32_t k = 0; k < kBlock; ++k)
                if (block[k] == kUnsettled) block[k] = ExactShade(bx[k], by[k], L);
        std::memcpy(shade + x0, block, sizeof block);
    }
    for (; x0 < count; ++x0) shade[x0] = ExactShade(gx[x0], gy[x0], L);
}

// LumaBlue[b] + LumaGreen[g] + LumaRed[r] of a pixel, computed instead of looked up so that a
// row of them vectorises: the factors 0.122, 0.632 and 0.246 are 61/500, 79/125 and 123/500, and
// floor(i * 0.122) = 61 * i / 500 (likewise the others) for every byte i; a test holds this
// against the tables.
inline std::uint8_t LumaOfPixel(const std::uint8_t* p) {
    return std::uint8_t(61 * p[0] / 500 + 79 * p[1] / 125 + 123 * p[2] / 500);
}

}  // namespace

Work ExtrudeBarsWork(const OpArgs& args, const WorkCanvas& c) {
    // Every row, and 768 / divisor more below the edge, visits each column once; every image
    // pixel is painted at most once.
    const Work rows = Work(c.height) + 768 / Work(std::max(Words<Op::ExtrudeBars>(args).divisor, 1));
    return WorkMul(rows, 12 * Work(c.width)) + c.PerPixel(16);
}

// BumpLight (23): a light from the azimuth and the elevation (degrees) falls on the height field
// of the image's (or, fromStore, the store's) luma, whose normal has the vertical component
// Nz = 1530 / flatness; the gradient's taps lie `tap` pixels apart.
// HeightField F in the LayerBuffer, row stride S = width + 2: the luma of pixel (x, y) at
// F[(y + 1) * S + x], the row's left border just before it and its right border just after its
// last pixel; T + 2 extra rows follow the image rows (T the tap distance). F[0..S-2] are never
// touched.
void BumpLight(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BumpLight>(args);
    Canvas& cv = g.canvas;
    // A flatness outside 1..1530 is clamped to it: 0 would divide by zero, and the shading
    // relies on a normal with a vertical component Nz of at least 1.
    const std::int32_t flatness = std::clamp(w.flatness, 1, 1530);
    const std::int32_t azimuth = w.azimuth;
    // An elevation outside 0..180 is clamped to it (below the horizon Lz would be negative).
    const std::int32_t elevation = std::clamp(w.elevation, 0, 180);
    const bool fromStore = w.fromStore != 0;
    // A tap distance outside 0..height-2 is clamped to it: the field then fits the LayerBuffer
    // and the wrapped extra-row copy never overlaps its source.
    const std::int32_t taps = std::clamp(w.tap, 0, std::max(cv.Height - 2, 0));
    const bool wrap = cv.WrapEdges == 1;

    const std::int32_t width = cv.Width;
    const std::int32_t height = cv.Height;
    const std::size_t S = std::size_t(width) + 2;
    const std::size_t T = std::size_t(taps);
    std::uint8_t* F = cv.LayerBuffer.get();

    // Image rows of the height field, with their borders.
    const std::uint8_t* src = fromStore ? cv.StoreBuffer.get() : cv.ImageBuffer.get();
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* p = src + cv.RowOffsets[std::size_t(y)];
        std::uint8_t* row = F + (std::size_t(y) + 1) * S;
        for (std::int32_t x = 0; x < width; ++x) row[x] = LumaOfPixel(p + 4 * x);
        row[-1] = wrap ? row[width - 1] : row[0];
        row[width] = wrap ? row[0] : row[width - 1];
    }
    // Extra rows: the top rows again when wrapping, else the last row repeated.
    if (wrap) {
        std::memmove(F + (std::size_t(height) + 1) * S - 1, F + S - 1, (T + 2) * S);
    } else {
        for (std::size_t k = 0; k < T + 2; ++k)
            std::memcpy(F + (std::size_t(height) + 1 + k) * S - 1, F + std::size_t(height) * S - 1, S);
    }

    // Light vector.
    const double az = azimuth * 0.017453292519943295;
    const double el = elevation * 0.017453292519943295;
    const auto Lx = std::int32_t(math::Cos(az) * math::Cos(el) * 255.9);
    const auto Ly = std::int32_t(math::Sin(az) * math::Cos(el) * 255.9);
    const auto Lz = std::int32_t(math::Sin(double(float(el))) * 255.9);
    const std::int32_t Nz = 1530 / flatness;

    // Row by row: the gradients of the whole row, then the shades, then the image bytes; each
    // sweep is plain arithmetic over arrays that the compiler can widen into vector code.
    const std::size_t down = (T + 1) * S;
    const Light light{Lx, Ly, Lz, Nz};
    std::vector<std::int32_t> scratch(3 * std::size_t(width));
    std::int32_t* gxRow = scratch.data();
    std::int32_t* gyRow = gxRow + width;
    std::int32_t* shadeRow = gyRow + width;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* c = F + (std::size_t(y) + 1) * S;  // the cell of pixel (0, y)
        const std::uint8_t* near = c - 1;
        const std::uint8_t* far = c + T;
        const std::uint8_t* below = c + down;
        for (std::int32_t x = 0; x < width; ++x)
            gxRow[x] = near[x] + near[x + S] + near[x + 2 * S] - far[x] - far[x + S] - far[x + 2 * S];
        for (std::int32_t x = 0; x < width; ++x)
            gyRow[x] = below[x - 1] + below[x] + below[x + 1] - c[x - 1] - c[x] - c[x + 1];
        ShadeRow(gxRow, gyRow, shadeRow, width, light);
        std::uint8_t* out = cv.ImageBuffer.get() + cv.RowOffsets[std::size_t(y)];
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t shade = shadeRow[x];
            out[4 * x + 0] = std::uint8_t((out[4 * x + 0] * shade) >> 8);
            out[4 * x + 1] = std::uint8_t((out[4 * x + 1] * shade) >> 8);
            out[4 * x + 2] = std::uint8_t((out[4 * x + 2] * shade) >> 8);
        }
    }
}

// The height field, two gradients, a shade (settled exactly where an estimate is unsure) and
// the image bytes of every pixel.
Work BumpLightWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(8); }

}  // namespace orvane::gen
