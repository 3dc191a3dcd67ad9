// The brush machinery (stamps, lines, stroke colour, brush operator start and end) and the brush
// stroke operators: BrushRectangles, BrushLines, BrushCircles, BrushCurves.
// Paints only the LayerBuffer (bytes 0..2), then composites it onto the ImageBuffer.
#include "generator/ops/brush.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The stamps, leaving out mask rows skipFrom .. skipTo - 1 (none when equal): FillRectangle
// works those rows of its end stamps out itself.
void StampWrapped(Generator& g, std::int32_t x, std::int32_t y, std::int32_t skipFrom, std::int32_t skipTo) {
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
    for (std::int32_t r = 0; r < side; ++r, ry = ry + 1 == c.Height ? 0 : ry + 1) {
        if (r >= skipFrom && r < skipTo) continue;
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
    }
}

void StampClipped(Generator& g, std::int32_t x, std::int32_t y, std::int32_t skipFrom, std::int32_t skipTo) {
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
        if (r >= skipFrom && r < skipTo) continue;
        std::uint8_t* row = layer + c.RowOffsets[std::size_t(top + r)] + 4 * (left + q0);
        const std::size_t entry = std::size_t(r) * side + q0;
        BlendBrushRun(g, row, &g.BrushMask[entry], &g.ColouredBrush[entry * 4], q1 - q0);
    }
}

// ---- runs of stamps along a row ----
// A horizontal brush line that stamps every point (BrushSpacing 1) blends each pixel of a mask row
// with consecutive mask entries, one from each stamp that reaches it, in the order of the stamps.
// A blend touches only its own pixel, so the pixels can be taken one after another, each through
// its whole sequence of entries: the same blends in the same order per pixel, the same bytes.
// With wrapping this needs the canvas at least as wide and high as the brush, so that neither two
// mask rows nor two stamps' reaches of one pixel come round onto each other out of order.

// The mask entries of one row that blend anything (weight above 0) in the order a pixel meets
// them: entries q from high to low when the stamps move right, low to high when they move left.
struct MaskRowSteps {
    std::int32_t count = 0;
    std::uint8_t q[256];
#if defined(__SSE2__)
    __m128i factor[256];  // 16-bit lanes: 257 * (255 - w) + 1 (see BlendStepsBlock); alpha lanes 0
    __m128i colour[256];  // 16-bit lanes: the coloured brush bytes, 0 for alpha
#endif
};

void BuildMaskRowSteps(const Generator& g, std::int32_t r, std::int32_t side, bool rightward, MaskRowSteps& steps) {
    steps.count = 0;
    for (std::int32_t k = 0; k < side; ++k) {
        const std::int32_t q = rightward ? side - 1 - k : k;
        const std::size_t entry = std::size_t(r) * side + q;
        const std::uint8_t w = g.BrushMask[entry];
        if (w == 0) continue;  // a zero weight leaves every byte (ScaleTable row 0 is the identity)
        const std::int32_t i = steps.count++;
        steps.q[i] = std::uint8_t(q);
#if defined(__SSE2__)
        const std::uint8_t* c = &g.ColouredBrush[entry * 4];
        const auto f = std::int16_t(257 * (255 - w) + 1);
        steps.factor[i] = _mm_set_epi16(0, f, f, f, 0, f, f, f);
        steps.colour[i] = _mm_set_epi16(0, c[2], c[1], c[0], 0, c[2], c[1], c[0]);
#endif
    }
}

// One pixel through the entries q = qFirst .. qLast of the row's steps (in step order).
inline void BlendStepsPixel(const Generator& g, std::uint8_t* p, const MaskRowSteps& steps, std::int32_t r,
                            std::int32_t side, std::int32_t qMin, std::int32_t qMax) {
    for (std::int32_t i = 0; i < steps.count; ++i) {
        const std::int32_t q = steps.q[i];
        if (q < qMin || q > qMax) continue;
        const std::size_t entry = std::size_t(r) * side + q;
        BlendBrushPixel(g, p, g.BrushMask[entry], &g.ColouredBrush[entry * 4]);
    }
}

#if defined(__SSE2__)
// Four neighbouring pixels, u0 .. u0 + 3 of the row, through the row's steps. For a weight w > 0
// (f = 255 - w <= 254) and a byte p, floor(p * f / 255) = (p * (257 f + 1)) >> 16 exactly: the
// second exceeds the first by p (65535 - 257 f) / (65536 * 65535) < 1/255, less than the gap
// from any p * f / 255 to the next integer. So one high-half multiply gives the ScaleTable's
// byte. Alpha lanes are not worked out; the pixels' alpha bytes are put back at the end. With
// `partial`, a lane takes only the entries q from max(0, u - points + 1) to min(side - 1, u) of
// its own pixel u, and lanes outside u = activeFrom .. activeTo - 1 none; the others leave it as
// it is.
inline void BlendStepsBlock(std::uint8_t* at, const MaskRowSteps& steps, bool partial, std::int64_t u0,
                            std::int64_t points, std::int64_t activeFrom, std::int64_t activeTo) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    if (!partial) {
        for (std::int32_t i = 0; i < steps.count; ++i) {
            lo = _mm_add_epi16(_mm_mulhi_epu16(lo, steps.factor[i]), steps.colour[i]);
            hi = _mm_add_epi16(_mm_mulhi_epu16(hi, steps.factor[i]), steps.colour[i]);
        }
    } else {
        // Per 16-bit lane (four a pixel) the highest and lowest entry its pixel takes, clamped
        // to the 16-bit range (entries are 0..255).
        auto bound = [](std::int64_t v) { return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767)); };
        std::int16_t top[4], bottom[4];
        for (int j = 0; j < 4; ++j) {
            const bool active = u0 + j >= activeFrom && u0 + j < activeTo;
            top[j] = active ? bound(u0 + j) : -1;
            bottom[j] = active ? bound(u0 + j - points + 1) : 0;
        }
        const __m128i topLo = _mm_set_epi16(top[1], top[1], top[1], top[1], top[0], top[0], top[0], top[0]);
        const __m128i topHi = _mm_set_epi16(top[3], top[3], top[3], top[3], top[2], top[2], top[2], top[2]);
        const __m128i botLo = _mm_set_epi16(bottom[1], bottom[1], bottom[1], bottom[1], bottom[0], bottom[0], bottom[0], bottom[0]);
        const __m128i botHi = _mm_set_epi16(bottom[3], bottom[3], bottom[3], bottom[3], bottom[2], bottom[2], bottom[2], bottom[2]);
        for (std::int32_t i = 0; i < steps.count; ++i) {
            const __m128i q = _mm_set1_epi16(steps.q[i]);
            const __m128i outLo = _mm_or_si128(_mm_cmpgt_epi16(q, topLo), _mm_cmpgt_epi16(botLo, q));
            const __m128i outHi = _mm_or_si128(_mm_cmpgt_epi16(q, topHi), _mm_cmpgt_epi16(botHi, q));
            const __m128i newLo = _mm_add_epi16(_mm_mulhi_epu16(lo, steps.factor[i]), steps.colour[i]);
            const __m128i newHi = _mm_add_epi16(_mm_mulhi_epu16(hi, steps.factor[i]), steps.colour[i]);
            lo = _mm_or_si128(_mm_and_si128(outLo, lo), _mm_andnot_si128(outLo, newLo));
            hi = _mm_or_si128(_mm_and_si128(outHi, hi), _mm_andnot_si128(outHi, newHi));
        }
    }
    const __m128i alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
    const __m128i out = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, px)));
}
#endif

// Whether StampRun may stand in for stamping a run one point at a time.
bool RunFits(const Generator& g, bool wrap) {
    if (!CanvasReady(g) || g.BrushSize <= 1) return false;
    const std::int32_t side = 2 * StampRadius(g);
    return !wrap || (side <= g.canvas.Width && side <= g.canvas.Height);
}

// Pixels of some mask rows that a caller works out itself (FillRectangle: the rectangle's inside).
struct RunSkip {
    std::int32_t rowFrom, rowTo;    // mask rows r = rowFrom .. rowTo - 1
    std::int64_t pixelFrom, pixelTo;  // pixels u = pixelFrom .. pixelTo - 1 of those rows
};

// Stamps centred on (x0, y), (x0 +- 1, y), ..., (x1, y), one at every point, in that order,
// leaving out the pixels `skip` names.
void StampRun(Generator& g, std::int32_t x0, std::int32_t x1, std::int32_t y, bool wrap, const RunSkip* skip = nullptr) {
    const Canvas& c = g.canvas;
    std::uint8_t* layer = c.LayerBuffer.get();
    const std::int32_t n = StampRadius(g);
    const std::int32_t side = 2 * n;
    const bool rightward = x1 >= x0;
    const std::int64_t points = rightward ? std::int64_t(x1) - x0 + 1 : std::int64_t(x0) - x1 + 1;
    // Pixel u of a mask row lies at left + u; the stamps reaching it, taken in order, bring the
    // entries from min(u, side - 1) down to max(0, u - points + 1) (rightward), or the same range
    // upward (leftward).
    const std::int64_t left = std::int64_t(rightward ? x0 : x1) - n;
    const std::int64_t pixels = points + side - 1;
    auto qRange = [&](std::int64_t u, std::int32_t& qMin, std::int32_t& qMax) {
        qMin = std::int32_t(std::max<std::int64_t>(0, u - points + 1));
        qMax = std::int32_t(std::min<std::int64_t>(side - 1, u));
    };
    auto canvasX = [&](std::int64_t u) { return WrapCoordinate(left + u, c.Width); };
    MaskRowSteps steps;
    for (std::int32_t r = 0; r < side; ++r) {
        const std::int64_t rowY = std::int64_t(y) - n + r;
        if (!wrap && (rowY < 0 || rowY >= c.Height)) continue;
        BuildMaskRowSteps(g, r, side, rightward, steps);
        if (steps.count == 0) continue;
        std::uint8_t* row = layer + c.RowOffsets[std::size_t(WrapCoordinate(rowY, c.Height))];
        // Visible pixels only when clipping; with wrapping every u, in the order of the stamps
        // (rightward: u upward, leftward: downward) so that a pixel reached again after a whole
        // canvas width gets its later blends later.
        const std::int64_t uBegin = wrap ? 0 : std::max<std::int64_t>(0, -left);
        const std::int64_t uEnd = wrap ? pixels : std::min<std::int64_t>(pixels, c.Width - left);
        auto single = [&](std::int64_t u) {
            std::int32_t qMin, qMax;
            qRange(u, qMin, qMax);
            BlendStepsPixel(g, row + 4 * canvasX(u), steps, r, side, qMin, qMax);
        };
        // Pixels u0 .. u0 + 3 of the range from .. to - 1 at once when they lie side by side on
        // the canvas (lanes outside the range, or before the first pixel or after the last,
        // take no entry and stay), else one by one.
        auto block = [&](std::int64_t u0, std::int64_t from, std::int64_t to) {
#if defined(__SSE2__)
            const std::int64_t x = wrap ? WrapCoordinate(left + u0, c.Width) : left + u0;
            if (x >= 0 && x + 4 <= c.Width) {
                // Pixels side - 1 .. points - 1 take every entry of the row; others only some.
                const bool partial = u0 < side - 1 || u0 + 4 > points || u0 < from || u0 + 4 > to;
                BlendStepsBlock(row + 4 * x, steps, partial, u0, points, from, to);
                return;
            }
#endif
            const std::int64_t a = std::max(u0, from), b = std::min(u0 + 4, to);
            if (rightward)
                for (std::int64_t u = a; u < b; ++u) single(u);
            else
                for (std::int64_t u = b - 1; u >= a; --u) single(u);
        };
        auto range = [&](std::int64_t from, std::int64_t to) {
            if (rightward)
                for (std::int64_t u = from; u < to; u += 4) block(u, from, to);
            else
                for (std::int64_t u = to - 4; u > from - 4; u -= 4) block(u, from, to);
        };
        if (skip != nullptr && r >= skip->rowFrom && r < skip->rowTo) {
            const std::int64_t cut = std::clamp(skip->pixelFrom, uBegin, uEnd);
            const std::int64_t resume = std::clamp(skip->pixelTo, cut, uEnd);
            if (rightward) {
                range(uBegin, cut);
                range(resume, uEnd);
            } else {
                range(resume, uEnd);
                range(uBegin, cut);
            }
        } else {
            range(uBegin, uEnd);
        }
    }
}

// ---- filled rectangles ----
// Row j of a filled rectangle (j = 0 .. h - 1) is the line from (x, y + j) to (x + w, y + j)
// stamping every point, then its end point again. Take a pixel at offsets u, v from (x - n, y - n)
// with side - 1 <= v <= h - 1 (an inside row): every line j = v - r for r = side - 1 .. 0 reaches
// it, each with its mask row r, entries q from min(side - 1, u) down to max(0, u - w), then with
// its end stamp's entry u - w when u >= w. That sequence depends on u alone, and is the same for
// every u from side - 1 to w - 1: so the inside rows are worked out as tables of 256 bytes per
// channel, one for each different sequence, and the lines and end stamps leave those rows out.
// The rows above and below are stamped as the lines run. Every pixel ends with the bytes of the
// lines stamped point by point. With wrapping the rectangle and the brush must fit the canvas (no
// pixel reached from two places), as the runs need anyway.

bool FillRectangleFits(const Generator& g, std::int32_t w, std::int32_t h, bool wrap) {
    if (!RunFits(g, wrap) || g.BrushSpacing != 1 || w < 1 || h < 2 * StampRadius(g)) return false;
    const std::int64_t side = 2 * StampRadius(g);
    return !wrap || (w + side <= g.canvas.Width && h + side <= g.canvas.Height);
}

// The bytes that the blends of mask entries `entries` (in order) make of each value, per channel.
void BuildBlendTable(const Generator& g, const std::vector<std::size_t>& entries, std::uint8_t table[3][256]) {
#if defined(__SSE2__)
    // Eight values of a channel in 16-bit lanes, the blend as in BlendStepsBlock.
    __m128i values[3][32];
    for (int v0 = 0; v0 < 256; v0 += 8) {
        const __m128i v = _mm_add_epi16(_mm_set1_epi16(std::int16_t(v0)), _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
        for (int ch = 0; ch < 3; ++ch) values[ch][v0 / 8] = v;
    }
    for (const std::size_t e : entries) {
        const __m128i factor = _mm_set1_epi16(std::int16_t(257 * (255 - g.BrushMask[e]) + 1));
        for (int ch = 0; ch < 3; ++ch) {
            const __m128i add = _mm_set1_epi16(g.ColouredBrush[e * 4 + std::size_t(ch)]);
            for (__m128i& x : values[ch]) x = _mm_add_epi16(_mm_mulhi_epu16(x, factor), add);
        }
    }
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 32; k += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&table[ch][8 * k]), _mm_packus_epi16(values[ch][k], values[ch][k + 1]));
    return;
#endif
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v) table[ch][v] = std::uint8_t(v);
    for (const std::size_t e : entries) {
        const std::uint8_t* scale = &g.ScaleTable[std::size_t(g.BrushMask[e]) * 256];
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint8_t add = g.ColouredBrush[e * 4 + std::size_t(ch)];
            std::uint8_t* t = table[ch];
            for (int v = 0; v < 256; ++v) t[v] = std::uint8_t(scale[t[v]] + add);
        }
    }
}

// The blends of mask entries `entries` (in order) on the pixels at byte `column` of the given
// rows.
void BlendColumn(const Generator& g, const std::vector<std::size_t>& entries, std::uint8_t* const* rows,
                 std::int32_t count, std::int64_t column) {
    std::int32_t k = 0;
#if defined(__SSE2__)
    // Four rows at a time in 16-bit lanes, the blend as in BlendStepsBlock; alpha put back.
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
    struct Step {
        __m128i factor, colour;
    };
    std::vector<Step> steps(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t e = entries[i];
        const auto f = std::int16_t(257 * (255 - g.BrushMask[e]) + 1);
        const std::uint8_t* c = &g.ColouredBrush[e * 4];
        steps[i] = {_mm_set_epi16(0, f, f, f, 0, f, f, f), _mm_set_epi16(0, c[2], c[1], c[0], 0, c[2], c[1], c[0])};
    }
    for (; k + 4 <= count; k += 4) {
        std::int32_t v[4];
        for (int j = 0; j < 4; ++j) std::memcpy(&v[j], rows[k + j] + column, 4);
        const __m128i px = _mm_set_epi32(v[3], v[2], v[1], v[0]);
        __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        for (const Step& step : steps) {
            lo = _mm_add_epi16(_mm_mulhi_epu16(lo, step.factor), step.colour);
            hi = _mm_add_epi16(_mm_mulhi_epu16(hi, step.factor), step.colour);
        }
        const __m128i out = _mm_or_si128(_mm_andnot_si128(alpha, _mm_packus_epi16(lo, hi)), _mm_and_si128(alpha, px));
        alignas(16) std::int32_t o[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(o), out);
        for (int j = 0; j < 4; ++j) std::memcpy(rows[k + j] + column, &o[j], 4);
    }
#endif
    for (; k < count; ++k)
        for (const std::size_t e : entries) BlendBrushPixel(g, rows[k] + column, g.BrushMask[e], &g.ColouredBrush[e * 4]);
}

void FillRectangle(Generator& g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, bool wrap) {
    const Canvas& c = g.canvas;
    const std::int32_t n = StampRadius(g);
    const std::int32_t side = 2 * n;
    // Lines and end stamps leave out their mask rows that fall on inside rows (v = j + r).
    for (std::int32_t j = 0; j < h; ++j) {
        const RunSkip skip{side - 1 - j, h - j, INT64_MIN, INT64_MAX};
        StampRun(g, x, x + w, y + j, wrap, &skip);
        if (wrap)
            StampWrapped(g, x + w, y + j, skip.rowFrom, skip.rowTo);
        else
            StampClipped(g, x + w, y + j, skip.rowFrom, skip.rowTo);
    }
    g.SpacingCounter = 0;

    // The inside rows on the canvas.
    std::vector<std::uint8_t*> rows;
    std::uint8_t* layer = c.LayerBuffer.get();
    for (std::int64_t v = side - 1; v < h; ++v) {
        const std::int64_t rowY = std::int64_t(y) - n + v;
        if (wrap || (rowY >= 0 && rowY < c.Height))
            rows.push_back(layer + c.RowOffsets[std::size_t(WrapCoordinate(rowY, c.Height))]);
    }
    if (rows.empty()) return;
    // Pixels u < side - 1 and u >= w have sequences of their own (u below w: no end stamp), worked
    // a column at a time; u from side - 1 to w - 1 share one, worked through a table.
    const std::int64_t pixels = std::int64_t(w) + side;
    const std::int64_t sharedFrom = side - 1, sharedTo = std::max<std::int64_t>(w, side - 1);
    std::vector<std::size_t> entries;
    for (std::int64_t u = 0; u < pixels; u = u == sharedFrom && sharedTo > sharedFrom ? sharedTo : u + 1) {
        entries.clear();
        for (std::int32_t r = side - 1; r >= 0; --r) {
            const std::size_t rowEntry = std::size_t(r) * side;
            for (std::int64_t q = std::min<std::int64_t>(side - 1, u); q >= std::max<std::int64_t>(0, u - w); --q)
                if (g.BrushMask[rowEntry + std::size_t(q)] != 0) entries.push_back(rowEntry + std::size_t(q));
            if (u >= w && g.BrushMask[rowEntry + std::size_t(u - w)] != 0) entries.push_back(rowEntry + std::size_t(u - w));
        }
        if (entries.empty()) continue;
        auto canvasX = [&](std::int64_t at) -> std::int64_t {
            const std::int64_t px = std::int64_t(x) - n + at;
            return wrap ? WrapCoordinate(px, c.Width) : px;
        };
        if (u != sharedFrom || sharedTo == sharedFrom) {
            const std::int64_t px = canvasX(u);
            if (px >= 0 && px < c.Width) BlendColumn(g, entries, rows.data(), std::int32_t(rows.size()), 4 * px);
            continue;
        }
        std::uint8_t table[3][256];
        BuildBlendTable(g, entries, table);
        for (std::uint8_t* row : rows)
            for (std::int64_t at = sharedFrom; at < sharedTo; ++at) {
                const std::int64_t px = canvasX(at);
                if (px < 0 || px >= c.Width) continue;
                std::uint8_t* p = row + 4 * px;
                p[0] = table[0][p[0]];
                p[1] = table[1][p[1]];
                p[2] = table[2][p[2]];
            }
    }
}

}  // namespace

void BrushStampWrapped(Generator& g, std::int32_t x, std::int32_t y) { StampWrapped(g, x, y, 0, 0); }

void BrushStampClipped(Generator& g, std::int32_t x, std::int32_t y) { StampClipped(g, x, y, 0, 0); }

// A horizontal line that stamps every point (the rows of filled rectangles and circles) goes
// through StampRun; its walk leaves SpacingCounter at 0, and the end point is stamped once more.
void BrushLineWrapped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (y0 == y1 && x0 != x1 && g.BrushSpacing == 1 && RunFits(g, true)) {
        g.SpacingCounter = 0;
        StampRun(g, x0, x1, y0, true);
        BrushStampWrapped(g, x1, y1);
        return;
    }
    WalkBrushLine<false>(g, x0, y0, x1, y1, [&g](std::int32_t x, std::int32_t y) { BrushStampWrapped(g, x, y); });
}

void BrushLineClipped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (y0 == y1 && x0 != x1 && g.BrushSpacing == 1 && RunFits(g, false)) {
        g.SpacingCounter = 0;
        StampRun(g, x0, x1, y0, false);
        BrushStampClipped(g, x1, y1);
        return;
    }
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
    SetComposite(g, setup.composite);
    ClearLayer(g);
    GenSeed(g, setup.seed);
    // A BrushSize above 128 is clamped: the mask and coloured brush tables hold 256 x 256 entries.
    g.BrushSize = std::min(setup.brushSize, kMaxBrushSize);
    g.BrushHardness = float(double(setup.hardness) * 0.01);
    BrushMask(g);
}

void FinishBrushLayer(Generator& g) { CompositeLayer(g, CompositeSource::Layer); }

namespace {

// Entries of the brush tables for a BrushSize word (the radius clamped to 0..128 as BrushMask does).
Work BrushTableEntries(std::int32_t brushSizeWord) {
    const Work side = 2 * Work(std::clamp(brushSizeWord, 0, kMaxBrushSize));
    return side * side;
}

}  // namespace

Work StampWork(std::int32_t brushSizeWord) {
    // A stamp wider than the canvas comes round again when wrapping: every entry counts, and
    // each of its rows.
    if (brushSizeWord <= 1) return 11;
    return 10 + BrushTableEntries(brushSizeWord) + 8 * Work(std::min(brushSizeWord, kMaxBrushSize));
}

Work BrushLineWork(Work points, std::int32_t brushSizeWord, std::int32_t spacingWord) {
    // Every BrushSpacing-th point is stamped (a spacing of 0 counts round 2^32), and the end once more.
    const Work spacing = spacingWord == 0 ? Work(1) << 32 : Work(std::uint32_t(spacingWord));
    return WorkAdd(WorkMul(points, 2), WorkMul(points / spacing + 2, StampWork(brushSizeWord)));
}

Work StrokeWork(std::int32_t brushSizeWord) { return 200 + 2 * BrushTableEntries(brushSizeWord); }

Work BrushLayerWork(const WorkCanvas& c, std::int32_t brushSizeWord, std::int32_t blendModeWord) {
    // ClearLayer, BrushMask (its falloff profile and mask), the final composite.
    return WorkAdd(WorkAdd(c.PerPixel(1), 100000 + 2 * BrushTableEntries(brushSizeWord)),
                   CompositeWork(c, blendModeWord));
}

// ---- operators ----

namespace {

// Largest rectangle side, stroke length, base radius and control-point step the operators take.
// GenRandom's ranges are 16-bit, and with this bound every coordinate sum stays inside 32 bits.
constexpr std::int32_t kMaxStrokeExtent = 32767;

std::int32_t ClampExtent(std::int32_t v) { return std::clamp(v, -kMaxStrokeExtent, kMaxStrokeExtent); }

}  // namespace

// BrushRectangles (opcode 3): count rectangles with a random corner, filled or outlined.
void BrushRectangles(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushRectangles>(args);
    // Sides beyond +-32767 are clamped (see kMaxStrokeExtent); negative sides pass as they are.
    const std::int32_t sideX = ClampExtent(w.width);
    const std::int32_t sideY = ClampExtent(w.height);
    const bool filled = w.fill == 1;

    BeginBrushLayer(g, BrushSetupOf(w));
    g.BrushSpacing = w.spacing;
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < w.count; ++i) {
        const StrokeRgb colour = StrokeColour(g, RgbOf(w), w.fixedColour);
        std::int32_t x, y;
        if (wrap) {
            x = GenRandom(g, width);
            y = GenRandom(g, height);
        } else {
            // Corners may also lie up to one side beyond the left and top edges.
            x = SubWrapping(GenRandom(g, AddWrapping(sideX, width)), sideX);
            y = SubWrapping(GenRandom(g, AddWrapping(sideY, height)), sideY);
        }
        SetBrushColour(g, colour);
        if (filled && FillRectangleFits(g, sideX, sideY, wrap)) {
            FillRectangle(g, x, y, sideX, sideY, wrap);
        } else if (filled) {
            for (std::int32_t j = 0; j < sideY; ++j) BrushLine(g, x, y + j, x + sideX, y + j);
        } else {
            BrushLine(g, x, y, x, y + sideY);
            BrushLine(g, x, y, x + sideX, y);
            BrushLine(g, x + sideX, y, x + sideX, y + sideY);
            BrushLine(g, x, y + sideY, x + sideX, y + sideY);
        }
    }
    FinishBrushLayer(g);
}

Work BrushRectanglesWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushRectangles>(args);
    const Work sideX = Work(std::abs(ClampExtent(w.width))), sideY = Work(std::abs(ClampExtent(w.height)));
    // Filled: a line of sideX + 1 points for each of the rows; outline: four sides.
    const Work lines = w.fill == 1 ? WorkMul(Times(w.height), BrushLineWork(sideX + 1, w.brushSize, w.spacing))
                                   : 2 * BrushLineWork(sideY + 1, w.brushSize, w.spacing) +
                                         2 * BrushLineWork(sideX + 1, w.brushSize, w.spacing);
    return WorkAdd(BrushLayerWork(c, w.brushSize, w.blendMode),
                   WorkMul(Times(w.count), WorkAdd(StrokeWork(w.brushSize), lines)));
}

// BrushLines (opcode 1): count straight strokes of the given length from random starts, at the
// base angle (degrees) or a random one above it.
void BrushLines(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushLines>(args);
    // A length beyond +-32767 is clamped (see kMaxStrokeExtent).
    const std::int32_t length = ClampExtent(w.length);
    const bool fixedAngle = w.fixedAngle != 0;

    BeginBrushLayer(g, BrushSetupOf(w));
    g.BrushSpacing = w.spacing;
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < w.count; ++i) {
        const StrokeRgb colour = StrokeColour(g, RgbOf(w), w.fixedColour);
        std::int32_t x, y;
        if (wrap) {
            x = GenRandom(g, width);
            y = GenRandom(g, height);
        } else {
            x = GenRandom(g, length + width) - length / 2;
            y = GenRandom(g, length + height) - length / 2;
        }
        // Any angle word is defined: the sum wraps in 32 bits.
        const std::int32_t angle = fixedAngle ? w.angle : AddWrapping(GenRandom(g, 360), w.angle);
        // Angle 0 runs down the rows (increasing y), 90 degrees along increasing x.
        const double radians = double(angle) * math::kPi / 180.0;
        const auto x1 = std::int32_t(double(length) * math::Sin(radians) + double(x));
        const auto y1 = std::int32_t(double(length) * math::Cos(radians) + double(y));
        SetBrushColour(g, colour);
        BrushLine(g, x, y, x1, y1);
    }
    FinishBrushLayer(g);
}

Work BrushLinesWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushLines>(args);
    // The far end lies within the length of the start along each axis (and one more for rounding).
    const Work points = Work(std::abs(ClampExtent(w.length))) + 2;
    const Work stroke = StrokeWork(w.brushSize) + 100 + BrushLineWork(points, w.brushSize, w.spacing);
    return WorkAdd(BrushLayerWork(c, w.brushSize, w.blendMode), WorkMul(Times(w.count), stroke));
}

// BrushCircles (opcode 2): count circles at random centres, each of the base radius plus a draw
// of radiusRange, filled or outlined.
void BrushCircles(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushCircles>(args);
    // A range of 0 draws 0 (GenRandom never divides by it). A base radius beyond +-32767 is
    // clamped (see kMaxStrokeExtent); r^2 is then 64-bit work.
    const std::int32_t baseRadius = ClampExtent(w.radius);
    const bool filled = w.fill != 0;
    const std::int32_t spacing = w.spacing;

    BeginBrushLayer(g, BrushSetupOf(w));
    g.BrushSpacing = spacing;
    for (std::int32_t c = 0; c < w.count; ++c) {
        const StrokeRgb colour = StrokeColour(g, RgbOf(w), w.fixedColour);
        const std::int32_t x = GenRandom(g, g.canvas.Width);
        const std::int32_t y = GenRandom(g, g.canvas.Height);
        SetBrushColour(g, colour);
        const std::int32_t r = GenRandom(g, w.radiusRange) + baseRadius;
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

Work BrushCirclesWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushCircles>(args);
    // The largest radius the draws can give; a circle of radius 0 or less draws its closing stamps only.
    const Work r = Work(std::clamp<std::int64_t>(std::int64_t(ClampExtent(w.radius)) + RandomBound(w.radiusRange), 0,
                                                 2 * kMaxStrokeExtent + 1));
    Work circle;
    if (w.fill != 0) {
        // 2r - 1 rows, each a square root and a line of at most 2r + 1 points.
        circle = 2 * r * 20 + WorkMul(2 * r, BrushLineWork(2 * r + 2, w.brushSize, w.spacing));
    } else {
        // Up to r + 1 steps of the octant walk, eight stamps at every BrushSpacing-th, and the closing eight.
        const Work spacing = w.spacing == 0 ? Work(1) << 32 : Work(std::uint32_t(w.spacing));
        circle = 4 * (r + 2) + WorkMul(8 * ((r + 2) / spacing + 2), StampWork(w.brushSize));
    }
    return WorkAdd(BrushLayerWork(c, w.brushSize, w.blendMode),
                   WorkMul(Times(w.count), WorkAdd(StrokeWork(w.brushSize) + 100, circle)));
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

// BrushCurves (opcode 4): count curves through control points a random step apart, each drawn
// as lines between evenly spaced samples.
void BrushCurves(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushCurves>(args);
    // More than 256 control points or samples are clamped to 256, the size of the tables.
    const std::int32_t n = std::min(w.points, 256);
    const std::int32_t m = std::min(w.samples, 256);
    // A step range beyond +-32767 is clamped (see kMaxStrokeExtent); a range of 0 draws 0.
    const std::int32_t stepRange = ClampExtent(w.stepRange);

    BeginBrushLayer(g, BrushSetupOf(w));
    g.BrushSpacing = w.spacing;
    for (std::int32_t c = 0; c < w.count; ++c) {
        const StrokeRgb colour = StrokeColour(g, RgbOf(w), w.fixedColour);
        std::int32_t x = GenRandom(g, g.canvas.Width);
        std::int32_t y = GenRandom(g, g.canvas.Height);
        GenRandom(g, w.points);  // two draws whose values go unused
        GenRandom(g, w.points);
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

Work BrushCurvesWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushCurves>(args);
    const Work n = Work(std::clamp(w.points, 0, 256)), m = Work(std::clamp(w.samples, 0, 256));
    const std::int32_t stepRange = ClampExtent(w.stepRange);
    // Each control point lies within one step of the one before. The samples lie on the curve,
    // which is no longer than its control polygon, so the lines between them walk at most the
    // polygon's extent plus a few points each for the rounding of the samples.
    const Work step = Work(RandomBound(stepRange)) + Work(std::abs(stepRange / 2)) + 1;
    const Work points = n * step + 3 * m;
    const Work curve = StrokeWork(w.brushSize) + 60 * (n + 1) + m * (n * n + 2 * n) +
                       (m >= 2 ? BrushLineWork(points, w.brushSize, w.spacing) + WorkMul(m, 2 * StampWork(w.brushSize))
                               : 0);
    return WorkAdd(BrushLayerWork(c, w.brushSize, w.blendMode), WorkMul(Times(w.count), curve));
}

}  // namespace orvane::gen
