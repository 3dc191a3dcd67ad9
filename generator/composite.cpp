// CompositeLayer: blends a source buffer onto a destination buffer with one of twelve modes, a
// strength (BlendAmount) and an offset, wrapping or clipping at the edges. Only colour bytes change.
// Rows are blended in spans of neighbouring pixels: four pixels at a time with SSE2 for modes 0..8,
// pixel by pixel with the HSV arithmetic in locals for modes 10 and 11; rows shared out over
// g.Threads.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "generator/generator.h"
#include "generator/hsv.h"
#include "generator/sse2.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Source coordinate of a destination coordinate, corrected once by the canvas size when the
// edges wrap; -1 when it falls outside without wrapping.
std::int32_t SourceIndex(std::int32_t v, std::int32_t size, bool wrap) {
    if (v >= size) {
        if (!wrap) return -1;
        v -= size;
    } else if (v < 0) {
        if (!wrap) return -1;
        v += size;
    }
    return v;
}

// One channel of the per-channel modes BlendAdd..BlendOverlay; s is already ramped.
template <std::uint32_t Mode>
inline int BlendChannel(int s, int d) {
    if constexpr (Mode == BlendAdd) return std::min(d + s, 255);
    if constexpr (Mode == BlendAverage) return (d + s) >> 1;
    if constexpr (Mode == BlendScreen) return 255 - (((255 - d) * (255 - s)) >> 8);
    if constexpr (Mode == BlendSoftLight) {
        const int m = (d * s) >> 8;
        const int screen = 255 - (((255 - d) * (255 - s)) >> 8);
        return (m * (255 - d) + screen * d) >> 8;
    }
    if constexpr (Mode == BlendSubtract) return std::max(d - s, 0);
    if constexpr (Mode == BlendDifference) return std::abs(s - d);
    if constexpr (Mode == BlendMultiply) return (d * s) >> 8;
    if constexpr (Mode == BlendLighten) return std::max(d, s);
    if constexpr (Mode == BlendDarken) return std::min(d, s);
    // The table the Generator refers to, named directly: through the reference, every byte stored
    // would make the table's address be loaded again.
    if constexpr (Mode == BlendOverlay) return tables::kOverlayTable[std::size_t(s) * 256 + std::size_t(d)];
    return d;
}

// Blends `count` pixels one at a time through the ramp.
template <std::uint32_t Mode>
void BlendPixels(const Generator& g, std::uint8_t* dp, const std::uint8_t* sp, std::int32_t count) {
    const auto& ramp = g.BlendRamp;
    for (std::int32_t i = 0; i < count; ++i, dp += 4, sp += 4) {
        dp[0] = std::uint8_t(BlendChannel<Mode>(ramp[sp[0]], dp[0]));
        dp[1] = std::uint8_t(BlendChannel<Mode>(ramp[sp[1]], dp[1]));
        dp[2] = std::uint8_t(BlendChannel<Mode>(ramp[sp[2]], dp[2]));
    }
}

#if defined(__SSE2__)
// Four pixels of modes 0..8: the ramp as floor(s * amount / 255) = (s * amount * 0x8081) >> 23
// (exact for every product up to 255 * 255), the modes as the same integer formulas on 8- or
// 16-bit lanes. Alpha comes from the destination.
template <std::uint32_t Mode>
struct SimdBlend {
    __m128i amount, zero, ff, mask7f, colour, divide;

    explicit SimdBlend(std::int32_t a)
        : amount(_mm_set1_epi16(std::int16_t(a))),
          zero(_mm_setzero_si128()),
          ff(_mm_set1_epi8(-1)),
          mask7f(_mm_set1_epi8(0x7F)),
          colour(_mm_set1_epi32(0x00FFFFFF)),
          divide(_mm_set1_epi16(std::int16_t(0x8081))) {}

    __m128i Ramp(__m128i s) const {
        auto half = [&](__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, amount), divide), 7); };
        return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero)), half(_mm_unpackhi_epi8(s, zero)));
    }

    // (a * b) >> 8 on bytes.
    __m128i MulShift(__m128i a, __m128i b) const {
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), 8);
        return _mm_packus_epi16(lo, hi);
    }

    // (m * (255 - d) + screen * d) >> 8 on one half of 16-bit lanes, through 32-bit sums.
    __m128i SoftLightHalf(__m128i m, __m128i screen, __m128i d) const {
        const __m128i nd = _mm_sub_epi16(_mm_set1_epi16(255), d);
        const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(m, screen), _mm_unpacklo_epi16(nd, d)), 8);
        const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(m, screen), _mm_unpackhi_epi16(nd, d)), 8);
        return _mm_packs_epi32(lo, hi);
    }

    __m128i Blend(__m128i d, __m128i s) const {
        __m128i r;
        if constexpr (Mode == BlendAdd) r = _mm_adds_epu8(d, s);
        if constexpr (Mode == BlendAverage) r = _mm_add_epi8(_mm_and_si128(d, s), _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(d, s), 1), mask7f));
        if constexpr (Mode == BlendScreen) r = _mm_xor_si128(MulShift(_mm_xor_si128(d, ff), _mm_xor_si128(s, ff)), ff);
        if constexpr (Mode == BlendSoftLight) {
            const __m128i m = MulShift(d, s);
            const __m128i screen = _mm_xor_si128(MulShift(_mm_xor_si128(d, ff), _mm_xor_si128(s, ff)), ff);
            const __m128i lo = SoftLightHalf(_mm_unpacklo_epi8(m, zero), _mm_unpacklo_epi8(screen, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = SoftLightHalf(_mm_unpackhi_epi8(m, zero), _mm_unpackhi_epi8(screen, zero), _mm_unpackhi_epi8(d, zero));
            r = _mm_packus_epi16(lo, hi);
        }
        if constexpr (Mode == BlendSubtract) r = _mm_subs_epu8(d, s);
        if constexpr (Mode == BlendDifference) r = _mm_or_si128(_mm_subs_epu8(s, d), _mm_subs_epu8(d, s));
        if constexpr (Mode == BlendMultiply) r = MulShift(d, s);
        if constexpr (Mode == BlendLighten) r = _mm_max_epu8(d, s);
        if constexpr (Mode == BlendDarken) r = _mm_min_epu8(d, s);
        return _mm_or_si128(_mm_and_si128(r, colour), _mm_andnot_si128(colour, d));
    }
};
#endif

// Modes 10 and 11 on one span: the hue and saturation of one pixel (mode 10 the destination's,
// 11 the source's) with the value of the other, as the HSV registers would compute them. The
// colour pixel's conversion is kept for the next pixel of the same colour. The registers are left
// as the span's last pixel leaves them.
template <std::uint32_t Mode>
void BlendHsvSpan(const Generator& g, std::uint8_t* dp, const std::uint8_t* sp, std::int32_t count, HsvState& last) {
    if (count <= 0) return;
    const auto& ramp = g.BlendRamp;
#if defined(__SSE2__)
    // Eight pixels at a time; the span's last pixel is left to the scalar loop, which sets the
    // registers.
    const SimdBlend<BlendAdd> ramper(ramp[255]);
    const bool ramped = ramp[255] != 255;
    for (; count > 8; count -= 8, dp += 32, sp += 32) {
        __m128i d[2], s[2];
        for (int k = 0; k < 2; ++k) {
            d[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 16 * k));
            s[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + 16 * k));
            if (ramped) s[k] = ramper.Ramp(s[k]);
        }
        // Mode 10: the destination's hue and saturation, the source's value and channels kept
        // outside the sectors; mode 11 the other way round.
        const Channels4 colour[2] = {Channels4(Mode == BlendValue ? d[0] : s[0]), Channels4(Mode == BlendValue ? d[1] : s[1])};
        const Channels4 value[2] = {Channels4(Mode == BlendValue ? s[0] : d[0]), Channels4(Mode == BlendValue ? s[1] : d[1])};
        HsvCandidates2 k[4];
        for (int quad = 0; quad < 2; ++quad) {
            const Hsv4 h = RgbToHsv4(colour[quad]);
            const __m128i mx = value[quad].Max();
            for (int half = 0; half < 2; ++half)
                k[2 * quad + half] = HsvCandidates(h.hue[half], h.saturation[half], HalfToDouble(mx, half));
        }
        const __m128i keep[3] = {Narrow(value[0].c[0], value[1].c[0]), Narrow(value[0].c[1], value[1].c[1]),
                                 Narrow(value[0].c[2], value[1].c[2])};
        __m128i out[3];
        HsvToRgb8(k, keep, out);
        StorePixels8(dp, out, d);
    }
#endif
    std::uint32_t lastKey = 0xFFFFFFFFu;
    HsvColour colour{};
    HsvColour h{};
    std::int32_t c[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < count; ++i, dp += 4, sp += 4) {
        const std::int32_t s0 = ramp[sp[0]], s1 = ramp[sp[1]], s2 = ramp[sp[2]];
        const std::int32_t d0 = dp[0], d1 = dp[1], d2 = dp[2];
        // Mode 10 converts the destination first, then takes the source's value; 11 the reverse.
        const std::int32_t k0 = Mode == BlendValue ? d0 : s0, k1 = Mode == BlendValue ? d1 : s1, k2 = Mode == BlendValue ? d2 : s2;
        const std::int32_t v0 = Mode == BlendValue ? s0 : d0, v1 = Mode == BlendValue ? s1 : d1, v2 = Mode == BlendValue ? s2 : d2;
        const std::uint32_t key = std::uint32_t(k0) | std::uint32_t(k1) << 8 | std::uint32_t(k2) << 16;
        if (key != lastKey) {
            colour = RgbToHsvOf(k0, k1, k2);
            lastKey = key;
        }
        h = {colour.hue, colour.saturation, float(std::max(v0, std::max(v1, v2)))};
        c[0] = v0;
        c[1] = v1;
        c[2] = v2;
        HsvToRgbOf(h, c);
        dp[0] = std::uint8_t(c[0]);
        dp[1] = std::uint8_t(c[1]);
        dp[2] = std::uint8_t(c[2]);
    }
    last.h = h;
    std::copy(c, c + 3, last.c);
    last.set = true;
}

// Blends `count` pixels of one row.
template <std::uint32_t Mode>
void BlendSpan(const Generator& g, std::uint8_t* dp, const std::uint8_t* sp, std::int32_t count,
               [[maybe_unused]] HsvState& last) {
    if constexpr (Mode == BlendValue || Mode == BlendColour) {
        BlendHsvSpan<Mode>(g, dp, sp, count, last);
    } else {
        std::int32_t i = 0;
#if defined(__SSE2__)
        if constexpr (Mode <= BlendDarken) {
            const SimdBlend<Mode> simd(g.BlendRamp[255]);
            const bool ramped = g.BlendRamp[255] != 255;
            for (; i + 4 <= count; i += 4) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * i));
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + 4 * i));
                if (ramped) s = simd.Ramp(s);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * i), simd.Blend(d, s));
            }
        }
#endif
        BlendPixels<Mode>(g, dp + 4 * i, sp + 4 * i, count - i);
    }
}

template <std::uint32_t Mode>
void BlendRows(Generator& g, const std::uint8_t* src, std::uint8_t* dst, std::int32_t offsetX, std::int32_t offsetY) {
    const Canvas& c = g.canvas;
    const bool wrap = c.WrapEdges == 1;
    const std::int32_t firstDirect = std::max(0, -offsetX);
    const std::int32_t endDirect = std::min(c.Width, c.Width - offsetX);
    // The HSV modes leave the registers as the last pixel blended sets them: each row keeps its
    // own state, and the last row's that blended a pixel goes to the registers.
    constexpr bool kHsv = Mode == BlendValue || Mode == BlendColour;
    std::vector<HsvState> rowStates(kHsv ? std::size_t(c.Height) : 0);
    // Each destination row is blended from one source row of another buffer: rows are independent.
    ForRows(g.Threads, c.Height, c.Width, [&](std::int32_t first, std::int32_t end) {
        HsvState unused;
        for (std::int32_t y = first; y < end; ++y) {
            const std::int32_t sy = SourceIndex(y + offsetY, c.Height, wrap);
            if (sy < 0) continue;
            HsvState& last = kHsv ? rowStates[std::size_t(y)] : unused;
            const std::uint8_t* srow = src + c.RowOffsets[std::size_t(sy)];
            std::uint8_t* drow = dst + c.RowOffsets[std::size_t(y)];
            if (wrap && firstDirect > 0)
                BlendSpan<Mode>(g, drow, srow + 4 * (offsetX + c.Width), firstDirect, last);
            BlendSpan<Mode>(g, drow + 4 * firstDirect, srow + 4 * (firstDirect + offsetX), endDirect - firstDirect, last);
            if (wrap && endDirect < c.Width)
                BlendSpan<Mode>(g, drow + 4 * endDirect, srow + 4 * (endDirect + offsetX - c.Width), c.Width - endDirect, last);
        }
    });
    for (auto row = rowStates.rbegin(); row != rowStates.rend(); ++row)
        if (row->set) {
            StoreHsvRegisters(g, row->h, row->c);
            break;
        }
}

}  // namespace

void SetComposite(Generator& g, std::int32_t amount, std::int32_t offsetX, std::int32_t offsetY, std::int32_t mode) {
    g.BlendAmount = amount;
    g.OffsetX = offsetX;
    g.OffsetY = offsetY;
    g.BlendMode = std::uint32_t(mode);
}

Work CompositeWork(const WorkCanvas& c, std::int32_t mode) {
    // Modes 10 and 11 go through RgbToHsv and HsvToRgb for every pixel.
    return c.PerPixel(mode == 10 || mode == 11 ? 60 : 4);
}

void CompositeLayer(Generator& g, CompositeSource source) {
    // BlendAmount outside 0..255 is clamped so that ramped channels stay bytes (the overlay
    // table is indexed with them).
    const std::int32_t amount = std::clamp(g.BlendAmount, 0, 255);
    for (std::int32_t i = 0; i < 256; ++i) g.BlendRamp[std::size_t(i)] = i * amount / 255;

    Canvas& c = g.canvas;
    const std::uint8_t* src = source == CompositeSource::Layer   ? c.LayerBuffer.get()
                              : source == CompositeSource::Store ? c.StoreBuffer.get()
                                                                 : c.ImageBuffer.get();
    std::uint8_t* dst = source == CompositeSource::ImageToStore ? c.StoreBuffer.get() : c.ImageBuffer.get();
    if (src == nullptr || dst == nullptr || c.Width <= 0 || c.Height <= 0) return;

    // A coordinate is corrected only once. With wrapping edges, offsets beyond one canvas size
    // are reduced to it (a reduction that leaves offsets of up to one size as they act). Without
    // wrapping they act as given: a source outside the canvas leaves its pixel unchanged however
    // far outside, so an offset of a whole canvas size or more changes nothing.
    std::int32_t ox = g.OffsetX, oy = g.OffsetY;
    if (c.WrapEdges == 1) {
        ox %= c.Width;
        oy %= c.Height;
    } else if (ox >= c.Width || ox <= -c.Width || oy >= c.Height || oy <= -c.Height) {
        return;
    }
    switch (g.BlendMode) {
        case BlendAdd: BlendRows<BlendAdd>(g, src, dst, ox, oy); break;
        case BlendAverage: BlendRows<BlendAverage>(g, src, dst, ox, oy); break;
        case BlendScreen: BlendRows<BlendScreen>(g, src, dst, ox, oy); break;
        case BlendSoftLight: BlendRows<BlendSoftLight>(g, src, dst, ox, oy); break;
        case BlendSubtract: BlendRows<BlendSubtract>(g, src, dst, ox, oy); break;
        case BlendDifference: BlendRows<BlendDifference>(g, src, dst, ox, oy); break;
        case BlendMultiply: BlendRows<BlendMultiply>(g, src, dst, ox, oy); break;
        case BlendLighten: BlendRows<BlendLighten>(g, src, dst, ox, oy); break;
        case BlendDarken: BlendRows<BlendDarken>(g, src, dst, ox, oy); break;
        case BlendOverlay: BlendRows<BlendOverlay>(g, src, dst, ox, oy); break;
        case BlendValue: BlendRows<BlendValue>(g, src, dst, ox, oy); break;
        case BlendColour: BlendRows<BlendColour>(g, src, dst, ox, oy); break;
        default: break;  // any other mode leaves the destination unchanged
    }
}

}  // namespace orvane::gen
