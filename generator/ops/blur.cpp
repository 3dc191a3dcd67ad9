// Sharpen (35), MedianCross (36), NoiseWarp (39) and MotionBlur (46): each copies the ImageBuffer
// into the LayerBuffer and recomputes the image from neighbouring or displaced bytes of that copy.
// Touches the ImageBuffer and LayerBuffer, BlurOffsets, OffsetFieldFailed and the random state;
// NoiseWarp's OffsetField is allocated per run and freed before it returns.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/gen_math.h"
#include "generator/ops/filter.h"
#include "generator/ops/motion_blur.h"
#include "generator/ops/offset_field.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// Copies the image into the LayerBuffer. False when there is no canvas to work on.
bool CopyImageToLayer(Generator& g) {
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer || c.ByteCount <= 0) return false;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    return true;
}

// ---- MedianCross ----

inline std::uint8_t Median5(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t e) {
    // The middle of five without a sort: the median of e and two values that each leave out an
    // extreme of a..d.
    const std::uint8_t lo = std::max(std::min(a, b), std::min(c, d));
    const std::uint8_t hi = std::min(std::max(a, b), std::max(c, d));
    return std::max(std::min(e, lo), std::min(std::max(e, lo), hi));
}

// Colour bytes of one pixel at byte k, with the neighbours at the given byte offsets.
void MedianPixel(const std::uint8_t* src, std::uint8_t* dst, std::int32_t k, std::int32_t up, std::int32_t down,
                 std::int32_t left, std::int32_t right) {
    for (std::int32_t i = k; i < k + 3; ++i)
        dst[i] = Median5(src[i], src[i + down], src[i + up], src[i + right], src[i + left]);
}

// Bytes [k0, k1) (whole pixels) whose left and right neighbours are the adjacent pixels in
// buffer order. Alpha bytes keep their value: the copy holds the same alpha as the image.
void MedianRun(const std::uint8_t* src, std::uint8_t* dst, std::int32_t k0, std::int32_t k1, std::int32_t up,
               std::int32_t down) {
    std::int32_t k = k0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
    for (; k + 16 <= k1; k += 16) {
        auto load = [&](std::int32_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at)); };
        const __m128i centre = load(k);
        const __m128i a = load(k + down), b = load(k + up), c = load(k + 4), d = load(k - 4);
        const __m128i lo = _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
        const __m128i hi = _mm_min_epu8(_mm_max_epu8(a, b), _mm_max_epu8(c, d));
        const __m128i med = _mm_max_epu8(_mm_min_epu8(centre, lo), _mm_min_epu8(_mm_max_epu8(centre, lo), hi));
        const __m128i out = _mm_or_si128(_mm_and_si128(alpha, centre), _mm_andnot_si128(alpha, med));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), out);
    }
#endif
    for (; k < k1; k += 4) MedianPixel(src, dst, k, up, down, -4, 4);
}

// ---- MotionBlur ----

// floor(n / d) as a multiply and shift, exact for n < 2^24 and 1 <= d <= 2^16.
struct Divider {
    std::uint64_t magic;
    explicit Divider(std::uint32_t d) : magic(((std::uint64_t(1) << 40) + d - 1) / d) {}
    std::uint32_t operator()(std::uint32_t n) const { return std::uint32_t((std::uint64_t(n) * magic) >> 40); }
};

// Pixels of a row handled at once; the sums live on the stack.
constexpr std::int32_t kBlurBlock = 1024;

// A count of -1 (modulo 2^32): takes pixels out of running sums, which stay exact because the
// unsigned sums wrap and every true sum fits.
constexpr std::uint32_t kRemove = 0xFFFFFFFFu;

// Adds `count` times the bytes of `pixels` source pixels to their sums (alpha too: never read).
template <typename Sum>
inline void AddRun(Sum* sums, const std::uint8_t* src, std::int32_t pixels, std::uint32_t count) {
    const std::int32_t bytes = 4 * pixels;
    if (count == 1)
        for (std::int32_t j = 0; j < bytes; ++j) sums[j] = Sum(sums[j] + src[j]);
    else if (count == kRemove)
        for (std::int32_t j = 0; j < bytes; ++j) sums[j] = Sum(sums[j] - src[j]);
    else
        for (std::int32_t j = 0; j < bytes; ++j) sums[j] = Sum(sums[j] + count * src[j]);
}

// Adds `count` times one source pixel to `pixels` sums.
template <typename Sum>
inline void AddRepeated(Sum* sums, const std::uint8_t* pixel, std::int32_t pixels, std::uint32_t count) {
    const Sum p0 = Sum(count * pixel[0]), p1 = Sum(count * pixel[1]), p2 = Sum(count * pixel[2]);
    for (std::int32_t j = 0; j < pixels; ++j) {
        sums[4 * j] = Sum(sums[4 * j] + p0);
        sums[4 * j + 1] = Sum(sums[4 * j + 1] + p1);
        sums[4 * j + 2] = Sum(sums[4 * j + 2] + p2);
    }
}

// Adds `count` times the source row at column offset dx to the sums of destination columns
// [x0, x0 + pixels), with the column rule of WrapEdges (dx within one width when wrapping).
template <typename Sum>
void AddShiftedRow(Sum* sums, const std::uint8_t* row, std::int32_t width, bool wrap, std::int32_t x0,
                   std::int32_t pixels, std::int32_t dx, std::uint32_t count) {
    std::int32_t x = x0;
    const std::int32_t end = x0 + pixels;
    while (x < end) {
        const std::int32_t s = x + dx;
        Sum* at = sums + 4 * (x - x0);
        if (wrap) {
            // A contiguous stretch of source columns up to the edge it would cross.
            const std::int32_t sx = s < 0 ? s + width : s >= width ? s - width : s;
            const std::int32_t run = std::min(end - x, width - sx);
            AddRun(at, row + 4 * sx, run, count);
            x += run;
        } else if (s < 0) {
            const std::int32_t n = std::min(end - x, -s);
            AddRepeated(at, row, n, count);
            x += n;
        } else if (s >= width) {
            AddRepeated(at, row + 4 * (width - 1), end - x, count);
            x = end;
        } else {
            const std::int32_t n = std::min(end - x, width - s);
            AddRun(at, row + 4 * s, n, count);
            x += n;
        }
    }
}

// The sums of one MotionBlur run, a block of a row at a time. Sum is 16 bits wide when the
// largest sum, 255 per sample, fits (twice as many lanes per vector), else 32 bits.
template <typename Sum>
void BlurRows(Generator& g, std::int32_t samples) {
    const Canvas& c = g.canvas;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const bool wrap = c.WrapEdges == 1;
    const std::int32_t* offX = g.BlurOffsets[0].data();
    const std::int32_t* offY = g.BlurOffsets[1].data();
    // Clamped offsets beyond the canvas all land on its edge, so they are saturated first and
    // merge with their neighbours; offsets along the line are monotonic, so equal ones are
    // adjacent and merge into one count.
    auto effectiveX = [&](std::int32_t i) { return wrap ? offX[i] : std::clamp(offX[i], -(width - 1), width - 1); };
    auto effectiveY = [&](std::int32_t i) { return wrap ? offY[i] : std::clamp(offY[i], -(height - 1), height - 1); };

    const std::uint8_t* src = c.LayerBuffer.get();
    std::uint8_t* dst = c.ImageBuffer.get();
    const Divider divide{std::uint32_t(samples)};
    Sum sums[4 * kBlurBlock];
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x0 = 0; x0 < width; x0 += kBlurBlock) {
            const std::int32_t pixels = std::min(kBlurBlock, width - x0);
            std::fill(sums, sums + 4 * pixels, Sum(0));
            for (std::int32_t i = 0; i < samples;) {
                const std::int32_t ex = effectiveX(i), ey = effectiveY(i);
                std::int32_t next = i + 1;
                while (next < samples && effectiveX(next) == ex && effectiveY(next) == ey) ++next;
                std::int32_t sy = y + ey;
                sy = wrap ? (sy < 0 ? sy + height : sy >= height ? sy - height : sy) : std::clamp(sy, 0, height - 1);
                AddShiftedRow(sums, src + c.RowOffsets[std::size_t(sy)], width, wrap, x0, pixels, ex,
                              std::uint32_t(next - i));
                i = next;
            }
            std::uint8_t* out = dst + c.RowOffsets[std::size_t(y)] + 4 * x0;
            for (std::int32_t j = 0; j < pixels; ++j) {
                out[4 * j] = std::uint8_t(divide(sums[4 * j]));
                out[4 * j + 1] = std::uint8_t(divide(sums[4 * j + 1]));
                out[4 * j + 2] = std::uint8_t(divide(sums[4 * j + 2]));
            }
        }
    }
}

// A row or column index under the edge rule: one wrap (offsets stay within one canvas size when
// wrapping) or a clamp.
inline std::int32_t EdgeIndex(std::int32_t k, std::int32_t size, bool wrap) {
    if (wrap) return k < 0 ? k + size : k >= size ? k - size : k;
    return std::clamp(k, 0, size - 1);
}

// Calls add(index, count) for the indices k = lo .. hi under the edge rule, clamped runs beyond
// an edge merged into one count.
template <typename Add>
void ForEachEdgeIndex(std::int32_t lo, std::int32_t hi, std::int32_t size, bool wrap, Add&& add) {
    for (std::int32_t k = lo; k <= hi;) {
        std::int32_t next = k + 1;
        if (!wrap && k < 0) next = std::min(hi, -1) + 1;
        if (!wrap && k >= size - 1) next = hi + 1;
        add(EdgeIndex(k, size, wrap), std::uint32_t(next - k));
        k = next;
    }
}

// A vertical line (offsets dx, lo .. hi rows, one sample each): running column sums, one row
// taken out and one put in per output row. Same sums, so the same bytes.
template <typename Sum>
void BlurColumnsRunning(Generator& g, std::int32_t dx, std::int32_t lo, std::int32_t hi, std::int32_t samples) {
    const Canvas& c = g.canvas;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const bool wrap = c.WrapEdges == 1;
    const std::uint8_t* src = c.LayerBuffer.get();
    std::uint8_t* dst = c.ImageBuffer.get();
    auto row = [&](std::int32_t r) { return src + c.RowOffsets[std::size_t(r)]; };
    const Divider divide{std::uint32_t(samples)};
    Sum sums[4 * kBlurBlock];
    for (std::int32_t x0 = 0; x0 < width; x0 += kBlurBlock) {
        const std::int32_t pixels = std::min(kBlurBlock, width - x0);
        std::fill(sums, sums + 4 * pixels, Sum(0));
        ForEachEdgeIndex(lo, hi, height, wrap, [&](std::int32_t r, std::uint32_t count) {
            AddShiftedRow(sums, row(r), width, wrap, x0, pixels, dx, count);
        });
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* out = dst + c.RowOffsets[std::size_t(y)] + 4 * x0;
            for (std::int32_t j = 0; j < pixels; ++j) {
                out[4 * j] = std::uint8_t(divide(sums[4 * j]));
                out[4 * j + 1] = std::uint8_t(divide(sums[4 * j + 1]));
                out[4 * j + 2] = std::uint8_t(divide(sums[4 * j + 2]));
            }
            if (y + 1 == height) break;
            AddShiftedRow(sums, row(EdgeIndex(y + lo, height, wrap)), width, wrap, x0, pixels, dx, kRemove);
            AddShiftedRow(sums, row(EdgeIndex(y + 1 + hi, height, wrap)), width, wrap, x0, pixels, dx, 1u);
        }
    }
}

// A horizontal line (offsets lo .. hi columns, one sample each, dy): a running sum along each row.
void BlurRowsRunning(Generator& g, std::int32_t dy, std::int32_t lo, std::int32_t hi, std::int32_t samples) {
    const Canvas& c = g.canvas;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const bool wrap = c.WrapEdges == 1;
    const Divider divide{std::uint32_t(samples)};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = c.LayerBuffer.get() + c.RowOffsets[std::size_t(EdgeIndex(y + dy, height, wrap))];
        std::uint8_t* out = c.ImageBuffer.get() + c.RowOffsets[std::size_t(y)];
        std::uint32_t sum[3] = {0, 0, 0};
        ForEachEdgeIndex(lo, hi, width, wrap, [&](std::int32_t x, std::uint32_t count) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += count * row[4 * x + ch];
        });
        for (std::int32_t x = 0; x < width; ++x) {
            for (int ch = 0; ch < 3; ++ch) out[4 * x + ch] = std::uint8_t(divide(sum[ch]));
            if (x + 1 == width) break;
            const std::uint8_t* gone = row + 4 * EdgeIndex(x + lo, width, wrap);
            const std::uint8_t* added = row + 4 * EdgeIndex(x + 1 + hi, width, wrap);
            for (int ch = 0; ch < 3; ++ch) sum[ch] = sum[ch] - gone[ch] + added[ch];
        }
    }
}

// True when `along` steps by exactly +1 or exactly -1 from sample to sample and `across` stays put.
bool IsStraightRun(const std::int32_t* along, const std::int32_t* across, std::int32_t samples) {
    const std::int32_t step = along[1] - along[0];
    if (step != 1 && step != -1) return false;
    for (std::int32_t i = 1; i < samples; ++i)
        if (along[i] - along[i - 1] != step || across[i] != across[0]) return false;
    return true;
}

// The half length n as MotionBlur takes it: at most the 16384 samples a side that BlurOffsets
// holds and, with wrapping, at most the canvas, which one wrap must cover. Below 1: no blur.
std::int32_t BlurHalfLength(std::int32_t word, std::int32_t width, std::int32_t height, bool wrap) {
    const std::int32_t n = std::min(word, 16384);
    return wrap ? std::min({n, width, height}) : n;
}

// The 2n sample offsets of the blur line: (trunc(sin a * t), trunc(cos a * t)), t = -n .. n-1.
void BlurLineOffsets(std::int32_t n, std::int32_t angle, std::int32_t* offX, std::int32_t* offY) {
    const double a = angle * 0.017453292519943295;
    const float s = float(math::Sin(a));
    const float co = float(math::Cos(a));
    for (std::int32_t i = 0; i < 2 * n; ++i) {
        const std::int32_t t = i - n;
        offX[i] = std::int32_t(double(s) * t);
        offY[i] = std::int32_t(double(co) * t);
    }
}

#if defined(__SSE2__)
// A 24-bit m with min(255, d * m >> 16) == min(255, trunc(d * factor)) for every byte d (the
// exact gains of Sharpen's table), or -1 when there is none. floor(factor * 2^16) or one more
// serves every amount up to 30000 percent; larger factors give 255 for every d > 0, as m's cap does.
std::int32_t GainMultiplier(const std::uint8_t* gain, float factor) {
    const double scaled = double(factor) * 65536.0;
    const std::int64_t base = scaled >= double(0xFFFFFF) ? 0xFFFFFF : std::int64_t(scaled);
    for (std::int64_t m : {base, base + 1}) {
        if (m > 0xFFFFFF) break;
        bool exact = true;
        for (std::int64_t d = 0; d < 256 && exact; ++d) exact = std::min<std::int64_t>(255, d * m >> 16) == gain[d];
        if (exact) return std::int32_t(m);
    }
    return -1;
}

// Sharpen's last step on 16 bytes at a time while they last; returns how many bytes it did (the
// rest, and every byte when there is no multiplier, go through the scalar loop). d * m >> 16 in
// 16-bit lanes: d * m2 + ((d * m1 + (d * m0 >> 8)) >> 8) for m's three bytes, which is exact.
std::int32_t SharpenRun(std::uint8_t* img, const std::uint8_t* soft, std::int32_t count, std::int32_t m,
                        std::int32_t threshold) {
    if (m < 0) return 0;
    // 2|d| > threshold is |d| > threshold / 2 (rounded down) for threshold >= 0; every |d| for a
    // negative one; none beyond 254.
    const std::int32_t half = threshold < 0 ? -1 : threshold / 2;
    if (half > 254) return count;  // nothing changes
    const __m128i above = _mm_set1_epi8(char(half + 1));  // |d| >= above: the byte changes
    const __m128i m0 = _mm_set1_epi16(std::int16_t(m & 0xFF));
    const __m128i m1 = _mm_set1_epi16(std::int16_t((m >> 8) & 0xFF));
    const __m128i m2 = _mm_set1_epi16(std::int16_t((m >> 16) & 0xFF));
    const __m128i cap = _mm_set1_epi16(255);
    const __m128i zero = _mm_setzero_si128();
    auto gain16 = [&](__m128i d) {
        __m128i v = _mm_srli_epi16(_mm_mullo_epi16(d, m0), 8);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, m1), v), 8);
        v = _mm_add_epi16(_mm_mullo_epi16(d, m2), v);  // at most 255 * 255 + 254: no wrap
        return _mm_sub_epi16(v, _mm_subs_epu16(v, cap));  // min(v, 255)
    };
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(img + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(soft + i));
        const __m128i brighter = _mm_subs_epu8(p, s);  // max(d, 0)
        const __m128i magnitude = _mm_or_si128(brighter, _mm_subs_epu8(s, p));
        const __m128i change = _mm_cmpeq_epi8(_mm_max_epu8(magnitude, above), magnitude);
        const __m128i gain = _mm_packus_epi16(gain16(_mm_unpacklo_epi8(brighter, zero)),
                                              gain16(_mm_unpackhi_epi8(brighter, zero)));
        const __m128i sharpened = _mm_adds_epu8(p, gain);  // min(255, p + gain)
        const __m128i out = _mm_or_si128(_mm_and_si128(change, sharpened), _mm_andnot_si128(change, p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(img + i), out);
    }
    return i;
}
#endif

}  // namespace

// Sharpen (35): every byte, alpha included: d = image - copy softened by `passes` passes; if
// 2|d| > threshold, the byte becomes min(255, image + max(d, 0) * amount / 100) (amount in
// percent, 100 adds the difference once). Bytes darker than the copy keep their value.
void Sharpen(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::Sharpen>(args);
    const float factor = float(double(w.amount) * double(0.01f));
    // A negative pass count makes no passes (SoftenBuffer skips them); any threshold is safe, it
    // is only compared.
    const std::int32_t threshold = w.threshold;
    if (!CopyImageToLayer(g)) return;
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    const std::uint8_t* soft = g.canvas.LayerBuffer.get();
    SoftenBuffer(g, g.canvas.LayerBuffer.get(), w.passes);

    // p + d * f is exact in double for bytes p, d and a single-precision f >= 0.01 (at most 53
    // significant bits), so trunc(p + d * f) = p + trunc(d * f): the gain is tabled per d.
    std::uint8_t gain[256];
    for (int d = 0; d < 256; ++d) {
        const double v = d * double(factor);
        gain[d] = std::uint8_t(v >= 255.0 ? 255 : int(v));
    }
    // Without branches: on a busy image whether a byte changes is a coin toss for the predictor.
    // gain[0] is 0, so a darker byte (d <= 0) takes p + 0; a byte below the threshold keeps p.
    const std::int32_t count = g.canvas.ByteCount;
    std::int32_t i = 0;
#if defined(__SSE2__)
    i = SharpenRun(img, soft, count, GainMultiplier(gain, factor), threshold);
#endif
    for (; i < count; ++i) {
        const int p = img[i];
        const int d = p - soft[i];
        const int magnitude = d < 0 ? -d : d;
        const int sharpened = std::min(255, p + gain[d > 0 ? d : 0]);
        img[i] = std::uint8_t(2 * magnitude > threshold ? sharpened : p);
    }
}

// MedianCross (36), no words: every colour byte becomes the median of itself and the same channel
// of four neighbours in the copy: below (the centre again on the last row), above (the last row
// from the first row), and the next and previous pixel in buffer order (so a row's ends reach into
// the rows around it). Alpha is not written.
// The canvas's very first pixel has no previous pixel and its very last no next one: the centre
// byte stands in for the missing neighbour, so nothing outside the canvas is read.
void MedianCross(Generator& g, const OpArgs&) {
    if (!CopyImageToLayer(g)) return;
    const Canvas& c = g.canvas;
    const std::uint8_t* src = c.LayerBuffer.get();
    std::uint8_t* dst = c.ImageBuffer.get();
    const std::int32_t stride = c.Stride;
    const std::int32_t height = c.Height;
    const std::int32_t last = c.ByteCount - 4;  // the last pixel's first byte
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t up = y > 0 ? -stride : (height - 1) * stride;
        const std::int32_t down = y < height - 1 ? stride : 0;
        std::int32_t k0 = c.RowOffsets[std::size_t(y)];
        std::int32_t k1 = k0 + stride;
        if (k0 == 0) {
            MedianPixel(src, dst, 0, up, down, 0, last == 0 ? 0 : 4);
            k0 = 4;
        }
        if (k1 - 4 == last && last > 0) {
            k1 = last;
            MedianRun(src, dst, k0, k1, up, down);
            MedianPixel(src, dst, last, up, down, -4, 0);
        } else if (k1 > k0) {
            MedianRun(src, dst, k0, k1, up, down);
        }
    }
}

// NoiseWarp (39): DX, DY = r / 2 - GenRandom(r) for the range r, kept as signed 8-bit values,
// smoothed in place `passes` times by averaging with the mean of four neighbours; pixel (x, y)
// then takes the copy's pixel (x - DX, y - DY).
// If the OffsetField cannot be allocated the operator does nothing at all (no seeding, no copy,
// the image as it was) and sets OffsetFieldFailed; a later successful run clears it.
void NoiseWarp(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::NoiseWarp>(args);
    // Any r is safe: GenRandom takes any range (0 gives 0) and the values are kept to 8 bits.
    const std::int32_t range = w.range;
    const std::int32_t passes = w.passes;  // negative: no passes
    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer || c.ByteCount <= 0) return;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const std::size_t cells = std::size_t(width) * std::size_t(height);

    // DX and DY as one stream of pairs, with zeroed slack on either side (offset_field.h).
    const std::size_t slack = 2 * kOffsetFieldSlack;
    const std::unique_ptr<std::int8_t[]> storage(new (std::nothrow) std::int8_t[2 * cells + 2 * slack]);
    if (!storage) {
        g.OffsetFieldFailed = 1;
        return;
    }
    g.OffsetFieldFailed = 0;
    std::int8_t* field = storage.get() + slack;
    std::memset(storage.get(), 0, slack);
    std::memset(field + 2 * cells, 0, slack);

    GenSeed(g, w.seed);
    DrawOffsets(g, field, 2 * cells, range);
    // A pass that changes nothing would change nothing again: the remaining passes are skipped.
    for (std::int32_t pass = 0; pass < passes; ++pass)
        if (!SmoothOffsets(field, width, height, c.WrapEdges == 1)) break;
    // The image is copied into the layer during the warp, each row just before the rows that read
    // it (nothing reads the layer sooner). The reach bounds |DY|: drawn values lie in
    // r / 2 - (r - 1) .. r / 2, and a smoothing pass keeps every value within the largest
    // magnitude before it.
    const std::int32_t reach = range >= 1 && range <= 255 ? std::max(range / 2, range - 1 - range / 2) : -1;
    CopyAndWarp(c, field, reach);
}

// MotionBlur (46): for the half length n and the angle a in degrees (0 vertical streaks, 90
// horizontal), offsets for t = -n .. n-1: (trunc(sin a * t), trunc(cos a * t)) with sin and cos in
// single precision, kept in BlurOffsets; each colour byte becomes the mean of the copy at those offsets.
void MotionBlur(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::MotionBlur>(args);
    Canvas& c = g.canvas;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    // n < 1 would divide by zero: skipped. Larger n are clamped (BlurHalfLength).
    const std::int32_t n = BlurHalfLength(w.halfLength, width, height, c.WrapEdges == 1);
    if (!CopyImageToLayer(g) || n < 1) return;

    const std::int32_t samples = 2 * n;
    std::int32_t* offX = g.BlurOffsets[0].data();
    std::int32_t* offY = g.BlurOffsets[1].data();
    BlurLineOffsets(n, w.angle, offX, offY);

    // The same sums as sample by sample, in another order: running sums for exactly vertical or
    // horizontal lines (angles 0, 90, 180, ... whose other offset truncates to a constant), prefix
    // sums along the line while 16-bit sums hold every total (BlurAlongLine), else a row at a time
    // with each distinct offset adding a whole source row at once.
    const bool narrow = samples * 255 <= 0xFFFF;  // 16-bit sums hold every total
    const std::int32_t last = samples - 1;
    if (IsStraightRun(offY, offX, samples)) {
        const std::int32_t lo = std::min(offY[0], offY[last]), hi = std::max(offY[0], offY[last]);
        if (narrow)
            BlurColumnsRunning<std::uint16_t>(g, offX[0], lo, hi, samples);
        else
            BlurColumnsRunning<std::uint32_t>(g, offX[0], lo, hi, samples);
    } else if (IsStraightRun(offX, offY, samples)) {
        BlurRowsRunning(g, offY[0], std::min(offX[0], offX[last]), std::max(offX[0], offX[last]), samples);
    } else if (!BlurAlongLine(g, samples)) {
        BlurRows<std::uint32_t>(g, samples);
    }
}

Work SharpenWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkMul(WorkAdd(Times(Words<Op::Sharpen>(args).passes) * SoftenPassWork, 30), c.Pixels());
}

Work MedianCrossWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }

Work NoiseWarpWork(const OpArgs& args, const WorkCanvas& c) {
    // Two draws a pixel, the smoothing passes (they may stop early, but need not), the copy back.
    return WorkMul(WorkAdd(WorkMul(Times(Words<Op::NoiseWarp>(args).passes), 4), 40), c.Pixels());
}

Work MotionBlurWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::MotionBlur>(args);
    // The larger n of either edge mode: without wrapping.
    const std::int32_t n = BlurHalfLength(w.halfLength, c.width, c.height, false);
    if (n < 1) return c.PerPixel(1);
    // The 2n offsets, worked out here as the operator works them out (that work counts too).
    std::vector<std::int32_t> offX(2 * std::size_t(n)), offY(2 * std::size_t(n));
    BlurLineOffsets(n, w.angle, offX.data(), offY.data());
    const Work offsets = 16 * Work(n);
    // Straight lines keep running sums; any other adds a source row for each distinct offset,
    // and offsets beyond the edges merge once clamped: at most 2 (width + height) of them.
    if (IsStraightRun(offY.data(), offX.data(), 2 * n) || IsStraightRun(offX.data(), offY.data(), 2 * n))
        return offsets + c.PerPixel(12);
    const Work distinct = std::min(Work(2) * Work(n), 2 * (Work(c.width) + Work(c.height)));
    return offsets + WorkMul(distinct + 8, c.Pixels());
}

}  // namespace orvane::gen
