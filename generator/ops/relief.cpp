// Relief shading: ExtrudeBars raises every pixel as a vertical bar as tall as its brightness;
// BumpLight darkens the image by a light falling on a luma height field built in the LayerBuffer.
// Both write the colour bytes of the ImageBuffer directly; alpha is never written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {

// ExtrudeBars (22) record:
//   word 2  height divisor: bar height = channel sum / word 2, >= 1
//   word 3  height source: 0 the pixel itself, non-zero the StoreBuffer pixel at the same place
// Rows run on 768 / word 2 rows below the bottom edge, repeating the top rows, so that bars
// continue across the bottom edge; only the parts that rise into the image are painted.
//
// Painted in row order, a bar covers what the bars of the rows above it left. The same picture
// comes out of visiting the feet from the last row up and painting only what no lower foot has
// covered yet: in each column everything from the highest row covered so far (Cover[x]) down to
// the current foot is already final, so each image pixel is written once instead of once per bar.
void ExtrudeBars(Generator& g, const OpArgs& args) {
    Canvas& cv = g.canvas;
    // A divisor below 1 is clamped to 1 (0 would divide by zero).
    const std::int32_t divisor = std::max(args.Word(2), 1);
    const bool fromStore = args.Word(3) != 0;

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

// BumpLight (23) record:
//   word 2  flatness: the normal's vertical component Nz = 1530 / word 2, 1..1530
//   word 3  light azimuth, degrees (any)
//   word 4  light elevation, degrees, 0..180
//   word 5  height source: 0 the ImageBuffer, non-zero the StoreBuffer
//   word 6  tap distance T of the gradient, 0..height - 2
// HeightField F in the LayerBuffer, row stride S = width + 2: the luma of pixel (x, y) at
// F[(y + 1) * S + x], the row's left border just before it and its right border just after its
// last pixel; T + 2 extra rows follow the image rows. F[0..S-2] are never touched.
void BumpLight(Generator& g, const OpArgs& args) {
    Canvas& cv = g.canvas;
    // A flatness below 1 is clamped to 1 (0 would divide by zero).
    const std::int32_t flatness = std::max(args.Word(2), 1);
    const std::int32_t azimuth = args.Word(3);
    // An elevation outside 0..180 is clamped to it (below the horizon Lz would be negative).
    const std::int32_t elevation = std::clamp(args.Word(4), 0, 180);
    const bool fromStore = args.Word(5) != 0;
    // A tap distance outside 0..height-2 is clamped to it: the field then fits the LayerBuffer
    // and the wrapped extra-row copy never overlaps its source.
    const std::int32_t taps = std::clamp(args.Word(6), 0, std::max(cv.Height - 2, 0));
    const bool wrap = cv.WrapEdges == 1;

    const std::int32_t w = cv.Width;
    const std::int32_t h = cv.Height;
    const std::size_t S = std::size_t(w) + 2;
    const std::size_t T = std::size_t(taps);
    std::uint8_t* F = cv.LayerBuffer.get();

    // Image rows of the height field, with their borders.
    const std::uint8_t* src = fromStore ? cv.StoreBuffer.get() : cv.ImageBuffer.get();
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* p = src + cv.RowOffsets[std::size_t(y)];
        std::uint8_t* row = F + (std::size_t(y) + 1) * S;
        for (std::int32_t x = 0; x < w; ++x, p += 4)
            row[x] = std::uint8_t(g.LumaBlue[p[0]] + g.LumaGreen[p[1]] + g.LumaRed[p[2]]);
        row[-1] = wrap ? row[w - 1] : row[0];
        row[w] = wrap ? row[0] : row[w - 1];
    }
    // Extra rows: the top rows again when wrapping, else the last row repeated.
    if (wrap) {
        std::memmove(F + (std::size_t(h) + 1) * S - 1, F + S - 1, (T + 2) * S);
    } else {
        for (std::size_t k = 0; k < T + 2; ++k)
            std::memcpy(F + (std::size_t(h) + 1 + k) * S - 1, F + std::size_t(h) * S - 1, S);
    }

    // Light vector.
    const double az = azimuth * 0.017453292519943295;
    const double el = elevation * 0.017453292519943295;
    const auto Lx = std::int32_t(math::Cos(az) * math::Cos(el) * 255.9);
    const auto Ly = std::int32_t(math::Sin(az) * math::Cos(el) * 255.9);
    const auto Lz = std::int32_t(math::Sin(double(float(el))) * 255.9);
    const std::int32_t Nz = 1530 / flatness;

    const std::size_t down = (T + 1) * S;
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* out = cv.ImageBuffer.get() + cv.RowOffsets[std::size_t(y)];
        for (std::int32_t x = 0; x < w; ++x, out += 4) {
            const std::size_t c = (std::size_t(y) + 1) * S + std::size_t(x);
            const std::int32_t gx = F[c - 1] + F[c - 1 + S] + F[c - 1 + 2 * S] - F[c + T] - F[c + T + S] - F[c + T + 2 * S];
            const std::int32_t gy = F[c - 1 + down] + F[c + down] + F[c + 1 + down] - F[c - 1] - F[c] - F[c + 1];
            std::int32_t shade;
            if (gx == 0 && gy == 0) {
                shade = Lz;
            } else {
                const std::int32_t dot = gx * Lx + gy * Ly + Nz * Lz;
                shade = dot < 0 ? 0 : std::int32_t(dot / math::Sqrt(double(gx * gx + gy * gy + Nz * Nz)));
            }
            out[0] = std::uint8_t((out[0] * shade) >> 8);
            out[1] = std::uint8_t((out[1] * shade) >> 8);
            out[2] = std::uint8_t((out[2] * shade) >> 8);
        }
    }
}

}  // namespace orvane::gen
