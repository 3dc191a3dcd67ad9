// In-place image filters: Soften, ClearImage, GammaCurve, ChannelLevels, and the shared
// SoftenBuffer pass. They rewrite the ImageBuffer byte by byte (alpha included unless said
// otherwise) and touch no other buffer; GammaCurve and ChannelLevels rebuild g.ToneTables.
#include "generator/ops/filter.h"

#include <algorithm>
#include <cstring>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// One in-place pass over every byte of the buffer, rows top to bottom, bytes left to right.
// Each byte is replaced by Combine(byte, avg), avg = floor((left + right + up + down) / 4) of
// the same channel in the neighbouring pixels. Writing in place means the left byte and the row
// above (and, wrapping, the first pixel of the row and row 0) are read with their new values.
// Returns whether any byte changed: a pass that changes nothing would change nothing again.
template <typename Combine>
bool NeighbourPass(const Canvas& c, std::uint8_t* buf, bool wrap, Combine combine) {
    const std::int32_t stride = c.Stride;
    const std::int32_t h = c.Height;
    unsigned changed = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* row = buf + c.RowOffsets[std::size_t(y)];
        // Without wrapping the missing neighbour beyond an edge is the byte itself.
        const std::uint8_t* up =
            y > 0 ? row - stride : (wrap ? buf + c.RowOffsets[std::size_t(h - 1)] : row);
        const std::uint8_t* down = y < h - 1 ? row + stride : (wrap ? buf : row);
        auto apply = [&](std::int32_t i, std::int32_t left, std::int32_t right) {
            const int b = row[i];
            const int avg = (row[left] + row[right] + up[i] + down[i]) >> 2;
            const int v = combine(b, avg);
            changed |= unsigned(v ^ b);
            row[i] = std::uint8_t(v);
        };
        // First pixel, inner pixels, last pixel; on a one-pixel-wide canvas the first pixel is
        // also the last, and both neighbours are the pixel itself.
        const std::int32_t last = stride - 4;
        for (std::int32_t i = 0; i < 4; ++i) apply(i, wrap ? i + last : i, i + 4 <= last ? i + 4 : i);
        // Inner pixels in chunks: the right, upper and lower neighbours are known before the
        // chunk is rewritten (the right one is still old, the rows above and below are settled),
        // so their sums are made in one sweep; the serial part then carries each channel's new
        // left value in a register.
        constexpr std::int32_t kChunk = 512;
        std::uint16_t rest[kChunk];
        for (std::int32_t start = 4; start < last; start += kChunk) {
            const std::int32_t end = std::min(start + kChunk, last);
            for (std::int32_t i = start; i < end; ++i)
                rest[i - start] = std::uint16_t(row[i + 4] + up[i] + down[i]);
            int left[4] = {row[start - 4], row[start - 3], row[start - 2], row[start - 1]};
            for (std::int32_t i = start; i < end; i += 4) {
                for (int k = 0; k < 4; ++k) {
                    const int b = row[i + k];
                    const int v = combine(b, (left[k] + rest[i + k - start]) >> 2);
                    changed |= unsigned(v ^ b);
                    row[i + k] = std::uint8_t(v);
                    left[k] = v;
                }
            }
        }
        if (last > 0)
            for (std::int32_t i = last; i < stride; ++i) apply(i, i - 4, wrap ? i - last : i);
    }
    return changed != 0;
}

// Runs `passes` neighbour passes, stopping early once a pass leaves the buffer as it was.
template <typename Combine>
void RunPasses(Generator& g, std::uint8_t* buf, std::int32_t passes, Combine combine) {
    const Canvas& c = g.canvas;
    if (buf == nullptr || c.Width <= 0 || c.Height <= 0) return;
    const bool wrap = c.WrapEdges == 1;
    for (std::int32_t p = 0; p < passes; ++p)
        if (!NeighbourPass(c, buf, wrap, combine)) break;
}

// Replaces every canvas byte of the image by its entry in `table`.
void MapAllBytes(Generator& g, const std::array<std::uint8_t, 256>& table) {
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (img == nullptr) return;
    for (std::int32_t i = 0; i < g.canvas.ByteCount; ++i) img[i] = table[img[i]];
}

}  // namespace

void SoftenBuffer(Generator& g, std::uint8_t* buffer, std::int32_t passes) {
    RunPasses(g, buffer, passes, [](int b, int avg) { return (b + avg) >> 1; });
}

// Soften (7)
//   word 2  softening passes (SoftenBuffer), >= 0
//   word 3  neighbour-average passes: each byte becomes the mean of its four neighbours, >= 0
void Soften(Generator& g, const OpArgs& args) {
    const std::int32_t softenPasses = args.Word(2);   // negative: no passes
    const std::int32_t averagePasses = args.Word(3);  // negative: no passes
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (softenPasses > 0) SoftenBuffer(g, img, softenPasses);
    if (averagePasses > 0) RunPasses(g, img, averagePasses, [](int, int avg) { return avg; });
}

Work SoftenWork(const OpArgs& args, const WorkCanvas& c) {
    // Passes can stop early once nothing changes, but need not (an averaging pass can flip a
    // pattern for ever): every pass counts.
    return WorkMul(WorkAdd(Times(args.Word(2)), Times(args.Word(3))), c.PerPixel(SoftenPassWork));
}

// ClearImage (8): no words; every image byte, alpha included, becomes 0.
void ClearImage(Generator& g, const OpArgs&) {
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (img != nullptr) std::memset(img, 0, std::size_t(g.canvas.ByteCount));
}

Work ClearImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(1); }

// GammaCurve (9)
//   word 2  power in hundredths, read unsigned (100 = 1.0); any value gives entries in 0..255
// Fills the blue ToneTables curve with 255 * (i / 255)^power and maps all four bytes of every
// pixel through it.
void GammaCurve(Generator& g, const OpArgs& args) {
    const double power = double(args.UWord(2)) * 0.01;
    auto& curve = g.ToneTables[0];
    for (int i = 0; i < 256; ++i) curve[std::size_t(i)] = std::uint8_t(int(255.0 * math::Pow(i / 255.0, power)));
    MapAllBytes(g, curve);
}

Work GammaCurveWork(const OpArgs&, const WorkCanvas& c) { return 256 * 100 + c.PerPixel(4); }

// ChannelLevels (10)
//   word 2  red level in percent (100 = unchanged)
//   word 3  green level in percent
//   word 4  blue level in percent
// Each channel's ToneTables ramp is (j * factor) >> 8 clamped to 0..255, factor = level * 2.56
// truncated; alpha stays.
void ChannelLevels(Generator& g, const OpArgs& args) {
    const std::int32_t levels[3] = {args.Word(4), args.Word(3), args.Word(2)};  // blue, green, red
    for (int c = 0; c < 3; ++c) {
        // 64-bit factor and products: any level word stays exact instead of overflowing.
        const auto factor = std::int64_t(double(levels[c]) * 2.56);
        auto& ramp = g.ToneTables[std::size_t(c)];
        for (std::int64_t j = 0; j < 256; ++j) {
            const std::int64_t product = j * factor;  // a negative one ends at 0 whatever its shift
            ramp[std::size_t(j)] = std::uint8_t(product <= 0 ? 0 : std::min<std::int64_t>(product >> 8, 255));
        }
    }
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (img == nullptr) return;
    const auto& blue = g.ToneTables[0];
    const auto& green = g.ToneTables[1];
    const auto& red = g.ToneTables[2];
    for (std::int32_t i = 0; i < g.canvas.ByteCount; i += 4) {
        img[i] = blue[img[i]];
        img[i + 1] = green[img[i + 1]];
        img[i + 2] = red[img[i + 2]];
    }
}

Work ChannelLevelsWork(const OpArgs&, const WorkCanvas& c) { return 3 * 256 + c.PerPixel(4); }

}  // namespace orvane::gen
