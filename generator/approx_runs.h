// Bounded approximations over runs of arguments, for loops that round their results further (to
// single precision, to integers) and test that rounding: each value lies within a stated distance
// of the exact one, cheaply enough to run for every pixel. Where the caller's test cannot settle a
// result, it takes the correctly rounded functions of gen_math.h instead.
//
//   PowRun(x, y, power, count)   power[k] = x[k]^y within 2^-44 |x[k]^y|; NaN outside the range
//   SineRun(x, sine, count)      sine[k] = sin x[k] within 2^-50 |sin x[k]|; NaN outside the range
//
// Plain double arithmetic and tables of correctly rounded constants (generator/approx_runs.py
// prints them): the same values on every target.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "generator/sse2.h"

#include "generator/float_bits.h"

namespace orvane::gen::approx {
namespace detail {

inline constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;  // 42 bits: k * this is exact
inline constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
// 1/(1 + j/128) rounded, j = 0..128
inline constexpr double kLogInv[129] = {
    0x1.0000000000000p+0, 0x1.fc07f01fc07f0p-1, 0x1.f81f81f81f820p-1,
    0x1.f44659e4a4271p-1, 0x1.f07c1f07c1f08p-1, 0x1.ecc07b301ecc0p-1,
    0x1.e9131abf0b767p-1, 0x1.e573ac901e574p-1, 0x1.e1e1e1e1e1e1ep-1,
    0x1.de5d6e3f8868ap-1, 0x1.dae6076b981dbp-1, 0x1.d77b654b82c34p-1,
    0x1.d41d41d41d41dp-1, 0x1.d0cb58f6ec074p-1, 0x1.cd85689039b0bp-1,
    0x1.ca4b3055ee191p-1, 0x1.c71c71c71c71cp-1, 0x1.c3f8f01c3f8f0p-1,
    0x1.c0e070381c0e0p-1, 0x1.bdd2b899406f7p-1, 0x1.bacf914c1bad0p-1,
    0x1.b7d6c3dda338bp-1, 0x1.b4e81b4e81b4fp-1, 0x1.b2036406c80d9p-1,
    0x1.af286bca1af28p-1, 0x1.ac5701ac5701bp-1, 0x1.a98ef606a63bep-1,
    0x1.a6d01a6d01a6dp-1, 0x1.a41a41a41a41ap-1, 0x1.a16d3f97a4b02p-1,
    0x1.9ec8e951033d9p-1, 0x1.9c2d14ee4a102p-1, 0x1.999999999999ap-1,
    0x1.970e4f80cb872p-1, 0x1.948b0fcd6e9e0p-1, 0x1.920fb49d0e229p-1,
    0x1.8f9c18f9c18fap-1, 0x1.8d3018d3018d3p-1, 0x1.8acb90f6bf3aap-1,
    0x1.886e5f0abb04ap-1, 0x1.8618618618618p-1, 0x1.83c977ab2beddp-1,
    0x1.8181818181818p-1, 0x1.7f405fd017f40p-1, 0x1.7d05f417d05f4p-1,
    0x1.7ad2208e0ecc3p-1, 0x1.78a4c8178a4c8p-1, 0x1.767dce434a9b1p-1,
    0x1.745d1745d1746p-1, 0x1.724287f46debcp-1, 0x1.702e05c0b8170p-1,
    0x1.6e1f76b4337c7p-1, 0x1.6c16c16c16c17p-1, 0x1.6a13cd1537290p-1,
    0x1.6816816816817p-1, 0x1.661ec6a5122f9p-1, 0x1.642c8590b2164p-1,
    0x1.623fa77016240p-1, 0x1.6058160581606p-1, 0x1.5e75bb8d015e7p-1,
    0x1.5c9882b931057p-1, 0x1.5ac056b015ac0p-1, 0x1.58ed2308158edp-1,
    0x1.571ed3c506b3ap-1, 0x1.5555555555555p-1, 0x1.5390948f40febp-1,
    0x1.51d07eae2f815p-1, 0x1.5015015015015p-1, 0x1.4e5e0a72f0539p-1,
    0x1.4cab88725af6ep-1, 0x1.4afd6a052bf5bp-1, 0x1.49539e3b2d067p-1,
    0x1.47ae147ae147bp-1, 0x1.460cbc7f5cf9ap-1, 0x1.446f86562d9fbp-1,
    0x1.42d6625d51f87p-1, 0x1.4141414141414p-1, 0x1.3fb013fb013fbp-1,
    0x1.3e22cbce4a902p-1, 0x1.3c995a47babe7p-1, 0x1.3b13b13b13b14p-1,
    0x1.3991c2c187f63p-1, 0x1.3813813813814p-1, 0x1.3698df3de0748p-1,
    0x1.3521cfb2b78c1p-1, 0x1.33ae45b57bcb2p-1, 0x1.323e34a2b10bfp-1,
    0x1.30d190130d190p-1, 0x1.2f684bda12f68p-1, 0x1.2e025c04b8097p-1,
    0x1.2c9fb4d812ca0p-1, 0x1.2b404ad012b40p-1, 0x1.29e4129e4129ep-1,
    0x1.288b01288b013p-1, 0x1.27350b8812735p-1, 0x1.25e22708092f1p-1,
    0x1.2492492492492p-1, 0x1.23456789abcdfp-1, 0x1.21fb78121fb78p-1,
    0x1.20b470c67c0d9p-1, 0x1.1f7047dc11f70p-1, 0x1.1e2ef3b3fb874p-1,
    0x1.1cf06ada2811dp-1, 0x1.1bb4a4046ed29p-1, 0x1.1a7b9611a7b96p-1,
    0x1.19453808ca29cp-1, 0x1.1811811811812p-1, 0x1.16e0689427379p-1,
    0x1.15b1e5f75270dp-1, 0x1.1485f0e0acd3bp-1, 0x1.135c81135c811p-1,
    0x1.12358e75d3033p-1, 0x1.1111111111111p-1, 0x1.0fef010fef011p-1,
    0x1.0ecf56be69c90p-1, 0x1.0db20a88f4696p-1, 0x1.0c9714fbcda3bp-1,
    0x1.0b7e6ec259dc8p-1, 0x1.0a6810a6810a7p-1, 0x1.0953f39010954p-1,
    0x1.0842108421084p-1, 0x1.073260a47f7c6p-1, 0x1.0624dd2f1a9fcp-1,
    0x1.05197f7d73404p-1, 0x1.0410410410410p-1, 0x1.03091b51f5e1ap-1,
    0x1.0204081020408p-1, 0x1.0101010101010p-1, 0x1.0000000000000p-1,
};
// -log of kLogInv's entries
inline constexpr double kLogOfInv[129] = {
    0x0.0p+0, 0x1.fe02a6b106799p-8, 0x1.fc0a8b0fc03c4p-7,
    0x1.7b91b07d5b126p-6, 0x1.f829b0e7832f8p-6, 0x1.39e87b9febd68p-5,
    0x1.77458f632dcffp-5, 0x1.b42dd711971b9p-5, 0x1.f0a30c01162a8p-5,
    0x1.16536eea37ae3p-4, 0x1.341d7961bd1d0p-4, 0x1.51b073f06183cp-4,
    0x1.6f0d28ae56b4ep-4, 0x1.8c345d6319b23p-4, 0x1.a926d3a4ad562p-4,
    0x1.c5e548f5bc743p-4, 0x1.e27076e2af2eap-4, 0x1.fec9131dbeabcp-4,
    0x1.0d77e7cd08e5bp-3, 0x1.1b72ad52f67a2p-3, 0x1.29552f81ff521p-3,
    0x1.371fc201e8f75p-3, 0x1.44d2b6ccb7d1cp-3, 0x1.526e5e3a1b438p-3,
    0x1.5ff3070a793d6p-3, 0x1.6d60fe719d21bp-3, 0x1.7ab890210d907p-3,
    0x1.87fa06520c911p-3, 0x1.9525a9cf456b6p-3, 0x1.a23bc1fe2b561p-3,
    0x1.af3c94e80bff3p-3, 0x1.bc286742d8cd4p-3, 0x1.c8ff7c79a9a20p-3,
    0x1.d5c216b4fbb94p-3, 0x1.e27076e2af2e8p-3, 0x1.ef0adcbdc5935p-3,
    0x1.fb9186d5e3e29p-3, 0x1.0402594b4d041p-2, 0x1.0a324e27390e2p-2,
    0x1.1058bf9ae4ad4p-2, 0x1.1675cababa60fp-2, 0x1.1c898c16999fbp-2,
    0x1.22941fbcf7966p-2, 0x1.2895a13de86a4p-2, 0x1.2e8e2bae11d31p-2,
    0x1.347dd9a987d56p-2, 0x1.3a64c556945eap-2, 0x1.404308686a7e4p-2,
    0x1.4618bc21c5ec2p-2, 0x1.4be5f957778a1p-2, 0x1.51aad872df82ep-2,
    0x1.5767717455a6cp-2, 0x1.5d1bdbf5809cap-2, 0x1.62c82f2b9c796p-2,
    0x1.686c81e9b14adp-2, 0x1.6e08eaa2ba1e4p-2, 0x1.739d7f6bbd007p-2,
    0x1.792a55fdd47a1p-2, 0x1.7eaf83b82afc2p-2, 0x1.842d1da1e8b18p-2,
    0x1.89a3386c1425bp-2, 0x1.8f11e873662c8p-2, 0x1.947941c2116fbp-2,
    0x1.99d958117e08ap-2, 0x1.9f323ecbf984dp-2, 0x1.a484090e5bb09p-2,
    0x1.a9cec9a9a084ap-2, 0x1.af1293247786bp-2, 0x1.b44f77bcc8f64p-2,
    0x1.b9858969310fdp-2, 0x1.beb4d9da71b7ap-2, 0x1.c3dd7a7cdad4dp-2,
    0x1.c8ff7c79a9a21p-2, 0x1.ce1af0b85f3ecp-2, 0x1.d32fe7e00ebd5p-2,
    0x1.d83e7258a2f3ep-2, 0x1.dd46a04c1c4a1p-2, 0x1.e24881a7c6c26p-2,
    0x1.e744261d68789p-2, 0x1.ec399d2468cc1p-2, 0x1.f128f5faf06ecp-2,
    0x1.f6123fa7028adp-2, 0x1.faf588f78f31dp-2, 0x1.ffd2e0857f497p-2,
    0x1.02552a5a5d0ffp-1, 0x1.04bdf9da926d2p-1, 0x1.0723e5c1cdf41p-1,
    0x1.0986f4f573521p-1, 0x1.0be72e4252a83p-1, 0x1.0e44985d1cc8cp-1,
    0x1.109f39e2d4c96p-1, 0x1.12f719593efbdp-1, 0x1.154c3d2f4d5eap-1,
    0x1.179eabbd899a0p-1, 0x1.19ee6b467c96fp-1, 0x1.1c3b81f713c25p-1,
    0x1.1e85f5e7040d1p-1, 0x1.20cdcd192ab6ep-1, 0x1.23130d7bebf43p-1,
    0x1.2555bce98f7cap-1, 0x1.2795e1289b11bp-1, 0x1.29d37fec2b08bp-1,
    0x1.2c0e9ed448e8cp-1, 0x1.2e47436e40268p-1, 0x1.307d7334f10bep-1,
    0x1.32b1339121d71p-1, 0x1.34e289d9ce1d2p-1, 0x1.37117b54747b6p-1,
    0x1.393e0d3562a1ap-1, 0x1.3b68449fffc23p-1, 0x1.3d9026a7156fbp-1,
    0x1.3fb5b84d16f43p-1, 0x1.41d8fe84672afp-1, 0x1.43f9fe2f9ce67p-1,
    0x1.4618bc21c5ec2p-1, 0x1.48353d1ea88dfp-1, 0x1.4a4f85db03ebbp-1,
    0x1.4c679afccee39p-1, 0x1.4e7d811b75bb0p-1, 0x1.50913cc01686bp-1,
    0x1.52a2d265bc5abp-1, 0x1.54b2467999498p-1, 0x1.56bf9d5b3f399p-1,
    0x1.58cadb5cd7989p-1, 0x1.5ad404c359f2dp-1, 0x1.5cdb1dc6c1765p-1,
    0x1.5ee02a9241676p-1, 0x1.60e32f44788d9p-1, 0x1.62e42fefa39efp-1,
};
inline constexpr double kInvLn2Over64 = 0x1.71547652b82fep+6;
inline constexpr double kLn2Over64Hi = 0x1.62e42fef80000p-7;  // 35 bits: i * this is exact
inline constexpr double kLn2Over64Lo = 0x1.1cf79abc9e3b4p-42;
// 2^(j/64), j = 0..63
inline constexpr double kExp2[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0,
    0x1.0874518759bc8p+0, 0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0,
    0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0, 0x1.172b83c7d517bp+0,
    0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0, 0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0,
    0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0, 0x1.3dea64c123422p+0,
    0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0,
    0x1.56f4736b527dap+0, 0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0, 0x1.6623882552225p+0, 0x1.6a09e667f3bcdp+0,
    0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0,
    0x1.868d99b4492edp+0, 0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0,
    0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0, 0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0,
    0x1.bcc1e904bc1d2p+0, 0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0,
    0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0, 0x1.d5818dcfba487p+0,
    0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0,
    0x1.fa7c1819e90d8p+0,
};

using bits::BitsOf;
using bits::FromBits;
using bits::RoundToInt;

// The parts of x^y that the scalar and SSE2 paths share, op for op (so that both give the same
// bits). For x in 2^-60 .. 1 and |y| <= 2:
//   log x = k log 2 - log(inv) + log(1 + r): x = 2^k m, m in [1, 2), inv the table's 1/c for the
//   nearest c = 1 + j/128, r = m inv - 1 within 2^-8 (to 2^-53: the product's rounding, the
//   subtraction is exact). The series to r^6 leaves under 2^-58; the table and the sums add
//   2^-53 (1 + |log x|) each, so the computed log is within 2^-52.4 + 2^-52 |log x|.
//   exp z = 2^(i/64) e^s: z = i log2/64 + s, |s| <= log2/128 (z - i hi is exact: 35-bit hi,
//   |i| < 2^18, then Sterbenz); the series to s^5 leaves 2^-54.7, its roundings, the table's and
//   the product's 2^-51.3 relative.
// With |log x| <= 41.6 and |y| <= 2 the power's relative error is under
// 2 (2^-52.4 + 2^-52 41.6) + 2^-53 83.2 + 2^-51.3 < 2^-44.9.
template <typename V>
V Log1pSeries(V r) {
    return r - r * r * (V(0.5) - r * (V(1.0 / 3) - r * (V(0.25) - r * (V(0.2) - r * V(1.0 / 6)))));
}
template <typename V>
V LogSum(V k, V logOfInv, V log1p) {
    return (k * V(kLn2Hi) + logOfInv) + (log1p + k * V(kLn2Lo));
}
template <typename V>
V ExpRest(V z, V id) {
    const V s = (z - id * V(kLn2Over64Hi)) - id * V(kLn2Over64Lo);
    return V(1.0) + s * (V(1.0) + s * (V(0.5) + s * (V(1.0 / 6) + s * (V(1.0 / 24) + s * V(1.0 / 120)))));
}
// sin x / x as a polynomial in u = x^2: the series to x^19.
template <typename V>
V SineSeries(V u) {
    return V(1.0) +
           u * (V(-1.0 / 6) +
                u * (V(1.0 / 120) +
                     u * (V(-1.0 / 5040) +
                          u * (V(1.0 / 362880) +
                               u * (V(-1.0 / 39916800) +
                                    u * (V(1.0 / 6227020800.0) +
                                         u * (V(-1.0 / 1307674368000.0) +
                                              u * (V(1.0 / 355687428096000.0) +
                                                   u * V(-1.0 / 121645100408832000.0)))))))));
}

inline bool PowInRange(double y) { return y >= -2.0 && y <= 2.0; }

inline double PowOne(double x, double y) {
    if (!(x >= 0x1p-60 && x <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    const std::uint64_t bits = BitsOf(x);
    const double k = double(int(bits >> 52) - 1023);
    const double m = FromBits((bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52));
    const int j = int((m - 1.0) * 128.0 + 0.5);  // exact sum, truncated: the nearest c
    const double logX = LogSum(k, kLogOfInv[j], Log1pSeries(m * kLogInv[j] - 1.0));
    const double z = y * logX;  // |z| <= 83.2
    const double id = RoundToInt(z * kInvLn2Over64);
    const int i = int(id);  // |i| < 7700
    const int scale = (i - (i & 63)) / 64;
    return kExp2[i & 63] * ExpRest(z, id) * FromBits(std::uint64_t(scale + 1023) << 52);
}

inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;  // just under pi/2

#if defined(__SSE2__)
// Double lanes with the arithmetic operators that the shared parts use.
struct Lanes {
    __m128d v;
    Lanes(__m128d value) : v(value) {}
    explicit Lanes(double value) : v(_mm_set1_pd(value)) {}
    friend Lanes operator+(Lanes a, Lanes b) { return _mm_add_pd(a.v, b.v); }
    friend Lanes operator-(Lanes a, Lanes b) { return _mm_sub_pd(a.v, b.v); }
    friend Lanes operator*(Lanes a, Lanes b) { return _mm_mul_pd(a.v, b.v); }
};

// a where mask, else b.
inline __m128d Select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// The low two 32-bit lanes of v.
inline int Lane0(__m128i v) { return _mm_cvtsi128_si32(v); }
inline int Lane1(__m128i v) { return _mm_cvtsi128_si32(_mm_srli_si128(v, 4)); }
#endif

}  // namespace detail

// power[k] = x[k]^y for count arguments. Within 2^-44 |x[k]^y| for x[k] in 2^-60 .. 1 and
// |y| <= 2; NaN for anything else (0, a negative or not-a-number x[k]; |y| > 2). The same bits
// with or without SSE2.
inline void PowRun(const double* x, double y, double* power, std::int32_t count) {
    using namespace detail;
    if (!PowInRange(y)) {
        for (std::int32_t k = 0; k < count; ++k) power[k] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    std::int32_t k = 0;
#if defined(__SSE2__)
    const __m128d least = _mm_set1_pd(0x1p-60), one = _mm_set1_pd(1.0), yv = _mm_set1_pd(y);
    const __m128d nan = _mm_set1_pd(std::numeric_limits<double>::quiet_NaN());
    const __m128i mantissa = _mm_set1_epi64x((std::int64_t(1) << 52) - 1);
    const __m128i oneBits = _mm_set1_epi64x(std::int64_t(1023) << 52);
    const __m128i low6 = _mm_set1_epi32(63), bias = _mm_set1_epi32(1023);
    for (; k + 2 <= count; k += 2) {
        const __m128d given = _mm_loadu_pd(x + k);
        // Arguments out of range work on 1 (harmless) and come out as NaN.
        const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(given, least), _mm_cmple_pd(given, one));
        const __m128i bits = _mm_castpd_si128(Select(inRange, given, one));
        const __m128i exponent = _mm_shuffle_epi32(_mm_srli_epi64(bits, 52), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128d kd = _mm_cvtepi32_pd(_mm_sub_epi32(exponent, bias));
        const __m128d m = _mm_castsi128_pd(_mm_or_si128(_mm_and_si128(bits, mantissa), oneBits));
        const __m128i j = sse2::TruncateDoubles(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(m, one), _mm_set1_pd(128.0)), _mm_set1_pd(0.5)));
        const int j0 = Lane0(j), j1 = Lane1(j);
        const Lanes r = _mm_sub_pd(_mm_mul_pd(m, _mm_set_pd(kLogInv[j1], kLogInv[j0])), one);
        const Lanes logX = LogSum(Lanes(kd), Lanes(_mm_set_pd(kLogOfInv[j1], kLogOfInv[j0])), Log1pSeries(r));
        const __m128d z = _mm_mul_pd(yv, logX.v);
        const __m128d shifter = _mm_set1_pd(0x1.8p52);
        const __m128d id = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(z, _mm_set1_pd(kInvLn2Over64)), shifter), shifter);
        const __m128i i = sse2::TruncateDoubles(id);
        const __m128i low = _mm_and_si128(i, low6);
        const __m128i scale = _mm_srai_epi32(_mm_sub_epi32(i, low), 6);
        const __m128d pow2 = _mm_castsi128_pd(
            _mm_slli_epi64(_mm_unpacklo_epi32(_mm_add_epi32(scale, bias), _mm_setzero_si128()), 52));
        const __m128d t = _mm_set_pd(kExp2[Lane1(low)], kExp2[Lane0(low)]);
        const __m128d p = _mm_mul_pd(_mm_mul_pd(t, ExpRest(Lanes(z), Lanes(id)).v), pow2);
        _mm_storeu_pd(power + k, Select(inRange, p, nan));
    }
#endif
    for (; k < count; ++k) power[k] = PowOne(x[k], y);
}

// sine[k] = sin x[k] for count arguments. Within 2^-50 |sin x[k]| for |x[k]| <= pi/2 (the
// series to x^19 leaves 2^-51.8 relative, its roundings 2^-51.2); NaN for anything else. The
// same bits with or without SSE2.
inline void SineRun(const double* x, double* sine, std::int32_t count) {
    using namespace detail;
    std::int32_t k = 0;
#if defined(__SSE2__)
    const __m128d half = _mm_set1_pd(kHalfPi), negativeHalf = _mm_set1_pd(-kHalfPi);
    const __m128d nan = _mm_set1_pd(std::numeric_limits<double>::quiet_NaN());
    for (; k + 2 <= count; k += 2) {
        const __m128d v = _mm_loadu_pd(x + k);
        const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(v, negativeHalf), _mm_cmple_pd(v, half));
        const __m128d s = _mm_mul_pd(v, SineSeries(Lanes(_mm_mul_pd(v, v))).v);
        _mm_storeu_pd(sine + k, Select(inRange, s, nan));
    }
#endif
    for (; k < count; ++k)
        sine[k] = x[k] >= -kHalfPi && x[k] <= kHalfPi ? x[k] * SineSeries(x[k] * x[k])
                                                     : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace orvane::gen::approx
