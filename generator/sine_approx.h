// A coarse sine for callers that round its result far more coarsely than a double and can test
// that rounding (RippleWarp): where the test cannot settle a value, they take math::Sin. Plain
// double operations, one value or two SSE2 lanes at a time, the same operations in both.
//
//   kSineApproxRange      the bound holds for |x| <= this
//   kSineApproxError      |SineApprox(x) - sin x| <= this, absolute
//   SineApprox(x)         one value;  SineApprox2(x): two lanes (SSE2 builds);
//                         SineApprox4(x): four lanes (x86 builds, for processors with them)
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/wide_vectors.h"

namespace orvane::gen::math {

constexpr double kSineApproxRange = 2097152.0;  // 2^21
constexpr double kSineApproxError = 0x1p-44;

namespace sine_approx {

// x = k pi + r: k * kPiHi is exact for |k| < 2^20 (33 bits), and x - k * kPiHi is exact since it
// is the difference of two doubles within a factor two of each other. kPiLo carries the rest of
// pi to 2^-87, so r is within 2^-50 of x - k pi for |x| <= 2^21; |r| <= pi/2 + 2^-29.
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kPiHi = 0x1.921fb544p+1;
constexpr double kPiLo = 0x1.0b4611a626331p-33;
constexpr double kShifter = 0x1.8p52;  // (v + this) - this rounds v to an integer, |v| < 2^51

// sin r = r - r^3/3! + r^5/5! - ...: the series stops at r^17, leaving at most
// 1.5708^19 / 19! < 4.4e-14 for |r| <= 1.5708 (the terms alternate and fall); the reduction,
// the coefficients and the roundings add under 2^-49, which keeps the total below 2^-44
// (5.7e-14).
constexpr double kC3 = -1.0 / 6, kC5 = 1.0 / 120, kC7 = -1.0 / 5040, kC9 = 1.0 / 362880,
                 kC11 = -1.0 / 39916800, kC13 = 1.0 / 6227020800.0, kC15 = -1.0 / 1307674368000.0,
                 kC17 = 1.0 / 355687428096000.0;

}  // namespace sine_approx

// sin x within kSineApproxError for |x| <= kSineApproxRange; meaningless beyond it.
inline double SineApprox(double x) {
    using namespace sine_approx;
    const double shifted = x * kInvPi + kShifter;
    const double k = shifted - kShifter;
    const double r = (x - k * kPiHi) - k * kPiLo;
    const double r2 = r * r;
    // The polynomial in r^2 by halves (a short chain of dependent steps).
    const double r4 = r2 * r2, r8 = r4 * r4;
    const double p = ((kC3 + r2 * kC5) + r4 * (kC7 + r2 * kC9)) + r8 * ((kC11 + r2 * kC13) + r4 * (kC15 + r2 * kC17));
    const double s = r + r * r2 * p;
    // sin(k pi + r) = (-1)^k sin r
    return (std::int64_t(k) & 1) ? -s : s;
}

#if defined(__SSE2__)
// SineApprox of both lanes, bit for bit.
inline __m128d SineApprox2(__m128d x) {
    using namespace sine_approx;
    auto c = [](double v) { return _mm_set1_pd(v); };
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, c(kInvPi)), c(kShifter));
    const __m128d k = _mm_sub_pd(shifted, c(kShifter));
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, c(kPiHi))), _mm_mul_pd(k, c(kPiLo)));
    const __m128d r2 = _mm_mul_pd(r, r);
    const __m128d r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
    auto pair = [&](double a, double b) { return _mm_add_pd(c(a), _mm_mul_pd(r2, c(b))); };
    const __m128d low = _mm_add_pd(pair(kC3, kC5), _mm_mul_pd(r4, pair(kC7, kC9)));
    const __m128d high = _mm_add_pd(pair(kC11, kC13), _mm_mul_pd(r4, pair(kC15, kC17)));
    const __m128d p = _mm_add_pd(low, _mm_mul_pd(r8, high));
    const __m128d s = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, r2), p));
    // The shifted value's lowest mantissa bit is k's parity: moved up to the sign bit.
    return _mm_xor_pd(s, _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(shifted), 63)));
}
#endif

#if defined(ORVANE_WIDE_VECTORS)
// SineApprox of four lanes, bit for bit: the same steps in the same order.
ORVANE_WIDE inline __m256d SineApprox4(__m256d x) {
    using namespace sine_approx;
    const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(kInvPi)), _mm256_set1_pd(kShifter));
    const __m256d k = _mm256_sub_pd(shifted, _mm256_set1_pd(kShifter));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(kPiHi))), _mm256_mul_pd(k, _mm256_set1_pd(kPiLo)));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d r4 = _mm256_mul_pd(r2, r2), r8 = _mm256_mul_pd(r4, r4);
    const __m256d c3 = _mm256_add_pd(_mm256_set1_pd(kC3), _mm256_mul_pd(r2, _mm256_set1_pd(kC5)));
    const __m256d c7 = _mm256_add_pd(_mm256_set1_pd(kC7), _mm256_mul_pd(r2, _mm256_set1_pd(kC9)));
    const __m256d c11 = _mm256_add_pd(_mm256_set1_pd(kC11), _mm256_mul_pd(r2, _mm256_set1_pd(kC13)));
    const __m256d c15 = _mm256_add_pd(_mm256_set1_pd(kC15), _mm256_mul_pd(r2, _mm256_set1_pd(kC17)));
    const __m256d low = _mm256_add_pd(c3, _mm256_mul_pd(r4, c7));
    const __m256d high = _mm256_add_pd(c11, _mm256_mul_pd(r4, c15));
    const __m256d p = _mm256_add_pd(low, _mm256_mul_pd(r8, high));
    const __m256d s = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, r2), p));
    return _mm256_xor_pd(s, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(shifted), 63)));
}
#endif

}  // namespace orvane::gen::math
