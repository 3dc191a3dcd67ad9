// The generator's own transcendental functions: correctly rounded values, the C library's
// special cases, closeness to the host library, and a fingerprint of many results that pins
// every bit (the Windows build runs the same code and must give the same images).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "generator/gen_math.h"
#include "generator/sine_approx.h"

namespace orvane::gen::math {
namespace {

std::uint64_t Bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double Call(const std::string& f, double x, double y) {
    if (f == "Exp") return Exp(x);
    if (f == "Log") return Log(x);
    if (f == "Pow") return Pow(x, y);
    if (f == "Sin") return Sin(x);
    if (f == "Cos") return Cos(x);
    if (f == "Tan") return Tan(x);
    if (f == "Atan") return Atan(x);
    if (f == "Atan2") return Atan2(x, y);
    ADD_FAILURE() << "no function " << f;
    return 0;
}

// Inputs with their correctly rounded results (computed to 250 bits). The last three of each
// function's group are ones where the host C library of the native build is off by one ulp.
struct Reference {
    const char* f;
    double x, y, want;
};
constexpr Reference kReferences[] = {
    {"Exp", -0x1.0aacac0dfafb8p+6, 0x0.0p+0, 0x1.c329bfab1cb32p-97},
    {"Exp", 0x1.4eb9b153cdd90p+6, 0x0.0p+0, 0x1.a7a0d4aa1b7ddp+120},
    {"Exp", 0x1.28f289625b48cp+9, 0x0.0p+0, 0x1.c08b76a44b2bfp+856},
    {"Exp", -0x1.80b81e776f4d0p+5, 0x0.0p+0, 0x1.89b2180a56700p-70},
    {"Exp", 0x1.76ddae200d280p+4, 0x0.0p+0, 0x1.be0e01c5d16a0p+33},
    {"Exp", 0x1.5a56fc68839b4p+9, 0x0.0p+0, 0x1.40c4ec3befb94p+999},
    {"Exp", -0x1.3fec7fe68c006p+8, 0x0.0p+0, 0x1.5d18b12e7cdb9p-462},
    {"Log", 0x1.8538c645983a9p+114, 0x0.0p+0, 0x1.3dc041a68e4b0p+6},
    {"Log", 0x1.cf08ed22576ffp+469, 0x0.0p+0, 0x1.45adbc2d3e504p+8},
    {"Log", 0x1.4a2f5ba4690b1p+729, 0x0.0p+0, 0x1.f98f0b9166904p+8},
    {"Log", 0x1.ffd749f0869aep+13, 0x0.0p+0, 0x1.36851e76d09c0p+3},
    {"Log", 0x1.1f30eda0a6a0ap+0, 0x0.0p+0, 0x1.d6eb4cde36006p-4},
    {"Log", 0x1.7fcd592288436p-1, 0x0.0p+0, -0x1.271d3c4b34fffp-2},
    {"Log", 0x1.bb15d201185e1p-1, 0x0.0p+0, -0x1.28105e007b001p-3},
    {"Pow", 0x1.ceb3265319650p-4, 0x1.c30944db3f147p+1, 0x1.e26ae2acfeb6dp-12},
    {"Pow", 0x1.6157ce06eb314p-3, 0x1.4611712f2571cp+2, 0x1.0f65d74426337p-13},
    {"Pow", 0x1.abd136ef1da80p-2, 0x1.017ffb533af1ap+3, 0x1.d32a1bc492f07p-11},
    {"Pow", 0x1.47a9b261a2bc4p-3, 0x1.45be73066bcb8p+1, 0x1.3503715ffc324p-7},
    {"Pow", 0x1.5257db05ec338p-1, 0x1.b0b5a235dd478p+2, 0x1.f1b88c6739948p-5},
    {"Pow", 0x1.e012e66603687p-1, 0x1.8413f808dd2c2p+1, 0x1.a5346e3c404a5p-1},
    {"Pow", 0x1.6a60a60a82188p-4, 0x1.2eca61bc387dcp+3, 0x1.dc13fc48cc61fp-34},
    {"Sin", -0x1.15197d07abf82p+9, 0x0.0p+0, -0x1.ea54a9d33c6a4p-1},
    {"Sin", 0x1.c6f8e8d393660p+10, 0x0.0p+0, -0x1.934d3756133bep-1},
    {"Sin", -0x1.868908190c74bp+10, 0x0.0p+0, 0x1.64436829ecea7p-1},
    {"Sin", 0x1.30b60dbf6e4acp+9, 0x0.0p+0, -0x1.7e4406787a627p-5},
    {"Sin", 0x1.67a279c87cf18p+9, 0x0.0p+0, 0x1.3cee78cd982fdp-3},
    {"Sin", 0x1.44845f46cd6f8p+10, 0x0.0p+0, -0x1.1d172a65aacbdp-1},
    {"Sin", 0x1.3559bfbfd2f98p+10, 0x0.0p+0, -0x1.80bd9772653d5p-2},
    {"Cos", 0x1.e5cb269e8bc98p+9, 0x0.0p+0, -0x1.57a5f36f673cap-1},
    {"Cos", 0x1.caa2f62bdb492p+10, 0x0.0p+0, 0x1.fab6806764432p-1},
    {"Cos", 0x1.63deddb99a2b0p+10, 0x0.0p+0, -0x1.e28d40792f166p-1},
    {"Cos", -0x1.ca32798214028p+10, 0x0.0p+0, -0x1.4c72661c39ff2p-2},
    {"Cos", 0x1.c50678d9dfdcap+10, 0x0.0p+0, -0x1.a7325e49939adp-1},
    {"Cos", -0x1.877186b83d7c6p+10, 0x0.0p+0, 0x1.3877cdb1decdbp-2},
    {"Cos", -0x1.a23f34e339bcdp+10, 0x0.0p+0, -0x1.6e29f13b5217fp-4},
    {"Tan", 0x1.580166d5c61c8p+9, 0x0.0p+0, 0x1.1b11a0a46a366p-9},
    {"Tan", 0x1.da912f60a99e2p+10, 0x0.0p+0, 0x1.d9b138a40b672p-1},
    {"Tan", -0x1.c4145d217b56bp+10, 0x0.0p+0, 0x1.73bd51f24423cp+1},
    {"Tan", 0x1.f698e74d07924p+9, 0x0.0p+0, -0x1.d980b6e7c6241p-4},
    {"Tan", -0x1.ebbb2f3848824p+8, 0x0.0p+0, 0x1.bc0dc6824d191p+3},
    {"Tan", -0x1.1cd0ff53d4fcdp+10, 0x0.0p+0, 0x1.11215b1f2f641p+1},
    {"Tan", 0x1.849dcc1db0836p+10, 0x0.0p+0, -0x1.6facb955fa2a3p-1},
    {"Atan", -0x1.8e72257585d20p+5, 0x0.0p+0, -0x1.8cfc0d6db99aap+0},
    {"Atan", -0x1.11fcd5a75ef20p+3, 0x0.0p+0, -0x1.745c0b482b110p+0},
    {"Atan", 0x1.1da6f25931a24p+4, 0x0.0p+0, 0x1.83ccb9aaa1649p+0},
    {"Atan", 0x1.7cc595891e2e0p+3, 0x0.0p+0, 0x1.7ca8fc2e25038p+0},
    {"Atan", -0x1.fe3c837d7b34cp+3, 0x0.0p+0, -0x1.8216ed2f4db71p+0},
    {"Atan", -0x1.895ab326ddb50p+1, 0x0.0p+0, -0x1.41961ee26d31fp+0},
    {"Atan", 0x1.26ed7fc2f2320p+2, 0x0.0p+0, 0x1.5b6b5f1e62ccfp+0},
    {"Atan2", 0x1.feebbde673818p+5, 0x1.6b6307ef481e0p+5, 0x1.e7b6e28c402f3p-1},
    {"Atan2", 0x1.a0224bcf58c76p+7, -0x1.839d64cd8d21cp+7, 0x1.290d92984aa1bp+1},
    {"Atan2", 0x1.118d09c895f84p+8, -0x1.136134e63c515p+8, 0x1.2e04f2ce858eap+1},
    {"Atan2", 0x1.99a545b1ce256p+7, 0x1.0552692b9fa26p+8, 0x1.545e3a89d936ap-1},
    {"Atan2", 0x1.868df5d7edfa0p+7, 0x1.00dbe49c97fa4p+8, 0x1.4cd0aab256c19p-1},
    {"Atan2", 0x1.f1a983251bdc0p+2, 0x1.f0e24590bbdccp+6, 0x1.00111df1e7e71p-4},
    {"Atan2", 0x1.19aa53173c050p+6, 0x1.25895f26a7a12p+8, 0x1.e22e98e42a92bp-3},
    {"Sin", 0x1.0f0cf064dd592p+73, 0x0p+0, -0x1.b453ab76bf397p-1},
    {"Cos", 0x1.0f0cf064dd592p+73, 0x0p+0, 0x1.0be2cef01c8f4p-1},
    {"Tan", 0x1.0f0cf064dd592p+73, 0x0p+0, -0x1.a0f79c1b6b257p+0},
    {"Sin", 0x1.7e43c8800759cp+996, 0x0p+0, -0x1.a2c16b010e385p-1},
    {"Cos", 0x1.7e43c8800759cp+996, 0x0p+0, -0x1.2699022adc4c1p-1},
    {"Tan", 0x1.7e43c8800759cp+996, 0x0p+0, 0x1.6be411f37ac77p+0},
    {"Sin", -0x1.0000000000000p+1000, 0x0p+0, 0x1.460b8ae1c886ep-3},
    {"Cos", -0x1.0000000000000p+1000, 0x0p+0, 0x1.f9785160c8815p-1},
    {"Tan", -0x1.0000000000000p+1000, 0x0p+0, 0x1.4a41d560c08ccp-3},
    {"Sin", 0x1.65a0bc0000000p+30, 0x0p+0, -0x1.860b27d27a306p-1},
    {"Cos", 0x1.65a0bc0000000p+30, 0x0p+0, -0x1.4bad75099d5bfp-1},
    {"Tan", 0x1.65a0bc0000000p+30, 0x0p+0, 0x1.2d0c828096effp+0},

};

TEST(GenMath, CorrectlyRoundedReferenceValues) {
    for (const Reference& r : kReferences)
        EXPECT_EQ(Bits(Call(r.f, r.x, r.y)), Bits(r.want)) << r.f << "(" << r.x << ", " << r.y << ") = " << r.want;
}

TEST(GenMath, ExactResultsStayExact) {
    // Pixel formulas truncate toward zero, so exact values must not come out an ulp low.
    EXPECT_EQ(Exp(0.0), 1.0);
    EXPECT_EQ(Log(1.0), 0.0);
    EXPECT_EQ(Log(0x1p-1074), -744.4400719213812);
    EXPECT_EQ(Pow(0.25, 0.5), 0.5);
    EXPECT_EQ(Pow(2.0, 10.0), 1024.0);
    EXPECT_EQ(Pow(10.0, 2.0), 100.0);
    EXPECT_EQ(Pow(0.5, 3.0), 0.125);
    EXPECT_EQ(Pow(9.0, 1.5), 27.0);
    EXPECT_EQ(Pow(-2.0, 3.0), -8.0);
    EXPECT_EQ(Pow(1.0 / 255.0 * 255.0, 7.3), 1.0);
    EXPECT_EQ(Sin(0.0), 0.0);
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Atan2(1.0, 1.0), 0x1.921fb54442d18p-1);
    EXPECT_EQ(Atan(1.0), 0x1.921fb54442d18p-1);
    EXPECT_EQ(Atan2(-1.0, -1.0), -0x1.2d97c7f3321d2p+1);
}

// The C library's rules for zeros, infinities and NaN, compared bit for bit (NaN: any NaN).
TEST(GenMath, SpecialCasesFollowTheCLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, inf, -inf, nan, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 3.0, -3.0, 0x1p-1074,
                             1e308, -1e308, 0x1p-1030, 1e-300, 800.0, -800.0};
    auto same = [](double got, double want) { return std::isnan(want) ? std::isnan(got) : Bits(got) == Bits(want); };
    for (double x : values) {
        EXPECT_TRUE(same(Exp(x), std::exp(x))) << "Exp " << x;
        EXPECT_TRUE(same(Log(x), std::log(x))) << "Log " << x;
        EXPECT_TRUE(same(Sin(x), std::sin(x))) << "Sin " << x;
        EXPECT_TRUE(same(Cos(x), std::cos(x))) << "Cos " << x;
        EXPECT_TRUE(same(Tan(x), std::tan(x))) << "Tan " << x;
        EXPECT_TRUE(same(Atan(x), std::atan(x))) << "Atan " << x;
        for (double y : values) {
            EXPECT_TRUE(same(Pow(x, y), std::pow(x, y))) << "Pow " << x << " " << y;
            EXPECT_TRUE(same(Atan2(x, y), std::atan2(x, y))) << "Atan2 " << x << " " << y;
        }
    }
}

// Against the host library over sweeps of the generator's ranges: never more than one ulp
// apart, and nearly always equal (both are correctly rounded almost everywhere).
TEST(GenMath, CloseToTheHostLibrary) {
    auto ulps = [](double a, double b) {
        const std::int64_t ia = std::int64_t(Bits(a)), ib = std::int64_t(Bits(b));
        return ia > ib ? ia - ib : ib - ia;
    };
    int differing = 0, total = 0;
    auto check = [&](const char* f, double got, double want, double x) {
        ++total;
        const std::int64_t d = ulps(got, want);
        if (d != 0) ++differing;
        EXPECT_LE(d, 1) << f << " " << x;
    };
    for (int i = 0; i < 20000; ++i) {
        const double x = -60.0 + i * 0.006007;
        const double u = (i + 0.5) / 20000.0;
        check("Exp", Exp(x), std::exp(x), x);
        check("Log", Log(u * 1000.0), std::log(u * 1000.0), u);
        check("Pow", Pow(u, x * 0.2), std::pow(u, x * 0.2), u);
        check("Sin", Sin(x), std::sin(x), x);
        check("Cos", Cos(x), std::cos(x), x);
        check("Tan", Tan(x), std::tan(x), x);
        check("Atan", Atan(x), std::atan(x), x);
        check("Atan2", Atan2(x, 7.0 - x), std::atan2(x, 7.0 - x), x);
    }
    EXPECT_LT(differing, total / 500);
}

// SinCos shares the argument reduction of Sin and Cos and must give their bits exactly: tiny,
// huge, special and ordinary arguments, and a sweep wide enough to cross every quadrant often.
TEST(GenMath, SinCosGivesTheBitsOfSinAndCos) {
    std::vector<double> xs = {0.0, -0.0, 1e-30, -3e-9, 0x1p-26, 0x1p-27, 1.0, -2.0, 3.141592653589793, 1e6, -1e22,
                              1.7e308, std::numeric_limits<double>::infinity(), std::nan("")};
    for (int i = 0; i < 40000; ++i) xs.push_back(-400.0 + i * 0.0200037);
    auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : Bits(a) == Bits(b); };
    for (double x : xs) {
        double s = 0.0, c = 0.0;
        SinCos(x, s, c);
        ASSERT_TRUE(same(s, Sin(x))) << x;
        ASSERT_TRUE(same(c, Cos(x))) << x;
    }
}

#if defined(ORVANE_WIDE_VECTORS)
// The four-lane sine of x, -x, x / 2 and -x / 2.
ORVANE_WIDE void StoreSineApprox4(double* out, double x) {
    _mm256_storeu_pd(out, SineApprox4(_mm256_set_pd(-x / 2, x / 2, -x, x)));
}
#endif

// The bounded sine against the correctly rounded one (itself within 2^-53 of sin x) over its
// range: small and large arguments, and arguments next to multiples of pi/2 where the reduction
// and the series meet. The two- and four-lane versions give the same bits.
TEST(GenMath, SineApproxStaysWithinItsBound) {
    std::vector<double> xs = {0.0, -0.0, 1e-300, 0x1p-30, 1.0, -1.5707963267948966, 3.141592653589793,
                              kSineApproxRange, -kSineApproxRange};
    for (int i = 0; i < 100000; ++i) xs.push_back(-60.0 + i * 0.0012007);
    for (int i = 0; i < 100000; ++i) xs.push_back((i - 50000) * (kSineApproxRange / 50000.0) * 0.9999991);
    for (int k = -4000; k <= 4000; ++k)
        for (double off : {-1e-9, 0.0, 1e-9, 0.7853981, -0.7853981}) {
            xs.push_back(k * 1.5707963267948966 + off);
            xs.push_back(k * 1.5707963267948966 * 333.0 + off);
        }
    double worst = 0.0;
    for (double x : xs) {
        const double got = SineApprox(x);
        const double error = std::fabs(got - Sin(x));
        worst = std::max(worst, error);
        ASSERT_LE(error, kSineApproxError + 0x1p-52) << x;
#if defined(__SSE2__)
        double lanes[2];
        _mm_storeu_pd(lanes, SineApprox2(_mm_set_pd(-x, x)));
        ASSERT_EQ(Bits(lanes[0]), Bits(got)) << x;
        ASSERT_EQ(Bits(lanes[1]), Bits(SineApprox(-x))) << x;
#endif
#if defined(ORVANE_WIDE_VECTORS)
        if (WideVectorsAvailable()) {
            double quad[4];
            StoreSineApprox4(quad, x);
            const double args[4] = {x, -x, x / 2, -x / 2};
            for (int j = 0; j < 4; ++j) ASSERT_EQ(Bits(quad[j]), Bits(SineApprox(args[j]))) << x;
        }
#endif
    }
    EXPECT_GT(worst, 0.0);  // the sweep reaches arguments where the two differ
}

// FNV-1a over the bits of many results. Any change to any result of these sweeps changes it;
// results are correctly rounded, so a faster path must leave it as it is.
TEST(GenMath, FingerprintOfManyResults) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](double d) {
        const std::uint64_t u = Bits(d);
        for (int b = 0; b < 8; ++b) h = (h ^ ((u >> (8 * b)) & 0xff)) * 1099511628211ull;
    };
    for (int i = 0; i < 50000; ++i) {
        const double x = -100.0 + i * 0.0040013;
        const double u = (i + 0.25) / 50000.0;
        mix(Exp(x * 7.0));
        mix(Log(u * 1e6));
        mix(Pow(u, 0.01 + i * 0.0002));
        mix(Sin(x * 31.0));
        mix(Cos(x * 31.0));
        mix(Tan(x));
        mix(Atan(x * x * x));
        mix(Atan2(x, 50.0 - u * 100.0));
    }
    EXPECT_EQ(h, 0xfae25af8be3ad1e9ull);
}

}  // namespace
}  // namespace orvane::gen::math
