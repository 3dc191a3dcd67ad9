// The brush machinery (stamps, lines, stroke colour, brush operator start and end) and the brush
// stroke operators: BrushRectangles, BrushLines, BrushCircles, BrushCurves.
// Paints only the LayerBuffer (bytes 0..2), then composites it onto the ImageBuffer.
#include "generator/ops/brush.h"

#include <algorithm>
#include <cstdint>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// v brought into 0..size-1 by whole canvas sizes (size > 0).
std::int32_t WrapCoordinate(std::int64_t v, std::int32_t size) {
    std::int64_t r = v % size;
    if (r < 0) r += size;
    return std::int32_t(r);
}

// One mask weight blended into the three colour bytes of a pixel:
// new = floor(old * (255 - w) / 255) + the coloured brush entry.
inline void BlendBrushPixel(const Generator& g, std::uint8_t* p, std::uint32_t w, const std::uint8_t* coloured) {
    const std::uint8_t* scale = &g.ScaleTable[w * 256];
    p[0] = std::uint8_t(scale[p[0]] + coloured[0]);
    p[1] = std::uint8_t(scale[p[1]] + coloured[1]);
    p[2] = std::uint8_t(scale[p[2]] + coloured[2]);
}

inline void WriteBrushColour(const Generator& g, std::uint8_t* p) {
    p[0] = g.BrushColour[0];
    p[1] = g.BrushColour[1];
    p[2] = g.BrushColour[2];
}

// Stamp radius the tables can hold; a BrushSize above kMaxBrushSize stamps as kMaxBrushSize,
// matching the mask that BrushMask builds for it.
std::int32_t StampRadius(const Generator& g) { return std::min(g.BrushSize, kMaxBrushSize); }

bool CanvasReady(const Generator& g) {
    return g.canvas.LayerBuffer && g.canvas.Width > 0 && g.canvas.Height > 0;
}

// The integer line walk shared by both brush lines. Stamps the start point, every
// BrushSpacing-th point and the end point once more; k lives in SpacingCounter. k counts in
// 32-bit wrapping arithmetic so that any BrushSpacing word is defined.
template <typename Stamp>
void WalkBrushLine(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Stamp stamp) {
    const std::int64_t ax = 2 * (std::int64_t(x1) - x0 < 0 ? std::int64_t(x0) - x1 : std::int64_t(x1) - x0);
    const std::int64_t ay = 2 * (std::int64_t(y1) - y0 < 0 ? std::int64_t(y0) - y1 : std::int64_t(y1) - y0);
    const std::int32_t sx = x1 >= x0 ? 1 : -1;
    const std::int32_t sy = y1 >= y0 ? 1 : -1;
    const std::uint32_t spacing = std::uint32_t(g.BrushSpacing);
    std::uint32_t k = spacing - 1u;
    g.SpacingCounter = std::int32_t(k);
    std::int32_t x = x0, y = y0;
    auto count = [&] {
        ++k;
        if (k == spacing) {
            stamp(x, y);
            k = 0;
        }
        g.SpacingCounter = std::int32_t(k);
    };
    if (ax > ay) {
        std::int64_t err = ay - ax / 2;
        for (;;) {
            count();
            if (x == x1) break;
            if (err >= 0) {
                y += sy;
                err -= ax;
            }
            x += sx;
            err += ay;
        }
    } else {
        std::int64_t err = ax - ay / 2;
        for (;;) {
            count();
            if (y == y1) break;
            if (err >= 0) {
                x += sx;
                err -= ay;
            }
            y += sy;
            err += ax;
        }
    }
    stamp(x, y);
}

}  // namespace

void BrushStampWrapped(Generator& g, std::int32_t x, std::int32_t y) {
    if (!CanvasReady(g)) return;
    Canvas& c = g.canvas;
    std::uint8_t* layer = c.LayerBuffer.get();
    if (g.BrushSize <= 1) {
        WriteBrushColour(g, layer + c.RowOffsets[WrapCoordinate(y, c.Height)] + 4 * WrapCoordinate(x, c.Width));
        return;
    }
    const std::int32_t n = StampRadius(g);
    const std::int32_t side = 2 * n;
    // Byte offset of every mask column's target pixel within its row, wrapped once here.
    std::int32_t columns[2 * kMaxBrushSize];
    std::int32_t cx = WrapCoordinate(std::int64_t(x) - n, c.Width);
    for (std::int32_t q = 0; q < side; ++q) {
        columns[q] = 4 * cx;
        if (++cx == c.Width) cx = 0;
    }
    std::int32_t ry = WrapCoordinate(std::int64_t(y) - n, c.Height);
    for (std::int32_t r = 0; r < side; ++r) {
        std::uint8_t* row = layer + c.RowOffsets[ry];
        const std::uint8_t* mask = &g.BrushMask[std::size_t(r) * side];
        const std::uint8_t* coloured = &g.ColouredBrush[std::size_t(r) * side * 4];
        for (std::int32_t q = 0; q < side; ++q) {
            // A zero weight leaves the pixel as it is (ScaleTable row 0 is the identity).
            if (mask[q] != 0) BlendBrushPixel(g, row + columns[q], mask[q], coloured + 4 * q);
        }
        if (++ry == c.Height) ry = 0;
    }
}

void BrushStampClipped(Generator& g, std::int32_t x, std::int32_t y) {
    if (!CanvasReady(g)) return;
    Canvas& c = g.canvas;
    std::uint8_t* layer = c.LayerBuffer.get();
    if (g.BrushSize <= 1) {
        if (x >= 0 && y >= 0 && x < c.Width && y < c.Height) WriteBrushColour(g, layer + c.RowOffsets[y] + 4 * x);
        return;
    }
    const std::int32_t n = StampRadius(g);
    const std::int32_t side = 2 * n;
    // Mask rows and columns whose targets lie on the canvas; the others are skipped, each weight
    // staying tied to its own (r, q).
    const std::int64_t left = std::int64_t(x) - n, top = std::int64_t(y) - n;
    const std::int32_t q0 = std::int32_t(std::clamp<std::int64_t>(-left, 0, side));
    const std::int32_t q1 = std::int32_t(std::clamp<std::int64_t>(c.Width - left, 0, side));
    const std::int32_t r0 = std::int32_t(std::clamp<std::int64_t>(-top, 0, side));
    const std::int32_t r1 = std::int32_t(std::clamp<std::int64_t>(c.Height - top, 0, side));
    if (q0 >= q1 || r0 >= r1) return;
    for (std::int32_t r = r0; r < r1; ++r) {
        std::uint8_t* row = layer + c.RowOffsets[std::size_t(top + r)] + 4 * (left + q0);
        const std::uint8_t* mask = &g.BrushMask[std::size_t(r) * side];
        const std::uint8_t* coloured = &g.ColouredBrush[std::size_t(r) * side * 4];
        for (std::int32_t q = q0; q < q1; ++q, row += 4) {
            if (mask[q] != 0) BlendBrushPixel(g, row, mask[q], coloured + 4 * q);
        }
    }
}

void BrushLineWrapped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    WalkBrushLine(g, x0, y0, x1, y1, [&g](std::int32_t x, std::int32_t y) { BrushStampWrapped(g, x, y); });
}

void BrushLineClipped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    WalkBrushLine(g, x0, y0, x1, y1, [&g](std::int32_t x, std::int32_t y) { BrushStampClipped(g, x, y); });
}

void BrushStamp(Generator& g, std::int32_t x, std::int32_t y) {
    if (g.canvas.WrapEdges == 1)
        BrushStampWrapped(g, x, y);
    else
        BrushStampClipped(g, x, y);
}

void BrushLine(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (g.canvas.WrapEdges == 1)
        BrushLineWrapped(g, x0, y0, x1, y1);
    else
        BrushLineClipped(g, x0, y0, x1, y1);
}

StrokeRgb StrokeColour(Generator& g, std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t fixedFlag) {
    const std::int32_t db = GenRandom(g, 255);
    const std::int32_t dg = GenRandom(g, 255);
    const std::int32_t dr = GenRandom(g, 255);
    if (fixedFlag != 0) return {blue, green, red};
    // 64-bit sums: a colour word far outside 0..255 must not overflow (ColouredBrush clamps it).
    auto channel = [](std::int32_t d, std::int32_t word) {
        return std::int32_t(std::clamp<std::int64_t>(std::int64_t(d) + word - 255, 0, 255));
    };
    return {channel(db, blue), channel(dg, green), channel(dr, red)};
}

void BeginBrushLayer(Generator& g, const BrushLayerSetup& setup) {
    g.BlendAmount = setup.blendAmount;
    g.OffsetX = setup.offsetX;
    g.OffsetY = setup.offsetY;
    g.BlendMode = std::uint32_t(setup.blendMode);
    ClearLayer(g);
    GenSeed(g, setup.seed);
    // A BrushSize above 128 is clamped: the mask and coloured brush tables hold 256 x 256 entries.
    g.BrushSize = std::min(setup.brushSize, kMaxBrushSize);
    g.BrushHardness = float(double(setup.hardness) * 0.01);
    BrushMask(g);
}

void FinishBrushLayer(Generator& g) { CompositeLayer(g, CompositeSource::Layer); }

// ---- operators ----

void BrushRectangles(Generator&, const OpArgs&) {}
void BrushLines(Generator&, const OpArgs&) {}
void BrushCircles(Generator&, const OpArgs&) {}
void BrushCurves(Generator&, const OpArgs&) {}

}  // namespace orvane::gen
