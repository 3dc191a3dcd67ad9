// HSV conversion on local values: the arithmetic of RgbToHsv and HsvToRgb, which run the HSV
// registers through these, for loops that keep a pixel's values in machine registers.
//
//   RgbToHsvOf(c0, c1, c2)   hue, saturation, value of three channels
//   HsvToRgbOf(hsv, c)       channels of hsv into c[0..2] (kept outside the six hue sectors),
//                            hsv left as HsvToRgb leaves its registers (hue in sectors, clamped
//                            saturation)
//   RgbToHsv4, HsvCandidates, HsvToRgb8   (SSE2) the same for several pixels in vector lanes
#pragma once

#include <algorithm>
#include <cstdint>

#include "generator/sse2.h"

namespace orvane::gen {

struct HsvColour {
    float hue;         // degrees, 0 <= hue < 360, or -1 for a grey; sectors after HsvToRgbOf
    float saturation;  // 0..1
    float value;       // 0..255
};

// The HSV registers as a pixel's conversion leaves them, kept by a band of rows; the registers
// take the state of the band that converted last in row order (StoreHsvRegisters).
struct HsvState {
    HsvColour h{};
    std::int32_t c[3] = {0, 0, 0};
    bool set = false;  // a pixel was converted
};

// Float-to-int conversion that truncates toward zero and stays defined for any input.
inline std::int32_t TruncateToInt(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return std::int32_t(v);
}

inline HsvColour RgbToHsvOf(std::int32_t c0, std::int32_t c1, std::int32_t c2) {
    const std::int32_t mx = std::max(c0, std::max(c1, c2));
    const std::int32_t mn = std::min(c0, std::min(c1, c2));
    HsvColour h{-1.0f, 0.0f, float(mx)};
    if (mx != 0) h.saturation = float(double(mx - mn) / double(mx));
    if (h.saturation == 0.0f) return h;
    // The sector of the largest channel, the first of 0, 1, 2 that holds it; selected without
    // branches (a 0 sector adds 0.0, which leaves every quotient as it is: none is -0.0).
    const bool first = c0 == mx, second = !first && c1 == mx;
    const std::int32_t num = first ? c1 - c2 : second ? c2 - c0 : c0 - c1;
    const double base = first ? 0.0 : second ? 2.0 : 4.0;
    double hue = (base + double(num) / double(mx - mn)) * 60.0;
    // |num| <= mx - mn, so the sector lies in -1..5 and the hue in -60..300: one turn at most.
    if (hue < 0.0) hue += 360.0;
    h.hue = float(hue);
    return h;
}

inline void HsvToRgbOf(HsvColour& h, std::int32_t c[3]) {
    if (h.saturation > 1.0f) h.saturation = 1.0f;
    if (h.saturation == 0.0f) {
        c[0] = c[1] = c[2] = TruncateToInt(h.value);
    } else {
        h.hue = float(double(h.hue) * (1.0 / 60.0));
        const std::int32_t i = TruncateToInt(h.hue);
        const double f = double(h.hue) - i;
        const double s = h.saturation;
        const double value = h.value;
        const std::int32_t p = TruncateToInt((1.0 - s) * value);
        const std::int32_t q = TruncateToInt((1.0 - s * f) * value);
        const std::int32_t t = TruncateToInt((1.0 - s * (1.0 - f)) * value);
        const std::int32_t v = TruncateToInt(value);
        // Channels by sector (v t p, q v p, p v t, p q v, t p v, v p q), picked by index; any
        // other sector (negative, or 6 and up) keeps the channels as they were.
        static constexpr std::uint8_t kPick[7][3] = {{0, 1, 2}, {3, 0, 2}, {2, 0, 1}, {2, 3, 0},
                                                     {1, 2, 0}, {0, 2, 3}, {4, 5, 6}};
        const std::int32_t values[7] = {v, t, p, q, c[0], c[1], c[2]};
        const std::uint8_t* pick = kPick[std::min(std::uint32_t(i), 6u)];
        c[0] = values[pick[0]];
        c[1] = values[pick[1]];
        c[2] = values[pick[2]];
    }
    c[0] = std::min(c[0], 255);
    c[1] = std::min(c[1], 255);
    c[2] = std::min(c[2], 255);
}

#if defined(__SSE2__)
// Eight pixels in the lanes of SSE2 vectors. Every value that RgbToHsvOf and HsvToRgbOf hold in
// single precision is rounded to it here too (RoundToFloat), every double operation is the same
// operation, and the branches become selections by lane masks, so each lane ends with the bytes
// of the scalar versions. Channels are bytes; the HSV registers are the scalar versions' to set.

inline __m128d RoundToFloat(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
inline __m128d SelectPd(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
// 32-bit lanes 0-1 (half 0) or 2-3 (half 1) as doubles.
inline __m128d HalfToDouble(__m128i v, int half) {
    return _mm_cvtepi32_pd(half == 0 ? v : _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2)));
}
// TruncateToInt of two finite doubles, in 32-bit lanes 0-1.
inline __m128i TruncateToInt2(__m128d v) {
    v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0));
    return sse2::TruncateDoubles(v);
}

// The colour channels of four pixels (16 bytes) in 32-bit lanes.
struct Channels4 {
    __m128i c[3];
    explicit Channels4(__m128i px) {
        const __m128i low = _mm_set1_epi32(0xFF);
        c[0] = _mm_and_si128(px, low);
        c[1] = _mm_and_si128(_mm_srli_epi32(px, 8), low);
        c[2] = _mm_and_si128(_mm_srli_epi32(px, 16), low);
    }
    __m128i Max() const { return _mm_max_epi16(c[0], _mm_max_epi16(c[1], c[2])); }  // exact on bytes
};

// HSV of four pixels: halves 0 (pixels 0-1) and 1 (pixels 2-3), single-precision values in doubles.
struct Hsv4 {
    __m128d hue[2], saturation[2], value[2];
};

// RgbToHsvOf of four pixels.
inline Hsv4 RgbToHsv4(const Channels4& ch) {
    const __m128i c0 = ch.c[0], c1 = ch.c[1], c2 = ch.c[2];
    const __m128i mx = ch.Max();
    const __m128i mn = _mm_min_epi16(c0, _mm_min_epi16(c1, c2));
    const __m128i delta = _mm_sub_epi32(mx, mn);
    // Saturation 0 (every grey, black included) exactly when the channels are equal: for bytes
    // (mx - mn) / mx is at least 1/255 otherwise. Greys divide by 1 instead of 0.
    const __m128i grey = _mm_cmpeq_epi32(delta, _mm_setzero_si128());
    const __m128i one = _mm_set1_epi32(1);
    const __m128i first = _mm_cmpeq_epi32(c0, mx);
    const __m128i second = _mm_andnot_si128(first, _mm_cmpeq_epi32(c1, mx));
    const __m128i num = Select(first, _mm_sub_epi32(c1, c2), Select(second, _mm_sub_epi32(c2, c0), _mm_sub_epi32(c0, c1)));
    const __m128i base = _mm_or_si128(_mm_and_si128(second, _mm_set1_epi32(2)),
                                      _mm_andnot_si128(_mm_or_si128(first, second), _mm_set1_epi32(4)));
    const __m128i satDivisor = Select(grey, one, mx), hueDivisor = Select(grey, one, delta);
    Hsv4 h;
    for (int half = 0; half < 2; ++half) {
        const __m128d greyPd = _mm_cmpeq_pd(HalfToDouble(delta, half), _mm_setzero_pd());
        h.saturation[half] = _mm_andnot_pd(
            greyPd, RoundToFloat(_mm_div_pd(HalfToDouble(delta, half), HalfToDouble(satDivisor, half))));
        __m128d hue = _mm_div_pd(HalfToDouble(num, half), HalfToDouble(hueDivisor, half));
        hue = _mm_mul_pd(_mm_add_pd(HalfToDouble(base, half), hue), _mm_set1_pd(60.0));
        // The sector lies in -1..5 and the hue in -60..300: one turn at most.
        hue = _mm_add_pd(hue, _mm_and_pd(_mm_cmplt_pd(hue, _mm_setzero_pd()), _mm_set1_pd(360.0)));
        h.hue[half] = SelectPd(greyPd, _mm_set1_pd(-1.0), RoundToFloat(hue));
        h.value[half] = HalfToDouble(mx, half);
    }
    return h;
}

// What HsvToRgbOf computes for two pixels before it picks the channels: the sector i, the four
// candidates p, q, t, v and the grey mask, in 32-bit lanes 0-1.
struct HsvCandidates2 {
    __m128i i, p, q, t, v, grey;
};
inline HsvCandidates2 HsvCandidates(__m128d hue, __m128d saturation, __m128d value) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d s = _mm_min_pd(saturation, one);
    const __m128d grey = _mm_cmpeq_pd(s, _mm_setzero_pd());
    const __m128d sector = RoundToFloat(_mm_mul_pd(hue, _mm_set1_pd(1.0 / 60.0)));
    HsvCandidates2 k;
    k.i = TruncateToInt2(sector);
    const __m128d f = _mm_sub_pd(sector, _mm_cvtepi32_pd(k.i));
    k.p = TruncateToInt2(_mm_mul_pd(_mm_sub_pd(one, s), value));
    k.q = TruncateToInt2(_mm_mul_pd(_mm_sub_pd(one, _mm_mul_pd(s, f)), value));
    k.t = TruncateToInt2(_mm_mul_pd(_mm_sub_pd(one, _mm_mul_pd(s, _mm_sub_pd(one, f))), value));
    k.v = TruncateToInt2(value);
    k.grey = _mm_shuffle_epi32(_mm_castpd_si128(grey), _MM_SHUFFLE(3, 3, 2, 0));  // 64-bit masks to lanes 0-1
    return k;
}

// HsvToRgbOf of eight pixels (four halves of two). keep[c]: the channels before the call, bytes in
// 16-bit lanes. Returns the channels in 16-bit lanes, at most 255 (results beyond the 16-bit
// range saturate, which changes no byte that max(c, 0) and min(c, 255) make of them).
inline void HsvToRgb8(const HsvCandidates2 k[4], const __m128i keep[3], __m128i out[3]) {
    auto join = [&](__m128i HsvCandidates2::*m) {
        return _mm_packs_epi32(_mm_unpacklo_epi64(k[0].*m, k[1].*m), _mm_unpacklo_epi64(k[2].*m, k[3].*m));
    };
    const __m128i top = _mm_set1_epi16(255);
    const __m128i i = join(&HsvCandidates2::i);
    const __m128i p = _mm_min_epi16(join(&HsvCandidates2::p), top);
    const __m128i q = _mm_min_epi16(join(&HsvCandidates2::q), top);
    const __m128i t = _mm_min_epi16(join(&HsvCandidates2::t), top);
    const __m128i v = _mm_min_epi16(join(&HsvCandidates2::v), top);
    const __m128i grey = join(&HsvCandidates2::grey);
    auto sector = [&](int n) { return _mm_cmpeq_epi16(i, _mm_set1_epi16(std::int16_t(n))); };
    const __m128i m0 = sector(0), m1 = sector(1), m2 = sector(2), m3 = sector(3), m4 = sector(4), m5 = sector(5);
    // v t p, q v p, p v t, p q v, t p v, v p q; any other sector keeps the channels; a grey takes v.
    const __m128i keep0 = _mm_min_epi16(keep[0], top), keep1 = _mm_min_epi16(keep[1], top), keep2 = _mm_min_epi16(keep[2], top);
    out[0] = Select(_mm_or_si128(_mm_or_si128(m0, m5), grey), v,
                    Select(m1, q, Select(_mm_or_si128(m2, m3), p, Select(m4, t, keep0))));
    out[1] = Select(_mm_or_si128(_mm_or_si128(m1, m2), grey), v,
                    Select(m0, t, Select(m3, q, Select(_mm_or_si128(m4, m5), p, keep1))));
    out[2] = Select(_mm_or_si128(_mm_or_si128(m3, m4), grey), v,
                    Select(_mm_or_si128(m0, m1), p, Select(m2, t, Select(m5, q, keep2))));
}

// Channels of four pixels (32-bit lanes) of two groups as 16-bit lanes of one vector.
inline __m128i Narrow(__m128i a, __m128i b) { return _mm_packs_epi32(a, b); }

// Eight pixels from three channel vectors (16-bit lanes, any value: stored as max(0, min(255, c)))
// and the alpha bytes of `alphaFrom` (two vectors of four pixels).
inline void StorePixels8(std::uint8_t* at, const __m128i c[3], const __m128i alphaFrom[2]) {
    const __m128i b = _mm_packus_epi16(c[0], c[0]), g = _mm_packus_epi16(c[1], c[1]), r = _mm_packus_epi16(c[2], c[2]);
    const __m128i a = _mm_packus_epi16(
        _mm_packs_epi32(_mm_srli_epi32(alphaFrom[0], 24), _mm_srli_epi32(alphaFrom[1], 24)), _mm_setzero_si128());
    const __m128i bg = _mm_unpacklo_epi8(b, g), ra = _mm_unpacklo_epi8(r, a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), _mm_unpackhi_epi16(bg, ra));
}
#endif

}  // namespace orvane::gen
