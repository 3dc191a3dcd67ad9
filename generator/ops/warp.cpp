// Displacement warps SineWarp (13), LumaWarp (14) and RippleWarp (16), and the two bilinear
// samplers they share with the kaleidoscope. Each warp copies the ImageBuffer into the
// LayerBuffer and resamples that copy through its displacement field back into the ImageBuffer
// (colour bytes only, alpha untouched). Touches the three canvas buffers and g.SampleCursor.
#include "generator/ops/warp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/bilinear.h"
#include "generator/ops/ops.h"
#include "generator/sine_approx.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Columns whose per-column shifts are tabled at once (on the stack); wider canvases take
// several blocks, with the same arithmetic and so the same bytes.
constexpr std::int32_t kBlock = 1024;

// One axis of a sample position: the truncated, unreduced index and the blend fraction.
struct AxisSample {
    std::int64_t index;
    double fraction;
};

// Truncates toward zero. No record can produce a NaN or a magnitude near 2^62, but the samplers
// are shared: NaN counts as 0 and larger magnitudes (infinities too) saturate at 2^62 with no
// fraction, so the conversion is always defined.
inline AxisSample SplitPosition(float s) {
    const double d = s;
    if (d >= 0.0 && d < 2147483648.0) {
        const auto i = std::int32_t(d);
        return {i, d - double(i)};
    }
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    if (d != d) return {0, 0.0};
    if (d >= kLimit) return {std::int64_t(1) << 62, 0.0};
    if (d <= -kLimit) return {-(std::int64_t(1) << 62), 0.0};
    const auto i = std::int64_t(d);
    return {i, d - double(i)};
}

// Repeated subtraction of the size, done at once for far positions. An index below 0 comes only
// from a position of -1 or less (outside every warp's range): it wraps the other way.
inline std::int32_t WrapIndex(std::int64_t i, std::int32_t size) {
    if (i >= 0) {
        if (i < size) return std::int32_t(i);
        if (i - size < size) return std::int32_t(i - size);
        return std::int32_t(i % size);
    }
    const auto r = std::int32_t(i % size);
    return r < 0 ? r + size : r;
}

// The last index for positions beyond the far edge; index 0 for positions of -1 or less.
inline std::int32_t ClampIndex(std::int64_t i, std::int32_t size) {
    if (i >= size) return size - 1;
    return i < 0 ? 0 : std::int32_t(i);
}

#if defined(ORVANE_WIDE_VECTORS)
// RippleWarp's swings at distances (k, b) for k = first .. first + 4 quads - 1 into out, four at a
// time: sin(sqrt(k^2 + b^2) radial + phase) scale / 32 by the bounded sine, the steps of the
// two-lane loops (dy2 = b^2).
ORVANE_WIDE void CoarseSwingsWide(double* out, std::int32_t quads, double first, double dy2, double radial, double phase,
                                  double scale) {
    const __m256d radialV = _mm256_set1_pd(radial), phaseV = _mm256_set1_pd(phase), dy2V = _mm256_set1_pd(dy2);
    const __m256d scaleV = _mm256_set1_pd(scale), eighth = _mm256_set1_pd(0.03125), four = _mm256_set1_pd(4.0);
    __m256d kv = _mm256_set_pd(first + 3.0, first + 2.0, first + 1.0, first);
    for (std::int32_t i = 0; i < quads; ++i, kv = _mm256_add_pd(kv, four)) {
        const __m256d d = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(kv, kv), dy2V));
        const __m256d s = math::SineApprox4(_mm256_add_pd(_mm256_mul_pd(d, radialV), phaseV));
        _mm256_storeu_pd(out + 4 * i, _mm256_mul_pd(_mm256_mul_pd(s, scaleV), eighth));
    }
}

// RippleWarp's positions column0 + k + swing[k] and row + swing[k] in single precision, four at a
// time, for k below count rounded down to a multiple of four; returns that many.
ORVANE_WIDE std::int32_t PlaceWide(const double* swing, double column0, double row, std::int32_t count, float* sxs,
                                   float* sys) {
    const __m256d sy = _mm256_set1_pd(row), four = _mm256_set1_pd(4.0);
    __m256d sx = _mm256_set_pd(column0 + 3.0, column0 + 2.0, column0 + 1.0, column0);
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4, sx = _mm256_add_pd(sx, four)) {
        const __m256d w = _mm256_loadu_pd(swing + k);
        _mm_storeu_ps(sxs + k, _mm256_cvtpd_ps(_mm256_add_pd(sx, w)));
        _mm_storeu_ps(sys + k, _mm256_cvtpd_ps(_mm256_add_pd(sy, w)));
    }
    return k;
}
#endif

// One sample written at byte `at` of the image, which the caller keeps on the canvas. Rows are
// found as row * Stride, the value RowOffsets holds. Always inlined: the kaleidoscope calls the
// public samplers once a pixel, and a call more there costs a tenth of its time.
template <bool kWrapped>
[[gnu::always_inline]] inline void SampleAt(const SampleView& v, float sx, float sy, std::int32_t at) {
    const AxisSample ax = SplitPosition(sx);
    const AxisSample ay = SplitPosition(sy);
    const std::int32_t ix = kWrapped ? WrapIndex(ax.index, v.width) : ClampIndex(ax.index, v.width);
    const std::int32_t iy = kWrapped ? WrapIndex(ay.index, v.height) : ClampIndex(ay.index, v.height);
    // The last column (row) is its own neighbour: no blending across the seam.
    const std::int32_t ix1 = ix + 1 == v.width ? ix : ix + 1;
    const std::int32_t iy1 = iy + 1 == v.height ? iy : iy + 1;
    const std::uint8_t* top = v.layer + std::size_t(iy) * std::size_t(v.stride);
    const std::uint8_t* bottom = v.layer + std::size_t(iy1) * std::size_t(v.stride);
    BlendCorners(top + 4 * ix, bottom + 4 * ix, top + 4 * ix1, bottom + 4 * ix1, ax.fraction, ay.fraction, v.image + at);
}

// The public samplers: at g.SampleCursor, which advances by 4 whether or not it was on the canvas.
template <bool kWrapped>
inline void SampleBilinear(Generator& g, float sx, float sy) {
    const std::int32_t cursor = g.SampleCursor;
    g.SampleCursor = std::int32_t(std::uint32_t(cursor) + 4u);
    const SampleView v(g);
    // A cursor off the canvas (only a caller's mistake) writes nothing.
    if (!v.Valid() || cursor < 0 || cursor > v.byteCount - 4) return;
    SampleAt<kWrapped>(v, sx, sy, cursor);
}

// Copies the image into the LayerBuffer, the source of every sample. False when there is no canvas.
bool CopyImageToLayer(Generator& g) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer || c.ByteCount <= 0) return false;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    return true;
}

// Calls body with the sampler that SampleMode selects (1 wrapped, anything else clamped), as
// run(view, sx, sy, count, byte offset): count samples into neighbouring pixels.
template <typename Body>
void WithSampler(std::int32_t sampleMode, Body&& body) {
    auto run = [](auto wrapped) {
        return [](const SampleView& v, const float* sx, const float* sy, std::int32_t count, std::int32_t at) {
            SampleRun<decltype(wrapped)::value>(v, sx, sy, count, at, [&v](float x, float y, std::int32_t to) {
                SampleAt<decltype(wrapped)::value>(v, x, y, to);
            });
        };
    };
    if (sampleMode == 1)
        body(run(std::true_type{}));
    else
        body(run(std::false_type{}));
}

}  // namespace

void SampleBilinearWrapped(Generator& g, float sx, float sy) { SampleBilinear<true>(g, sx, sy); }
void SampleBilinearClamped(Generator& g, float sx, float sy) { SampleBilinear<false>(g, sx, sy); }

void SampleRunWrapped(Generator& g, const float* sx, const float* sy, std::int32_t n, std::int32_t at) {
    const SampleView v(g);
    // A run not wholly on the canvas (only a caller's mistake) goes one sample at a time, each
    // left out where the single sampler leaves it out.
    if (!v.Valid() || n <= 0 || at < 0 || std::int64_t(at) + 4 * std::int64_t(n) > v.byteCount) {
        g.SampleCursor = at;
        for (std::int32_t k = 0; k < n; ++k) SampleBilinear<true>(g, sx[k], sy[k]);
        return;
    }
    SampleRunWrappedOnCanvas(v, sx, sy, n, at);
    g.SampleCursor = at + 4 * n;
}

void SampleRunWrappedOnCanvas(const SampleView& v, const float* sx, const float* sy, std::int32_t n, std::int32_t at) {
    SampleRun<true>(v, sx, sy, n, at, [&v](float x, float y, std::int32_t to) { SampleAt<true>(v, x, y, to); });
}

// SineWarp (13): x shifted by a sine of y, y by a cosine of x (a period count of 0: a constant
// wave), with the wrapped sampler for sampleMode 1, else the clamped one:
// sx = sin((y + phaseY) * pi / (height / (2 * periodsY))) * amplitudeX + (x + amplitudeX)
// sy = cos((x + phaseX) * pi / (width / (2 * periodsX))) * amplitudeY + (y + amplitudeY)
void SineWarp(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::SineWarp>(args);
    // Negative amplitudes (outside the range) are not clamped: the samplers take any position.
    const std::int32_t ampX = w.amplitudeX;
    const std::int32_t ampY = w.amplitudeY;
    const std::int32_t periodsX = w.periodsX;
    const std::int32_t periodsY = w.periodsY;
    const std::int32_t phaseX = w.phaseX;
    const std::int32_t phaseY = w.phaseY;
    if (!CopyImageToLayer(g)) return;
    const std::int32_t width = g.canvas.Width;
    const std::int32_t height = g.canvas.Height;

    // A period word of 0 makes the divisor infinite and the angle 0; taken directly, with no
    // division by zero. The integer sums are formed in 64 bits so that no word can overflow them.
    auto angle = [](std::int64_t pos, double size, std::int32_t periods) {
        if (periods == 0) return 0.0;
        return (double(pos) * math::kPi) / (size / (2.0 * double(periods)));
    };

    double colShift[kBlock], columnX[kBlock];
    const SampleView view(g);
    WithSampler(w.sampleMode, [&](auto run) {
        for (std::int32_t x0 = 0; x0 < width; x0 += kBlock) {
            const std::int32_t count = std::min(kBlock, width - x0);
            for (std::int32_t k = 0; k < count; ++k) {
                colShift[k] = math::Cos(angle(std::int64_t(x0 + k) + phaseX, width, periodsX)) * ampY;
                columnX[k] = double(std::int64_t(x0 + k) + ampX);
            }
            // Each row samples the copy into its own pixels: rows are shared out over the threads.
            ForRows(g.Threads, height, count, [&](std::int32_t first, std::int32_t end) {
                float sxs[kBlock], sys[kBlock];
                for (std::int32_t y = first; y < end; ++y) {
                    const double rowShift = math::Sin(angle(std::int64_t(y) + phaseY, height, periodsY)) * ampX;
                    const double sy0 = double(std::int64_t(y) + ampY);
                    for (std::int32_t k = 0; k < count; ++k) {
                        sxs[k] = float(rowShift + columnX[k]);
                        sys[k] = float(colShift[k] + sy0);
                    }
                    run(view, sxs, sys, count, y * view.stride + 4 * x0);
                }
            });
        }
    });
    g.SampleCursor = view.byteCount;
}

// LumaWarp (14): both coordinates shifted by the luma of the StoreBuffer pixel at the same place,
// with the wrapped sampler for sampleMode 1, else the clamped one. t = luma * pi;
// sx = sin(t / (129 - divisorX)) * amplitudeX + (x + amplitudeX)
// sy = cos(t / (129 - divisorY)) * amplitudeY + (y + amplitudeY)
void LumaWarp(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::LumaWarp>(args);
    const std::int32_t ampX = w.amplitudeX;
    const std::int32_t ampY = w.amplitudeY;
    // 129 would divide by zero and no displacement is defined for it: such a record is skipped.
    const std::int64_t divisorX = 129 - std::int64_t(w.divisorX);
    const std::int64_t divisorY = 129 - std::int64_t(w.divisorY);
    if (divisorX == 0 || divisorY == 0) return;
    if (!CopyImageToLayer(g) || !g.canvas.StoreBuffer) return;

    // The luma takes 255 values (0..254): the displacements are tabled per luma.
    double shiftX[255];
    double shiftY[255];
    for (int luma = 0; luma < 255; ++luma) {
        const double t = double(luma) * math::kPi;
        shiftX[luma] = math::Sin(t / double(divisorX)) * ampX;
        shiftY[luma] = math::Cos(t / double(divisorY)) * ampY;
    }

    // The luma tables too are copied out, for the same aliasing reason as the SampleView.
    std::uint8_t lumaBlue[256], lumaGreen[256], lumaRed[256];
    std::memcpy(lumaBlue, g.LumaBlue.data(), 256);
    std::memcpy(lumaGreen, g.LumaGreen.data(), 256);
    std::memcpy(lumaRed, g.LumaRed.data(), 256);
    const std::uint8_t* store = g.canvas.StoreBuffer.get();
    const std::int32_t width = g.canvas.Width;
    const std::int32_t height = g.canvas.Height;
    const SampleView view(g);
    WithSampler(w.sampleMode, [&](auto run) {
        // Each row samples the copy into its own pixels: rows are shared out over the threads.
        ForRows(g.Threads, height, width, [&](std::int32_t first, std::int32_t end) {
            float sxs[kBlock], sys[kBlock];
            for (std::int32_t y = first; y < end; ++y) {
                const double sy0 = double(std::int64_t(y) + ampY);
                for (std::int32_t x0 = 0; x0 < width; x0 += kBlock) {
                    const std::int32_t count = std::min(kBlock, width - x0);
                    const std::int32_t at = y * view.stride + 4 * x0;
                    for (std::int32_t k = 0; k < count; ++k) {
                        const std::uint8_t* s = store + at + 4 * k;
                        const int luma = lumaBlue[s[0]] + lumaGreen[s[1]] + lumaRed[s[2]];
                        sxs[k] = float(shiftX[luma] + double(std::int64_t(x0 + k) + ampX));
                        sys[k] = float(shiftY[luma] + sy0);
                    }
                    run(view, sxs, sys, count, at);
                }
            }
        });
    });
    g.SampleCursor = view.byteCount;
}

// RippleWarp (16): both coordinates shifted equally by a sine of the distance r from the centre,
// a swing of a / 32 around a fixed shift of a / 16 for the amplitude a, the frequency in 1/256
// radian per pixel of distance and the phase in degrees; the wrapped sampler for sampleMode 1,
// else the clamped one:
// v = sin(r * (frequency / 256) + phase * pi/180) * a / 32; sx = (x + s) + v, sy = (y + s) + v, s = a / 16
void RippleWarp(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::RippleWarp>(args);
    // Negative amplitudes (outside the range) are not clamped: the samplers take any position.
    const std::int32_t amplitude = w.amplitude;
    const std::int32_t frequency = w.frequency;
    const std::int32_t sampleMode = w.sampleMode;
    const std::int32_t phase = w.phase;
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer || c.ByteCount <= 0) return;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const std::int32_t cx = width / 2;
    const std::int32_t cy = height / 2;
    const std::int32_t shift = amplitude / 16;

    // The copy into the LayerBuffer row by row, each row just before a sample may read it or
    // the warp overwrites it (rows are warped from the centre out), while it is still in the
    // cache. A sample of row y reads rows y + s - |a| / 32 - 1 .. y + s + |a| / 32 + 2 at most
    // (the swing is at most |a| / 32; rounding to single precision moves a position by less
    // than 1), taken as `lowest` .. `highest` from row y; positions are above -1 for a >= 0
    // (s >= a / 32), so no row wraps from the bottom. Rows past the bottom wrap to rows
    // 0 .. highest or clamp to the last row: those are copied first. Other words (a negative
    // amplitude, a reach past the height) copy the whole image first.
    const std::int64_t rows = (amplitude < 0 ? -std::int64_t(amplitude) : amplitude) / 32 + 2;
    const std::int64_t lowest = std::min<std::int64_t>(0, shift - rows - 1);
    const std::int64_t highest = std::max<std::int64_t>(0, shift + rows + 1);
    const bool stepwise = amplitude >= 0 && highest < height;
    std::vector<std::uint8_t> copied(std::size_t(height), stepwise ? 0 : 1);
    std::int64_t copiedFrom = cy + 1, copiedTo = cy;  // the run of rows around the centre copied so far
    auto copyRow = [&](std::int64_t r) {
        if (copied[std::size_t(r)]) return;
        const std::size_t at = std::size_t(r) * std::size_t(c.Stride);
        std::memcpy(c.LayerBuffer.get() + at, c.ImageBuffer.get() + at, std::size_t(c.Stride));
        copied[std::size_t(r)] = 1;
    };
    auto cover = [&](std::int64_t from, std::int64_t to) {
        from = std::max<std::int64_t>(from, 0);
        to = std::min<std::int64_t>(to, height - 1);
        for (std::int64_t r = from; r < copiedFrom; ++r) copyRow(r);
        for (std::int64_t r = copiedTo + 1; r <= to; ++r) copyRow(r);
        copiedFrom = std::min(copiedFrom, from);
        copiedTo = std::max(copiedTo, to);
    };
    if (stepwise) {
        for (std::int64_t r = 0; r <= highest; ++r) copyRow(r);
        copyRow(height - 1);
    } else {
        std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    }
    const double radial = frequency * 0.00390625;
    const double phaseAngle = phase * 0.01745329238474369;
    const double scale = double(amplitude);
    [[maybe_unused]] const bool wide = WideVectorsAvailable();

    auto swing = [&](std::int64_t dx, std::int64_t dy) {
        return math::Sin(math::Sqrt(double(dx * dx + dy * dy)) * radial + phaseAngle) * amplitude * 0.03125;
    };

    // The swing depends only on |x - cx| and |y - cy|: for each |dy| the row of swings by x is
    // worked out once (the half left of the centre mirrors the right one) and serves the rows
    // cy - |dy| and cy + |dy|. row[cx + k] holds the swing at |x - cx| = k.
    const std::int32_t maxDx = std::max(cx, width - 1 - cx);
    const std::int32_t maxDy = std::max(cy, height - 1 - cy);
    // Rows are worked out eight at a time (a band), so that each read of the triangle below
    // serves eight rows.
    constexpr std::int32_t kBand = 8;
    const std::size_t rowLength = std::size_t(cx + maxDx + 2);
    std::vector<double> band(kBand * rowLength);

    // Where every angle lies within the coarse sine's range, the swings come from it: within
    // |a| / 32 (2^-44 + 2^-51) < |a| 2^-48 of the exact ones with the products' roundings, and
    // a position's sum adds its own roundings, under 2^-52 (|x + s| + |a|); so the exact and the
    // coarse position (before single precision) lie within `reach` of x + s + the coarse swing.
    // Where |x + s| >= `guard` the sums are beyond 1 in magnitude, where every rounding boundary
    // of single precision is a multiple of 2^-24: a coarse swing farther than `reach` from every
    // multiple of 2^-24 rounds every such position as the exact one does. The rows keep only
    // such swings and exact ones (a swing too near a multiple is worked out exactly). Positions
    // with a smaller |x + s| or |y + s| (a few columns and rows of small amplitudes) take the
    // exact swing. Beyond the coarse sine's range every swing is exact.
    const double largestPosition = double(std::max(width, height)) + math::Fabs(double(shift));
    const double farthest = math::Sqrt(double(maxDx) * maxDx + double(maxDy) * maxDy) * math::Fabs(radial) +
                            math::Fabs(phaseAngle);
    const bool coarse = farthest <= math::kSineApproxRange / 2;
    const double magnitude = math::Fabs(scale);
    const double reach = magnitude * 0x1p-48 + (largestPosition + magnitude) * 0x1p-52;
    const double guard = coarse ? magnitude * 0.03125 + 2.0 : 0.0;

    // Row |dy| = b's swings at |dx| = k: every value depends on k^2 + b^2 alone (the coarse and
    // the exact one alike), so the swing at (k, b) with k < b is row k's at b. Rows up to the
    // smaller of the two half sizes keep their swings from |dx| = b on in a triangle (capped in
    // size: larger canvases work every swing out).
    const std::int32_t square = std::min(maxDx, maxDy);
    const bool mirrored = square <= 1024;
    // Row b starts 8 doubles (a cache line) after the end of row b - 1: rows about 4 KiB long
    // would otherwise put a column's values in a handful of cache sets. Written before it is
    // read: no need to clear it.
    constexpr std::size_t kPad = 8;
    auto rowStart = [square](std::int32_t b) {
        return std::size_t(b) * std::size_t(2 * square + 3 - b) / 2 + kPad * std::size_t(b);
    };
    const std::unique_ptr<double[]> triangle(mirrored ? new double[rowStart(square + 1)] : nullptr);

    auto fillRow = [&](std::int32_t ady, double* row) {
        double* right = row + cx;
        const double dy2 = double(ady) * ady;
        const bool kept = mirrored && ady <= square;
        const std::int32_t from = kept ? ady : 0;
        std::int32_t k = from;
        if (coarse) {
            // Swings at most |a| / 32 < 2^26: times 2^24 they stay below 2^51, where the
            // shifter rounds them to an integer.
            constexpr double kShifter = 0x1.8p52;
            const double near = reach * 0x1p24;
#if defined(__SSE2__)
            // Two distances at a time, each step exact (k^2 + dy^2 is below 2^31), in three
            // passes over the row: the angles, the swings, the test (short chains of dependent
            // steps, which the processor overlaps).
            const std::int32_t pairs = (maxDx + 1 - from) / 2;
            std::int32_t done = 0;  // pairs worked out four at a time
#if defined(ORVANE_WIDE_VECTORS)
            if (wide) {
                CoarseSwingsWide(right + from, pairs / 2, double(from), dy2, radial, phaseAngle, scale);
                done = pairs / 2 * 2;
            }
#endif
            {
                const __m128d radialV = _mm_set1_pd(radial), phaseV = _mm_set1_pd(phaseAngle);
                const __m128d dy2V = _mm_set1_pd(dy2), two = _mm_set1_pd(2.0);
                __m128d kv = _mm_set_pd(double(from + 2 * done) + 1.0, double(from + 2 * done));
                for (std::int32_t i = done; i < pairs; ++i, kv = _mm_add_pd(kv, two)) {
                    const __m128d d = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(kv, kv), dy2V));
                    _mm_storeu_pd(right + from + 2 * i, _mm_add_pd(_mm_mul_pd(d, radialV), phaseV));
                }
            }
            {
                const __m128d scaleV = _mm_set1_pd(scale), eighth = _mm_set1_pd(0.03125);
                for (std::int32_t i = done; i < pairs; ++i) {
                    double* at = right + from + 2 * i;
                    const __m128d s = math::SineApprox2(_mm_loadu_pd(at));
                    _mm_storeu_pd(at, _mm_mul_pd(_mm_mul_pd(s, scaleV), eighth));
                }
            }
            {
                const __m128d shifter = _mm_set1_pd(kShifter), nearV = _mm_set1_pd(near);
                const __m128d units = _mm_set1_pd(0x1p24), sign = _mm_set1_pd(-0.0);
                for (std::int32_t i = 0; i < pairs; ++i) {
                    const __m128d y = _mm_mul_pd(_mm_loadu_pd(right + from + 2 * i), units);
                    const __m128d off = _mm_andnot_pd(sign, _mm_sub_pd(y, _mm_sub_pd(_mm_add_pd(y, shifter), shifter)));
                    const int tooNear = _mm_movemask_pd(_mm_cmple_pd(off, nearV));
                    if (tooNear == 0) continue;
                    for (int j = 0; j < 2; ++j)
                        if ((tooNear >> j) & 1) right[from + 2 * i + j] = swing(from + 2 * i + j, ady);
                }
            }
            k = from + 2 * pairs;
#endif
            for (; k <= maxDx; ++k) {
                const double d2 = double(k) * k + dy2;
                const double w = math::SineApprox(math::Sqrt(d2) * radial + phaseAngle) * scale * 0.03125;
                const double y = w * 0x1p24;
                right[k] = math::Fabs(y - ((y + kShifter) - kShifter)) <= near ? swing(k, ady) : w;
            }
        } else {
            for (; k <= maxDx; ++k) right[k] = swing(k, ady);
        }
        if (kept) std::copy(right + ady, right + square + 1, triangle.get() + rowStart(ady));
    };
    // Rows a0 .. a0 + n - 1 into the band: their own swings, then those at |dx| < |dy| from the
    // triangle (rows before the band: eight neighbouring values of each) or from the band's
    // earlier rows, then the left half mirrored.
    auto fillBand = [&](std::int32_t a0, std::int32_t n) {
        for (std::int32_t r = 0; r < n; ++r) fillRow(a0 + r, band.data() + std::size_t(r) * rowLength);
        auto right = [&](std::int32_t r) { return band.data() + std::size_t(r) * rowLength + cx; };
        const std::int32_t kept = mirrored ? std::max(0, std::min(n, square - a0 + 1)) : 0;
        if (kept > 0) {
            // Row j's swings at a0 .. a0 + kept - 1 (row j + 1 starts square - j + kPad later).
            std::size_t at = std::size_t(a0);
            for (std::int32_t j = 0; j < a0; at += std::size_t(square - j) + kPad, ++j)
                for (std::int32_t r = 0; r < kept; ++r) right(r)[j] = triangle[at + std::size_t(r)];
            for (std::int32_t r = 1; r < kept; ++r)
                for (std::int32_t j = 0; j < r; ++j) right(r)[a0 + j] = right(j)[a0 + r];
        }
        for (std::int32_t r = 0; r < n; ++r) {
            // Column cx - k mirrors column cx + k.
            double* row = band.data() + std::size_t(r) * rowLength;
            const double* half = row + cx;
            std::int32_t x = 0;
#if defined(__SSE2__)
            for (; x + 2 <= cx; x += 2) {
                const __m128d pair = _mm_loadu_pd(half + cx - x - 1);
                _mm_storeu_pd(row + x, _mm_shuffle_pd(pair, pair, 1));
            }
#endif
            for (; x < cx; ++x) row[x] = half[cx - x];
        }
    };

    // The positions of columns x0 .. x0 + count - 1 of row y (|y - cy| = ady).
    auto place = [&](const double* row, std::int32_t y, std::int32_t ady, std::int32_t x0, std::int32_t count, float* sxs,
                     float* sys) {
        const double sy0 = double(std::int64_t(y) + shift);
        const double* v = row + x0;
        auto column = [&](std::int32_t k) { return double(std::int64_t(x0 + k) + shift); };
        std::int32_t k = 0;
#if defined(ORVANE_WIDE_VECTORS)
        if (wide) k = PlaceWide(v, column(0), sy0, count, sxs, sys);
#endif
#if defined(__SSE2__)
        const __m128d sy = _mm_set1_pd(sy0), four = _mm_set1_pd(4.0);
        __m128d sx0 = _mm_set_pd(column(k + 1), column(k)), sx1 = _mm_set_pd(column(k + 3), column(k + 2));
        for (; k + 4 <= count; k += 4, sx0 = _mm_add_pd(sx0, four), sx1 = _mm_add_pd(sx1, four)) {
            const __m128d w0 = _mm_loadu_pd(v + k), w1 = _mm_loadu_pd(v + k + 2);
            _mm_storeu_ps(sxs + k, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(sx0, w0)), _mm_cvtpd_ps(_mm_add_pd(sx1, w1))));
            _mm_storeu_ps(sys + k, _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(sy, w0)), _mm_cvtpd_ps(_mm_add_pd(sy, w1))));
        }
#endif
        for (; k < count; ++k) {
            sxs[k] = float(column(k) + v[k]);
            sys[k] = float(sy0 + v[k]);
        }

        // The positions near 0 from the exact swing.
        auto exact = [&](std::int32_t k) {
            const std::int32_t x = x0 + k;
            const double w = swing(x < cx ? cx - x : x - cx, ady);
            sxs[k] = float(column(k) + w);
            sys[k] = float(sy0 + w);
        };
        if (math::Fabs(sy0) < guard) {
            for (k = 0; k < count; ++k) exact(k);
            return;
        }
        // Columns with |x + s| < guard: x + s within -guard .. guard (guard < 2^27).
        const std::int64_t reachX = std::int64_t(guard) + 1;
        const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t(shift) - reachX - x0);
        const std::int64_t last = std::min<std::int64_t>(count - 1, -std::int64_t(shift) + reachX - x0);
        for (std::int64_t j = first; j <= last; ++j)
            if (math::Fabs(column(std::int32_t(j))) < guard) exact(std::int32_t(j));
    };

    const SampleView view(g);
    float sxs[kBlock], sys[kBlock];
    WithSampler(sampleMode, [&](auto run) {
        for (std::int32_t a0 = 0; a0 <= maxDy; a0 += kBand) {
            const std::int32_t n = std::min(kBand, maxDy - a0 + 1);
            fillBand(a0, n);
            for (std::int32_t ady = a0; ady < a0 + n; ++ady) {
                const double* row = band.data() + std::size_t(ady - a0) * rowLength;
                cover(std::int64_t(cy) - ady + lowest, std::int64_t(cy) + ady + highest);
                for (const std::int32_t y : {cy - ady, cy + ady}) {
                    if (y < 0 || y >= height) continue;
                    for (std::int32_t x0 = 0; x0 < width; x0 += kBlock) {
                        const std::int32_t count = std::min(kBlock, width - x0);
                        place(row, y, ady, x0, count, sxs, sys);
                        run(view, sxs, sys, count, y * view.stride + 4 * x0);
                    }
                    if (ady == 0) break;  // cy - 0 and cy + 0 are the same row
                }
            }
        }
    });
    cover(0, height - 1);
    g.SampleCursor = view.byteCount;
}

// The warps: a copy of the image and a bilinear sample for every pixel, far displacements
// taking a division to fold back (RippleWarp a square root as well).
Work SineWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(50); }
Work LumaWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(60); }
Work RippleWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(50); }

}  // namespace orvane::gen
