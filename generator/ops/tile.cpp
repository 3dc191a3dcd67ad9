// Tiling and mirroring: ShrinkTile and QuadMirror move whole four-byte pixels (alpha included)
// of the ImageBuffer through a copy in the LayerBuffer. Neither reads WrapEdges.
#include <algorithm>
#include <cstring>

#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// A step word plus one, reduced into 0..side-1. Within 1..side this is the step itself (side
// becomes 0: the same first pixel every time); other steps keep the result (i * step) mod side.
std::int32_t StepModulo(std::int32_t word, std::int32_t side) {
    const std::int64_t step = std::int64_t(word) + 1;
    const std::int64_t r = step % side;
    return std::int32_t(r < 0 ? r + side : r);
}

}  // namespace

// ShrinkTile (17): image pixel (x, y) takes the copy's pixel ((x * sx) mod width, (y * sy) mod
// height), with the steps sx = skipColumns + 1 and sy = skipRows + 1.
void ShrinkTile(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ShrinkTile>(args);
    Canvas& cv = g.canvas;
    // Steps outside 1..side are taken modulo the side, so one subtraction always suffices.
    const std::int32_t sx = StepModulo(w.skipColumns, cv.Width);
    const std::int32_t sy = StepModulo(w.skipRows, cv.Height);

    std::memcpy(cv.LayerBuffer.get(), cv.ImageBuffer.get(), std::size_t(cv.ByteCount));
    const std::uint8_t* layer = cv.LayerBuffer.get();
    std::int32_t r = 0;
    for (std::int32_t y = 0; y < cv.Height; ++y) {
        if (r >= cv.Height) r -= cv.Height;
        const std::uint8_t* src = layer + cv.RowOffsets[std::size_t(r)];
        std::uint8_t* dst = cv.ImageBuffer.get() + cv.RowOffsets[std::size_t(y)];
        std::int32_t c = 0;
        for (std::int32_t x = 0; x < cv.Width; ++x) {
            if (c >= cv.Width) c -= cv.Width;
            std::memcpy(dst + 4 * x, src + 4 * c, 4);
            c += sx;
        }
        r += sy;
    }
}

// QuadMirror (18): the hw x hh block at (blockColumn + 1, blockRow + 1), hw = (width + 1) / 2 and
// hh = (height + 1) / 2, is packed into the layer (rows back to back) and written to the top-left
// quadrant and mirrored into the other three.
void QuadMirror(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::QuadMirror>(args);
    Canvas& cv = g.canvas;
    const std::int32_t hw = (cv.Width + 1) / 2;
    const std::int32_t hh = (cv.Height + 1) / 2;
    // A block that would leave the image is moved back inside it (its origin clamped).
    const auto left = std::int32_t(std::clamp<std::int64_t>(std::int64_t(w.blockColumn) + 1, 0, cv.Width - hw));
    const auto top = std::int32_t(std::clamp<std::int64_t>(std::int64_t(w.blockRow) + 1, 0, cv.Height - hh));

    std::uint8_t* image = cv.ImageBuffer.get();
    std::uint8_t* block = cv.LayerBuffer.get();
    const std::size_t blockStride = 4 * std::size_t(hw);
    for (std::int32_t j = 0; j < hh; ++j)
        std::memcpy(block + std::size_t(j) * blockStride, image + cv.RowOffsets[std::size_t(top + j)] + 4 * left,
                    blockStride);

    for (std::int32_t j = 0; j < hh; ++j) {
        const std::uint8_t* src = block + std::size_t(j) * blockStride;
        std::uint8_t* upper = image + cv.RowOffsets[std::size_t(j)];
        std::uint8_t* lower = image + cv.RowOffsets[std::size_t(cv.Height - 1 - j)];
        for (std::int32_t i = 0; i < hw; ++i) {
            const std::size_t near = 4 * std::size_t(i);
            const std::size_t far = 4 * std::size_t(cv.Width - 1 - i);
            std::memcpy(upper + near, src + near, 4);
            std::memcpy(upper + far, src + near, 4);
            std::memcpy(lower + near, src + near, 4);
            std::memcpy(lower + far, src + near, 4);
        }
    }
}

Work ShrinkTileWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }
Work QuadMirrorWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }

}  // namespace orvane::gen
