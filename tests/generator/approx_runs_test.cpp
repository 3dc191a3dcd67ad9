// The bounded approximations over runs against the correctly rounded functions: every value within
// its stated distance over sweeps of the range, the same bits one at a time (the scalar path) as
// in a run (the SSE2 path, where built), and NaN outside the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "generator/approx_runs.h"
#include "generator/gen_math.h"

namespace orvane::gen::approx {
namespace {

// Deterministic arguments: uniform in [0, 1).
struct Draws {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    double Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * 0x1p-53;
    }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Largest |approximate / exact - 1| over a run, and whether each value of the run is the one that
// the function gives for its argument alone.
template <typename Run, typename Exact>
double WorstRelative(const std::vector<double>& x, Run run, Exact exact) {
    std::vector<double> values(x.size());
    run(x.data(), values.data(), std::int32_t(x.size()));
    double worst = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        worst = std::max(worst, std::fabs(values[k] / exact(x[k]) - 1.0));
        double alone;
        run(&x[k], &alone, 1);
        EXPECT_TRUE(SameBits(alone, values[k])) << x[k];
    }
    return worst;
}

TEST(ApproxRuns, PowRunStaysWithinItsBound) {
    Draws draws;
    // Exponents across -2 .. 2 with the ends, 0 and the bulge's steps of 1/360; bases spread
    // evenly in log over 2^-60 .. 1, and near 1, the ends and the table's seams.
    std::vector<double> ys = {-2.0, 2.0, 0.0, double(1.0f / 360.0f) * 300, -double(1.0f / 360.0f) * 359, 1e-9, -1e-9};
    for (int i = 0; i < 40; ++i) ys.push_back(4.0 * draws.Next() - 2.0);
    std::vector<double> x = {1.0, 0x1p-60, std::nextafter(1.0, 0.0), 0.5, std::nextafter(0.5, 1.0), 0x1.0000000000001p-60};
    for (int j = 0; j < 128; ++j) {
        const double seam = (1.0 + (j + 0.5) / 128.0) * 0x1p-7;  // halfway between two table entries
        x.push_back(seam);
        x.push_back(std::nextafter(seam, 0.0));
        x.push_back(std::nextafter(seam, 1.0));
    }
    for (int i = 0; i < 3000; ++i) x.push_back(std::exp2(-60.0 * draws.Next()));
    for (int i = 0; i < 500; ++i) x.push_back(1.0 - 0x1p-20 * draws.Next());
    double worst = 0.0;
    for (double y : ys)
        worst = std::max(worst, WorstRelative(
                                    x, [y](const double* a, double* p, std::int32_t n) { PowRun(a, y, p, n); },
                                    [y](double a) { return math::Pow(a, y); }));
    // The stated bound is 2^-44; the analysis gives 2^-44.9 at worst.
    EXPECT_LT(worst, 0x1p-44) << std::log2(worst);
}

TEST(ApproxRuns, SineRunStaysWithinItsBound) {
    Draws draws;
    const double halfPi = 0x1.921fb54442d18p+0;
    std::vector<double> x = {halfPi, -halfPi, 0x1p-1000, -0x1p-30, 1.57, 0.5, 1.0};
    for (int i = 0; i < 4000; ++i) x.push_back(halfPi * (2.0 * draws.Next() - 1.0));
    for (int i = 0; i < 500; ++i) x.push_back(std::exp2(-40.0 * draws.Next()));
    const double worst = WorstRelative(x, SineRun, math::Sin);
    EXPECT_LT(worst, 0x1p-50) << std::log2(worst);
}

// As BulgeTiles uses them: sin(1.57 d / R)^e against the exact expression, within the 2^-43.8
// that its tie test allows for.
TEST(ApproxRuns, PowerOfTheBulgeSine) {
    Draws draws;
    for (double r : {2.5, 20.0, 124.0, 510.0, 4096.0}) {
        std::vector<double> angles;
        for (int i = 0; i < 400; ++i) angles.push_back(1.57 * (i == 0 ? 0.5 : r * draws.Next()) / r);
        std::vector<double> sines(angles.size()), power(angles.size());
        SineRun(angles.data(), sines.data(), std::int32_t(angles.size()));
        for (int step : {-300, -359, -1, 1, 77, 359}) {
            const double e = float(step * double(1.0f / 360.0f));
            PowRun(sines.data(), e, power.data(), std::int32_t(sines.size()));
            for (std::size_t k = 0; k < angles.size(); ++k)
                ASSERT_LT(std::fabs(power[k] / math::Pow(math::Sin(angles[k]), e) - 1.0), std::exp2(-43.8))
                    << "r " << r << " e " << e << " angle " << angles[k];
        }
    }
}

TEST(ApproxRuns, OutsideTheirRangesAreNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0.0, -0.0, -0.5, 0x1p-61, std::nextafter(0x1p-60, 0.0), std::nextafter(1.0, 2.0),
                             2.0, inf, nan, 4.9e-324};
    std::vector<double> out(x.size());
    PowRun(x.data(), 0.5, out.data(), std::int32_t(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_TRUE(std::isnan(out[k])) << "pow " << x[k];
    for (double y : {2.0000000000000004, -2.5, inf, nan}) {
        const double half = 0.5;
        PowRun(&half, y, out.data(), 1);
        EXPECT_TRUE(std::isnan(out[0])) << "exponent " << y;
    }
    x = {1.5707963267948968, -1.5707963267948968, 2.0, -100.0, inf, -inf, nan};
    SineRun(x.data(), out.data(), std::int32_t(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_TRUE(std::isnan(out[k])) << "sine " << x[k];
}

}  // namespace
}  // namespace orvane::gen::approx
