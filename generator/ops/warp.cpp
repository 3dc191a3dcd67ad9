// Displacement warps SineWarp (13), LumaWarp (14) and RippleWarp (16), and the two bilinear
// samplers they share with the kaleidoscope. Each warp copies the ImageBuffer into the
// LayerBuffer and resamples that copy through its displacement field back into the ImageBuffer
// (colour bytes only, alpha untouched). Touches the three canvas buffers and g.SampleCursor.
#include "generator/ops/warp.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "generator/gen_math.h"
#include "generator/ops/bilinear.h"
#include "generator/ops/ops.h"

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

// One sample written at byte `at` of the image, which the caller keeps on the canvas. Rows are
// found as row * Stride, the value RowOffsets holds.
template <bool kWrapped>
inline void SampleAt(const SampleView& v, float sx, float sy, std::int32_t at) {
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

// SineWarp (13): x shifted by a sine of y, y by a cosine of x.
//   word 2  horizontal amplitude, pixels (>= 0)
//   word 3  vertical amplitude, rows (>= 0)
//   word 4  periods of the vertical wave across the width (0: constant wave)
//   word 5  periods of the horizontal wave across the height (0: constant wave)
//   word 6  phase of the vertical wave, pixels (added to x)
//   word 7  phase of the horizontal wave, rows (added to y)
//   word 8  SampleMode: 1 wrapped sampler, else clamped
// sx = sin((y + w7) * pi / (height / (2 * w5))) * w2 + (x + w2)
// sy = cos((x + w6) * pi / (width / (2 * w4))) * w3 + (y + w3)
void SineWarp(Generator& g, const OpArgs& args) {
    // Negative amplitudes (outside the range) are not clamped: the samplers take any position.
    const std::int32_t ampX = args.Word(2);
    const std::int32_t ampY = args.Word(3);
    const std::int32_t periodsX = args.Word(4);
    const std::int32_t periodsY = args.Word(5);
    const std::int32_t phaseX = args.Word(6);
    const std::int32_t phaseY = args.Word(7);
    const std::int32_t sampleMode = args.Word(8);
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
    float sxs[kBlock], sys[kBlock];
    const SampleView view(g);
    WithSampler(sampleMode, [&](auto run) {
        for (std::int32_t x0 = 0; x0 < width; x0 += kBlock) {
            const std::int32_t count = std::min(kBlock, width - x0);
            for (std::int32_t k = 0; k < count; ++k) {
                colShift[k] = math::Cos(angle(std::int64_t(x0 + k) + phaseX, width, periodsX)) * ampY;
                columnX[k] = double(std::int64_t(x0 + k) + ampX);
            }
            for (std::int32_t y = 0; y < height; ++y) {
                const double rowShift = math::Sin(angle(std::int64_t(y) + phaseY, height, periodsY)) * ampX;
                const double sy0 = double(std::int64_t(y) + ampY);
                for (std::int32_t k = 0; k < count; ++k) {
                    sxs[k] = float(rowShift + columnX[k]);
                    sys[k] = float(colShift[k] + sy0);
                }
                run(view, sxs, sys, count, y * view.stride + 4 * x0);
            }
        }
    });
    g.SampleCursor = view.byteCount;
}

// LumaWarp (14): both coordinates shifted by the luma of the StoreBuffer pixel at the same place.
//   word 2  horizontal amplitude, pixels (>= 0)
//   word 3  vertical amplitude, rows (>= 0)
//   word 4  horizontal divisor control: the luma angle is divided by 129 - word 4
//   word 5  vertical divisor control: divided by 129 - word 5
//   word 6  SampleMode: 1 wrapped sampler, else clamped
// t = luma * pi; sx = sin(t / (129 - w4)) * w2 + (x + w2); sy = cos(t / (129 - w5)) * w3 + (y + w3)
void LumaWarp(Generator& g, const OpArgs& args) {
    const std::int32_t ampX = args.Word(2);
    const std::int32_t ampY = args.Word(3);
    // 129 would divide by zero and no displacement is defined for it: such a record is skipped.
    const std::int64_t divisorX = 129 - std::int64_t(args.Word(4));
    const std::int64_t divisorY = 129 - std::int64_t(args.Word(5));
    const std::int32_t sampleMode = args.Word(6);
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
    float sxs[kBlock], sys[kBlock];
    WithSampler(sampleMode, [&](auto run) {
        for (std::int32_t y = 0; y < height; ++y) {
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
    g.SampleCursor = view.byteCount;
}

// RippleWarp (16): both coordinates shifted equally by a sine of the distance from the centre.
//   word 2  amplitude: a swing of word 2 / 32 around a fixed shift of word 2 / 16 (>= 0)
//   word 3  radial frequency, 1/256 radian per pixel of distance
//   word 4  SampleMode: 1 wrapped sampler, else clamped
//   word 5  phase, degrees
// v = sin(r * (w3 / 256) + w5 * pi/180) * w2 / 32; sx = (x + s) + v, sy = (y + s) + v, s = w2 / 16
void RippleWarp(Generator& g, const OpArgs& args) {
    // Negative amplitudes (outside the range) are not clamped: the samplers take any position.
    const std::int32_t amplitude = args.Word(2);
    const std::int32_t frequency = args.Word(3);
    const std::int32_t sampleMode = args.Word(4);
    const std::int32_t phase = args.Word(5);
    if (!CopyImageToLayer(g)) return;
    const std::int32_t width = g.canvas.Width;
    const std::int32_t height = g.canvas.Height;
    const std::int32_t cx = width / 2;
    const std::int32_t cy = height / 2;
    const std::int32_t shift = amplitude / 16;
    const double radial = frequency * 0.00390625;
    const double phaseAngle = phase * 0.01745329238474369;

    auto swing = [&](std::int64_t dx, std::int64_t dy) {
        const std::int64_t d2 = dx * dx + dy * dy;
        return math::Sin(math::Sqrt(double(d2)) * radial + phaseAngle) * amplitude * 0.03125;
    };

    // The swing depends only on |x - cx| and |y - cy|: one table of |x - cx| serves both rows
    // cy - |dy| and cy + |dy|, mirrored about the centre column. Each row sets the cursor itself.
    double swingByDx[kBlock];
    const std::int32_t maxDx = std::max(cx, width - 1 - cx);
    const std::int32_t maxDy = std::max(cy, height - 1 - cy);
    const std::int32_t tabled = std::min(maxDx + 1, kBlock);
    const SampleView view(g);
    float sxs[kBlock], sys[kBlock];
    WithSampler(sampleMode, [&](auto run) {
        for (std::int32_t ady = 0; ady <= maxDy; ++ady) {
            for (std::int32_t k = 0; k < tabled; ++k) swingByDx[k] = swing(k, ady);
            for (const std::int32_t y : {cy - ady, cy + ady}) {
                if (y < 0 || y >= height) continue;
                const double sy0 = double(std::int64_t(y) + shift);
                for (std::int32_t x0 = 0; x0 < width; x0 += kBlock) {
                    const std::int32_t count = std::min(kBlock, width - x0);
                    for (std::int32_t k = 0; k < count; ++k) {
                        const std::int32_t x = x0 + k;
                        const std::int32_t adx = x < cx ? cx - x : x - cx;
                        const double v = adx < tabled ? swingByDx[adx] : swing(adx, ady);
                        sxs[k] = float(double(std::int64_t(x) + shift) + v);
                        sys[k] = float(sy0 + v);
                    }
                    run(view, sxs, sys, count, y * view.stride + 4 * x0);
                }
                if (ady == 0) break;  // cy - 0 and cy + 0 are the same row
            }
        }
    });
    g.SampleCursor = view.byteCount;
}

// The warps: a copy of the image and a bilinear sample for every pixel, far displacements
// taking a division to fold back (RippleWarp a square root as well).
Work SineWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(50); }
Work LumaWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(60); }
Work RippleWarpWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(50); }

}  // namespace orvane::gen
