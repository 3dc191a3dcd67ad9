// Operators SpotSpray, CellMosaic and WaveGrid: a fresh pattern in the LayerBuffer (added-up
// copies of the SpotImage, softened random cells, or two crossed waves), composited onto the image.
// Touches: LayerBuffer, ImageBuffer (composite), RandomState (SpotSpray, CellMosaic), RowWave,
// ColumnWave (WaveGrid).
#include <algorithm>
#include <cstdint>

#include "generator/gen_math.h"
#include "generator/ops/brush.h"
#include "generator/ops/filter.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// Largest spot side stamped when the edges wrap (twice the largest canvas): a larger spot would
// only lay itself over the canvas again and again, at a cost of its side squared.
constexpr std::int64_t kMaxWrappedSpotSize = 2 * kMaxCanvasSize;


// Adds the SpotImage scaled to size x size pixels, times the colour, onto the layer at (x0, y0).
// Channels saturate at 255. With wrapping the spot continues across the edges; otherwise the
// part outside the canvas is dropped (only the visible rows and columns are walked).
void StampSpot(Generator& g, std::int64_t x0, std::int64_t y0, std::int64_t size, const StrokeRgb& colour) {
    Canvas& c = g.canvas;
    const bool wrap = c.WrapEdges == 1;
    const std::int64_t step = 16777216 / size;  // 256 in 16.16 fixed point over the size
    const std::int64_t w = c.Width, h = c.Height;
    const std::int64_t iBegin = wrap ? 0 : std::max<std::int64_t>(0, -y0);
    const std::int64_t iEnd = wrap ? size : std::min(size, h - y0);
    const std::int64_t jBegin = wrap ? 0 : std::max<std::int64_t>(0, -x0);
    const std::int64_t jEnd = wrap ? size : std::min(size, w - x0);
    const std::int32_t cb = colour.blue, cg = colour.green, cr = colour.red;
    for (std::int64_t i = iBegin; i < iEnd; ++i) {
        const std::uint8_t* spotRow = &g.SpotImage[std::size_t((i * step) >> 16) * 1024];
        std::uint8_t* row = c.LayerBuffer.get() + c.RowOffsets[std::size_t((y0 + i) % h)];
        std::int64_t x = (x0 + jBegin) % w;
        for (std::int64_t j = jBegin; j < jEnd; ++j) {
            const std::uint8_t* s = spotRow + ((j * step) >> 16) * 4;
            std::uint8_t* p = row + 4 * x;
            p[0] = std::uint8_t(std::min(255, p[0] + s[0] * cb / 256));
            p[1] = std::uint8_t(std::min(255, p[1] + s[1] * cg / 256));
            p[2] = std::uint8_t(std::min(255, p[2] + s[2] * cr / 256));
            if (++x == w) x = 0;
        }
    }
}

}  // namespace

// SpotSpray (opcode 20): count copies of the SpotImage added up, each of a side of sizeBase + 1
// plus a draw of sizeRange, at random places.
void SpotSpray(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::SpotSpray>(args);
    // A range below 1 is left to GenRandom, which never divides by it; a spot size that comes
    // out below 1 (the stamp divides by it) stamps nothing, its draws still made.
    // Colour words are clamped to 0..255 so that each sum stays a byte before saturating.
    const RgbWords colourWords = ClampedColour(RgbOf(w));

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    ClearLayer(g);
    GenSeed(g, w.seed);
    EnsureSpotImage(g);
    const bool wrap = c.WrapEdges == 1;
    for (std::int32_t n = 0; n < w.count; ++n) {
        std::int64_t size = std::int64_t(GenRandom(g, w.sizeRange)) + w.sizeBase + 1;
        std::int64_t x0, y0;
        if (wrap) {
            x0 = GenRandom(g, c.Width);
            y0 = GenRandom(g, c.Height);
        } else {
            x0 = GenRandom(g, 2 * c.Width) - c.Width;
            y0 = GenRandom(g, 2 * c.Height) - c.Height;
        }
        const StrokeRgb colour = StrokeColour(g, colourWords, w.fixedColour);
        if (size < 1) continue;
        // With wrapping, sizes above kMaxWrappedSpotSize are lowered to it; clipped spots walk
        // only their visible part, so any size is cheap there.
        if (wrap) size = std::min(size, kMaxWrappedSpotSize);
        StampSpot(g, x0, y0, size, colour);
    }
    CompositeLayer(g, CompositeSource::Layer);
}

Work SpotSprayWork(const OpArgs& args, const WorkCanvas& c) {
    // The largest spot the draws can give, lowered as the operator lowers it when wrapping;
    // a clipped spot walks no more than the canvas, which is below that.
    const auto w = Words<Op::SpotSpray>(args);
    const std::int64_t largest = std::int64_t(RandomBound(w.sizeRange)) + w.sizeBase + 1;
    const Work side = Work(std::clamp<std::int64_t>(largest, 0, kMaxWrappedSpotSize));
    return WorkAdd(c.PerPixel(1) + CompositeWork(c, w.blendMode), WorkMul(Times(w.count), 150 + 8 * side * side));
}

// CellMosaic (opcode 21): cells of one random colour each (with the fixed-colour flag random
// shades of the colour, else three random channels bounded by the colour words), softened by
// SoftenBuffer passes.
void CellMosaic(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::CellMosaic>(args);
    // Cell sizes below 1 are raised to 1: the cell loops advance by them.
    const std::int64_t cellWidth = std::max(w.cellWidth, 1);
    const std::int64_t cellHeight = std::max(w.cellHeight, 1);
    // Colour words are clamped to 0..255 so that every channel is a byte.
    const RgbWords colour = ClampedColour(RgbOf(w));

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    GenSeed(g, w.seed);
    ClearLayer(g);
    std::uint8_t* layer = c.LayerBuffer.get();
    for (std::int64_t y = 0; y < c.Height; y += cellHeight) {
        const std::int64_t yEnd = std::min<std::int64_t>(y + cellHeight, c.Height);
        for (std::int64_t x = 0; x < c.Width; x += cellWidth) {
            std::int32_t b, gr, r;
            if (w.fixedColour != 0) {
                const std::int32_t k = GenRandom(g, 255);
                b = k * colour.blue / 256;
                gr = k * colour.green / 256;
                r = k * colour.red / 256;
            } else {
                b = BoundedChannel(GenRandom(g, 255), colour.blue);
                gr = BoundedChannel(GenRandom(g, 255), colour.green);
                r = BoundedChannel(GenRandom(g, 255), colour.red);
            }
            // Cells at the right and bottom edges are cut off.
            const std::int64_t xEnd = std::min<std::int64_t>(x + cellWidth, c.Width);
            for (std::int64_t yy = y; yy < yEnd; ++yy) {
                std::uint8_t* p = layer + c.RowOffsets[std::size_t(yy)] + 4 * x;
                for (std::int64_t xx = x; xx < xEnd; ++xx, p += 4) {
                    p[0] = std::uint8_t(b);
                    p[1] = std::uint8_t(gr);
                    p[2] = std::uint8_t(r);
                }
            }
        }
    }
    SoftenBuffer(g, layer, w.passes);
    CompositeLayer(g, CompositeSource::Layer);
}

Work CellMosaicWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::CellMosaic>(args);
    const Work cellWidth = Work(std::max(w.cellWidth, 1)), cellHeight = Work(std::max(w.cellHeight, 1));
    const Work columns = (Work(c.width) + cellWidth - 1) / cellWidth;
    const Work rows = (Work(c.height) + cellHeight - 1) / cellHeight;
    // Draws for every cell, the cells painted, the softening passes, the composite.
    return WorkAdd(WorkAdd(100 * columns * rows + c.PerPixel(4), WorkMul(Times(w.passes), c.PerPixel(SoftenPassWork))),
                   CompositeWork(c, w.blendMode));
}

// WaveGrid (opcode 24): a sine wave down the rows (rowPeriods over the height) and a cosine wave
// along the columns (columnPeriods over the width), each raised by its amplitude; their mean,
// clamped to 0..255, scales the colour.
void WaveGrid(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::WaveGrid>(args);
    // Amplitudes are clamped to +-(2^30 - 1) so that a doubled wave fits its 32-bit entry.
    constexpr std::int32_t kMaxAmplitude = (1 << 30) - 1;
    const std::int32_t rowAmplitude = std::clamp(w.rowAmplitude, -kMaxAmplitude, kMaxAmplitude);
    const std::int32_t columnAmplitude = std::clamp(w.columnAmplitude, -kMaxAmplitude, kMaxAmplitude);
    // Colour words are clamped to 0..255 so that every channel is a byte.
    const RgbWords colour = ClampedColour(RgbOf(w));

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    ClearLayer(g);

    // Half a period in pixels; a period word of 0 leaves the wave at phase 0 (its half period is
    // infinite), without dividing by it.
    const double rowHalf = w.rowPeriods != 0 ? double(c.Height) / (2.0 * w.rowPeriods) : 0.0;
    const double columnHalf = w.columnPeriods != 0 ? double(c.Width) / (2.0 * w.columnPeriods) : 0.0;
    const std::int32_t n = std::min<std::int32_t>(std::max(c.Width, c.Height), std::int32_t(g.RowWave.size()));
    for (std::int32_t j = 0; j < n; ++j) {
        const double rowPhase = w.rowPeriods != 0 ? j * math::kPi / rowHalf : 0.0;
        const double columnPhase = w.columnPeriods != 0 ? j * math::kPi / columnHalf : 0.0;
        g.RowWave[std::size_t(j)] = std::int32_t(rowAmplitude * (math::Sin(rowPhase) + 1.0));
        g.ColumnWave[std::size_t(j)] = std::int32_t(columnAmplitude * (math::Cos(columnPhase) + 1.0));
    }

    std::uint8_t* layer = c.LayerBuffer.get();
    for (std::int32_t y = 0; y < c.Height; ++y) {
        std::uint8_t* p = layer + c.RowOffsets[std::size_t(y)];
        const std::int64_t rowWave = g.RowWave[std::size_t(y)];
        for (std::int32_t x = 0; x < c.Width; ++x, p += 4) {
            const auto v = std::int32_t(std::clamp<std::int64_t>((g.ColumnWave[std::size_t(x)] + rowWave) / 2, 0, 255));
            p[0] = std::uint8_t((colour.blue * v) >> 8);
            p[1] = std::uint8_t((colour.green * v) >> 8);
            p[2] = std::uint8_t((colour.red * v) >> 8);
        }
    }
    CompositeLayer(g, CompositeSource::Layer);
}

Work WaveGridWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkAdd(c.PerPixel(4) + 100 * Work(std::max(c.width, c.height)),
                   CompositeWork(c, Words<Op::WaveGrid>(args).blendMode));
}

}  // namespace orvane::gen
