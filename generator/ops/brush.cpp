// The brush machinery (stamps, lines, stroke colour, brush operator start and end) and the brush
// stroke operators: BrushRectangles, BrushLines, BrushCircles, BrushCurves.
// Paints only the LayerBuffer (bytes 0..2), then composites it onto the ImageBuffer.
#include "generator/ops/brush.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// v brought into 0..size-1 by whole canvas sizes (size > 0).
std::int32_t WrapCoordinate(std::int64_t v, std::int32_t size) {
    if (v >= 0 && v < size) return std::int32_t(v);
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

// Blends `count` neighbouring pixels of one row with consecutive mask weights and coloured
// brush entries. The vector path computes floor(old * (255 - w) / 255) as
// (v + 1 + (v >> 8)) >> 8 with v = old * (255 - w), exact for every v up to 255 * 255, so it
// gives the ScaleTable's bytes; alpha is multiplied by 255 and gets nothing added, so it stays.
inline void BlendBrushRun(const Generator& g, std::uint8_t* dst, const std::uint8_t* mask,
                          const std::uint8_t* coloured, std::int32_t count) {
    std::int32_t q = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaFactor = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto blendHalf = [&](__m128i pixels, __m128i factors, __m128i colour) {
        __m128i v = _mm_mullo_epi16(pixels, factors);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(v, _mm_and_si128(colour, colourLanes));
    };
    for (; q + 4 <= count; q += 4) {
        std::uint32_t weights;
        std::memcpy(&weights, mask + q, 4);
        if (weights == 0) continue;  // four zero weights leave four pixels as they are
        const __m128i inverse = _mm_sub_epi16(full, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(weights)), zero));
        const __m128i pairs = _mm_unpacklo_epi16(inverse, inverse);
        const __m128i factorsLo = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourLanes), alphaFactor);
        const __m128i factorsHi = _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi32(pairs, pairs), colourLanes), alphaFactor);
        std::uint8_t* at = dst + 4 * q;
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coloured + 4 * q));
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(pixels, zero), factorsLo, _mm_unpacklo_epi8(colour, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(pixels, zero), factorsHi, _mm_unpackhi_epi8(colour, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(lo, hi));
    }
    if (q + 2 <= count) {
        // Two more pixels through the low half.
        const std::uint32_t weights = std::uint32_t(mask[q]) | std::uint32_t(mask[q + 1]) << 8;
        if (weights != 0) {
            const __m128i inverse = _mm_sub_epi16(full, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(weights)), zero));
            const __m128i pairs = _mm_unpacklo_epi16(inverse, inverse);
            const __m128i factors = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi32(pairs, pairs), colourLanes), alphaFactor);
            std::uint8_t* at = dst + 4 * q;
            const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            const __m128i colour = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coloured + 4 * q));
            const __m128i lo = blendHalf(_mm_unpacklo_epi8(pixels, zero), factors, _mm_unpacklo_epi8(colour, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(lo, zero));
        }
        q += 2;
    }
#endif
    for (; q < count; ++q) {
        // A zero weight leaves the pixel as it is (ScaleTable row 0 is the identity).
        if (mask[q] != 0) BlendBrushPixel(g, dst + 4 * q, mask[q], coloured + 4 * q);
    }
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

// The points a stamp centred on v can reach along one axis of a canvas of the given size.
struct StampReach {
    std::int64_t lo, hi;
};
StampReach ReachOf(const Generator& g, std::int32_t size) {
    const std::int32_t n = g.BrushSize <= 1 ? 0 : StampRadius(g);
    return {-std::int64_t(n), std::int64_t(size) - 1 + n};
}

// The integer line walk shared by both brush lines. Stamps the start point, every
// BrushSpacing-th point and the end point once more; k lives in SpacingCounter. k counts in
// 32-bit wrapping arithmetic so that any BrushSpacing word is defined.
// kClipped: a stamp beyond the brush's reach of the canvas paints nothing, and both coordinates
// move monotonically, so the walk is skipped or cut short once every point left lies beyond that
// reach. SpacingCounter still ends as the full walk leaves it.
template <bool kClipped, typename Stamp>
void WalkBrushLine(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Stamp stamp) {
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    const std::int64_t ax = 2 * (dx < 0 ? -dx : dx);
    const std::int64_t ay = 2 * (dy < 0 ? -dy : dy);
    const std::int32_t sx = x1 >= x0 ? 1 : -1;
    const std::int32_t sy = y1 >= y0 ? 1 : -1;
    const std::uint32_t spacing = std::uint32_t(g.BrushSpacing);
    std::uint32_t k = spacing - 1u;
    g.SpacingCounter = std::int32_t(k);

    // Counts the given number of points without stamping them: k + points, modulo the spacing
    // (a spacing of 0 counts modulo 2^32, as the wrapping counter does).
    auto skipPoints = [&](std::uint64_t points) {
        const std::uint64_t sum = std::uint64_t(k) + points;
        k = std::uint32_t(spacing == 0 ? sum : sum % spacing);
        g.SpacingCounter = std::int32_t(k);
    };
    const StampReach rx = ReachOf(g, g.canvas.Width), ry = ReachOf(g, g.canvas.Height);
    // True when (x, y) and every later point of the walk lie beyond the stamp's reach.
    auto beyond = [&](std::int64_t x, std::int64_t y) {
        return (sx > 0 ? x > rx.hi : x < rx.lo) || (sy > 0 ? y > ry.hi : y < ry.lo);
    };
    if (kClipped && (beyond(x0, y0) || (sx > 0 ? x1 < rx.lo : x1 > rx.hi) || (sy > 0 ? y1 < ry.lo : y1 > ry.hi))) {
        skipPoints(std::uint64_t(std::max(ax, ay) / 2) + 1);
        return;
    }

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
            if (kClipped && beyond(x, y)) {
                skipPoints(std::uint64_t((std::int64_t(x1) - x) * sx) + 1);
                return;
            }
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
            if (kClipped && beyond(x, y)) {
                skipPoints(std::uint64_t((std::int64_t(y1) - y) * sy) + 1);
                return;
            }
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
    const std::int32_t firstColumn = WrapCoordinate(std::int64_t(x) - n, c.Width);
    std::int32_t ry = WrapCoordinate(std::int64_t(y) - n, c.Height);
    for (std::int32_t r = 0; r < side; ++r) {
        std::uint8_t* row = layer + c.RowOffsets[ry];
        const std::uint8_t* mask = &g.BrushMask[std::size_t(r) * side];
        const std::uint8_t* coloured = &g.ColouredBrush[std::size_t(r) * side * 4];
        // The row's targets in runs of neighbouring pixels, restarting at column 0 at the right
        // edge; a brush wider than the canvas comes round more than once, blending again.
        for (std::int32_t q = 0, cx = firstColumn; q < side; cx = 0) {
            const std::int32_t run = std::min(side - q, c.Width - cx);
            BlendBrushRun(g, row + 4 * cx, mask + q, coloured + 4 * q, run);
            q += run;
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
        const std::size_t entry = std::size_t(r) * side + q0;
        BlendBrushRun(g, row, &g.BrushMask[entry], &g.ColouredBrush[entry * 4], q1 - q0);
    }
}

void BrushLineWrapped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    WalkBrushLine<false>(g, x0, y0, x1, y1, [&g](std::int32_t x, std::int32_t y) { BrushStampWrapped(g, x, y); });
}

void BrushLineClipped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    WalkBrushLine<true>(g, x0, y0, x1, y1, [&g](std::int32_t x, std::int32_t y) { BrushStampClipped(g, x, y); });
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
    return {BoundedChannel(db, blue), BoundedChannel(dg, green), BoundedChannel(dr, red)};
}

void BeginBrushLayer(Generator& g, const BrushLayerSetup& setup) {
    SetComposite(g, setup.blendAmount, setup.offsetX, setup.offsetY, setup.blendMode);
    ClearLayer(g);
    GenSeed(g, setup.seed);
    // A BrushSize above 128 is clamped: the mask and coloured brush tables hold 256 x 256 entries.
    g.BrushSize = std::min(setup.brushSize, kMaxBrushSize);
    g.BrushHardness = float(double(setup.hardness) * 0.01);
    BrushMask(g);
}

void FinishBrushLayer(Generator& g) { CompositeLayer(g, CompositeSource::Layer); }

// ---- operators ----

namespace {

// Largest rectangle side, stroke length, base radius and control-point step the operators take.
// GenRandom's ranges are 16-bit, and with this bound every coordinate sum stays inside 32 bits.
constexpr std::int32_t kMaxStrokeExtent = 32767;

std::int32_t ClampExtent(std::int32_t v) { return std::clamp(v, -kMaxStrokeExtent, kMaxStrokeExtent); }

}  // namespace

// BrushRectangles (opcode 3), payload words:
//   2 seed (low 16 bits)   3 rectangle count   4 width w   5 height h   6 BrushSize
//   7 R   8 G   9 B (colour words: upper bounds, or the colour with the flag)
//   10 BlendAmount   11 OffsetX   12 OffsetY   13 BlendMode   14 fixed-colour flag
//   15 fill mode (exactly 1: filled, else outline)   16 hardness percent (unsigned)   17 BrushSpacing
void BrushRectangles(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    // Sides beyond +-32767 are clamped (see kMaxStrokeExtent); negative sides pass as they are.
    const std::int32_t w = ClampExtent(args.Word(4));
    const std::int32_t h = ClampExtent(args.Word(5));
    setup.brushSize = args.Word(6);
    const std::int32_t red = args.Word(7), green = args.Word(8), blue = args.Word(9);
    setup.blendAmount = args.Word(10);
    setup.offsetX = args.Word(11);
    setup.offsetY = args.Word(12);
    setup.blendMode = args.Word(13);
    const std::int32_t fixedColour = args.Word(14);
    const bool filled = args.Word(15) == 1;
    setup.hardness = args.UWord(16);
    const std::int32_t spacing = args.Word(17);

    BeginBrushLayer(g, setup);
    g.BrushSpacing = spacing;
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const StrokeRgb colour = StrokeColour(g, red, green, blue, fixedColour);
        std::int32_t x, y;
        if (wrap) {
            x = GenRandom(g, width);
            y = GenRandom(g, height);
        } else {
            // Corners may also lie up to one side beyond the left and top edges.
            x = SubWrapping(GenRandom(g, AddWrapping(w, width)), w);
            y = SubWrapping(GenRandom(g, AddWrapping(h, height)), h);
        }
        SetBrushColour(g, colour);
        if (filled) {
            for (std::int32_t j = 0; j < h; ++j) BrushLine(g, x, y + j, x + w, y + j);
        } else {
            BrushLine(g, x, y, x, y + h);
            BrushLine(g, x, y, x + w, y);
            BrushLine(g, x + w, y, x + w, y + h);
            BrushLine(g, x, y + h, x + w, y + h);
        }
    }
    FinishBrushLayer(g);
}

// BrushLines (opcode 1), payload words:
//   2 seed   3 stroke count   4 length L   5 base angle (degrees)   6 BrushSize   7 R   8 G   9 B
//   10 BlendAmount   11 OffsetX   12 OffsetY   13 BlendMode   14 fixed-colour flag
//   15 fixed-angle flag   16 hardness percent (unsigned)   17 BrushSpacing
void BrushLines(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    // A length beyond +-32767 is clamped (see kMaxStrokeExtent).
    const std::int32_t length = ClampExtent(args.Word(4));
    const std::int32_t baseAngle = args.Word(5);
    setup.brushSize = args.Word(6);
    const std::int32_t red = args.Word(7), green = args.Word(8), blue = args.Word(9);
    setup.blendAmount = args.Word(10);
    setup.offsetX = args.Word(11);
    setup.offsetY = args.Word(12);
    setup.blendMode = args.Word(13);
    const std::int32_t fixedColour = args.Word(14);
    const bool fixedAngle = args.Word(15) != 0;
    setup.hardness = args.UWord(16);
    const std::int32_t spacing = args.Word(17);

    BeginBrushLayer(g, setup);
    g.BrushSpacing = spacing;
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < count; ++i) {
        const StrokeRgb colour = StrokeColour(g, red, green, blue, fixedColour);
        std::int32_t x, y;
        if (wrap) {
            x = GenRandom(g, width);
            y = GenRandom(g, height);
        } else {
            x = GenRandom(g, length + width) - length / 2;
            y = GenRandom(g, length + height) - length / 2;
        }
        // Any angle word is defined: the sum wraps in 32 bits.
        const std::int32_t angle = fixedAngle ? baseAngle : AddWrapping(GenRandom(g, 360), baseAngle);
        // Angle 0 runs down the rows (increasing y), 90 degrees along increasing x.
        const double radians = double(angle) * math::kPi / 180.0;
        const auto x1 = std::int32_t(double(length) * math::Sin(radians) + double(x));
        const auto y1 = std::int32_t(double(length) * math::Cos(radians) + double(y));
        SetBrushColour(g, colour);
        BrushLine(g, x, y, x1, y1);
    }
    FinishBrushLayer(g);
}

// BrushCircles (opcode 2), payload words:
//   2 seed   3 circle count   4 radius range Q   5 base radius   6 BrushSize   7 R   8 G   9 B
//   10 BlendAmount   11 OffsetX   12 OffsetY   13 BlendMode   14 fixed-colour flag
//   15 fill flag (non-zero: filled)   16 hardness percent (unsigned)   17 BrushSpacing
void BrushCircles(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    const std::int32_t radiusRange = args.Word(4);  // a range of 0 draws 0 (GenRandom never divides by it)
    // A base radius beyond +-32767 is clamped (see kMaxStrokeExtent); r^2 is then 64-bit work.
    const std::int32_t baseRadius = ClampExtent(args.Word(5));
    setup.brushSize = args.Word(6);
    const std::int32_t red = args.Word(7), green = args.Word(8), blue = args.Word(9);
    setup.blendAmount = args.Word(10);
    setup.offsetX = args.Word(11);
    setup.offsetY = args.Word(12);
    setup.blendMode = args.Word(13);
    const std::int32_t fixedColour = args.Word(14);
    const bool filled = args.Word(15) != 0;
    setup.hardness = args.UWord(16);
    const std::int32_t spacing = args.Word(17);

    BeginBrushLayer(g, setup);
    g.BrushSpacing = spacing;
    for (std::int32_t c = 0; c < count; ++c) {
        const StrokeRgb colour = StrokeColour(g, red, green, blue, fixedColour);
        const std::int32_t x = GenRandom(g, g.canvas.Width);
        const std::int32_t y = GenRandom(g, g.canvas.Height);
        SetBrushColour(g, colour);
        const std::int32_t r = GenRandom(g, radiusRange) + baseRadius;
        std::uint32_t counter = std::uint32_t(spacing) - 1u;  // SpacingCounter, 32-bit wrapping
        g.SpacingCounter = std::int32_t(counter);
        const std::int64_t r2 = std::int64_t(r) * r;
        if (filled) {
            for (std::int32_t k = 1 - r; k <= r - 1; ++k) {
                const double root = math::Sqrt(double(r2 - std::int64_t(k) * k));
                auto half = std::int32_t(root);
                if (double(half) < root) ++half;  // ceiling
                BrushLine(g, x - half, y + k, x + half, y + k);
            }
            continue;
        }
        // Midpoint walk over one octant, stamping its eight mirror images.
        auto stampEight = [&](std::int32_t i, std::int32_t j) {
            BrushStamp(g, x + i, y - j);
            BrushStamp(g, x - i, y - j);
            BrushStamp(g, x + i, y + j);
            BrushStamp(g, x - i, y + j);
            BrushStamp(g, x - j, y - i);
            BrushStamp(g, x + j, y - i);
            BrushStamp(g, x - j, y + i);
            BrushStamp(g, x + j, y + i);
        };
        std::int32_t i = 0, j = r;
        std::int64_t X = r2, T = std::int64_t(r) * (r - 1), dk = 0, e = 2 * std::int64_t(r);
        if (r >= 0) {
            do {
                ++counter;
                if (counter == std::uint32_t(spacing)) {
                    stampEight(i, j);
                    counter = 0;
                }
                g.SpacingCounter = std::int32_t(counter);
                ++i;
                dk += 2;
                X -= dk;
                if (X <= T) {
                    e -= 2;
                    T -= e;
                    --j;
                }
            } while (i <= j);
        }
        // The closing stamp, whatever the counter says (also for a negative radius).
        ++i;
        X -= 2 * std::int64_t(i);
        if (X <= T) --j;
        stampEight(i, j);
    }
    FinishBrushLayer(g);
}

namespace {

// De Casteljau's construction over the n control points' x (coordinate 0) or y (1).
float CurvePoint(Generator& g, std::int32_t n, float t, int coordinate) {
    for (std::int32_t p = 0; p < n; ++p) g.CurveScratch[p] = float(g.ControlPoints[p][coordinate]);
    const double u = 1.0 - double(t);
    for (std::int32_t level = 0; level <= n - 2; ++level)
        for (std::int32_t q = 0; q <= n - level - 2; ++q)
            g.CurveScratch[q] = float(u * double(g.CurveScratch[q]) + double(t) * double(g.CurveScratch[q + 1]));
    return g.CurveScratch[0];
}

// Fills CurveSamples with m >= 2 points evenly spaced in t.
void SampleCurve(Generator& g, std::int32_t n, std::int32_t m) {
    for (std::int32_t s = 0; s < m; ++s) {
        const auto t = float(double(s) / double(m - 1));
        g.CurveSamples[0][s] = std::int32_t(CurvePoint(g, n, t, 0));
        g.CurveSamples[1][s] = std::int32_t(CurvePoint(g, n, t, 1));
    }
}

}  // namespace

// BrushCurves (opcode 4), payload words:
//   2 seed   3 curve count   4 control points n   5 samples m   6 step range D   7 BrushSize
//   8 R   9 G   10 B   11 BlendAmount   12 OffsetX   13 OffsetY   14 BlendMode
//   15 fixed-colour flag   16 hardness percent (unsigned)   17 BrushSpacing
void BrushCurves(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    const std::int32_t pointsWord = args.Word(4);
    // More than 256 control points or samples are clamped to 256, the size of the tables.
    const std::int32_t n = std::min(pointsWord, 256);
    const std::int32_t m = std::min(args.Word(5), 256);
    // A step range beyond +-32767 is clamped (see kMaxStrokeExtent); a range of 0 draws 0.
    const std::int32_t stepRange = ClampExtent(args.Word(6));
    setup.brushSize = args.Word(7);
    const std::int32_t red = args.Word(8), green = args.Word(9), blue = args.Word(10);
    setup.blendAmount = args.Word(11);
    setup.offsetX = args.Word(12);
    setup.offsetY = args.Word(13);
    setup.blendMode = args.Word(14);
    const std::int32_t fixedColour = args.Word(15);
    setup.hardness = args.UWord(16);
    const std::int32_t spacing = args.Word(17);

    BeginBrushLayer(g, setup);
    g.BrushSpacing = spacing;
    for (std::int32_t c = 0; c < count; ++c) {
        const StrokeRgb colour = StrokeColour(g, red, green, blue, fixedColour);
        std::int32_t x = GenRandom(g, g.canvas.Width);
        std::int32_t y = GenRandom(g, g.canvas.Height);
        GenRandom(g, pointsWord);  // two draws whose values go unused
        GenRandom(g, pointsWord);
        SetBrushColour(g, colour);
        for (std::int32_t p = 0; p < n; ++p) {
            g.ControlPoints[p] = {x, y};
            x += GenRandom(g, stepRange) - stepRange / 2;
            y += GenRandom(g, stepRange) - stepRange / 2;
        }
        // Fewer than one control point leaves nothing to sample; one sample has no line.
        if (n < 1 || m < 2) continue;
        SampleCurve(g, n, m);
        for (std::int32_t s = 1; s < m; ++s)
            BrushLine(g, g.CurveSamples[0][s - 1], g.CurveSamples[1][s - 1], g.CurveSamples[0][s], g.CurveSamples[1][s]);
    }
    FinishBrushLayer(g);
}

}  // namespace orvane::gen
