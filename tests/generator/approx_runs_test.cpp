// The bounded approximations over runs against the correctly rounded functions: every value within
// its stated distance over sweeps of the range, and NaN outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

// Largest |approximate / exact - 1| over the run.
double WorstRelative(const std::vector<double>& x, double y, const std::vector<double>& power) {
    double worst = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double exact = math::Pow(x[k], y);
        worst = std::max(worst, std::fabs(power[k] / exact - 1.0));
    }
    return worst;
}

TEST(ApproxRuns, PowRunStaysWithinItsBound) {
    Draws draws;
    // Exponents across -2 .. 2 with the ends, 0 and the bulge's steps of 1/360; bases spread
    // evenly in log over 2^-60 .. 1, and near 1, the ends and the table's seams.
    std::vector<double> ys = {-2.0, 2.0, 0.0, double(1.0f / 360.0f) * 300, -double(1.0f / 360.0f) * 359, 1e-9, -1e-9};
    for (int i = 0; i < 60; ++i) ys.push_back(4.0 * draws.Next() - 2.0);
    std::vector<double> x = {1.0, 0x1p-60, std::nextafter(1.0, 0.0), 0.5, std::nextafter(0.5, 1.0), 0x1.0000000000001p-60};
    for (int j = 0; j < 128; ++j) {
        const double seam = (1.0 + (j + 0.5) / 128.0) * 0x1p-7;  // halfway between two table entries
        x.push_back(seam);
        x.push_back(std::nextafter(seam, 0.0));
        x.push_back(std::nextafter(seam, 1.0));
    }
    for (int i = 0; i < 3000; ++i) x.push_back(std::exp2(-60.0 * draws.Next()));
    for (int i = 0; i < 500; ++i) x.push_back(1.0 - 0x1p-20 * draws.Next());
    std::vector<double> power(x.size());
    double worst = 0.0;
    for (double y : ys) {
        PowRun(x.data(), y, power.data(), std::int32_t(x.size()));
        worst = std::max(worst, WorstRelative(x, y, power));
    }
    // The stated bound is 2^-44; the analysis gives 2^-44.9 at worst.
    EXPECT_LT(worst, 0x1p-44) << std::log2(worst);
}

// As BulgeTiles uses it: the power of an approximate sine (within 2^-47.5 relative) against the
// exact expression, within the 2^-43.8 that its tie test allows for.
TEST(ApproxRuns, PowRunOfTheBulgeSine) {
    Draws draws;
    for (double r : {2.5, 20.0, 124.0, 510.0, 4096.0}) {
        std::vector<double> sines, exact;
        for (int i = 0; i < 400; ++i) {
            const double d = (i == 0 ? 0.5 : r * draws.Next());
            double s, c;
            ASSERT_TRUE(math::SinCosApprox(1.57 * d / r, s, c));
            sines.push_back(s);
            exact.push_back(math::Sin(1.57 * d / r));
        }
        for (int step : {-300, -359, -1, 1, 77, 359}) {
            const double e = float(step * double(1.0f / 360.0f));
            std::vector<double> power(sines.size());
            PowRun(sines.data(), e, power.data(), std::int32_t(sines.size()));
            for (std::size_t k = 0; k < sines.size(); ++k)
                ASSERT_LT(std::fabs(power[k] / math::Pow(exact[k], e) - 1.0), std::exp2(-43.8))
                    << "r " << r << " e " << e << " sine " << exact[k];
        }
    }
}

TEST(ApproxRuns, PowRunOutsideItsRangeIsNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> x = {0.0, -0.0, -0.5, 0x1p-61, std::nextafter(0x1p-60, 0.0), std::nextafter(1.0, 2.0),
                                   2.0, inf, nan, 4.9e-324};
    std::vector<double> power(x.size());
    PowRun(x.data(), 0.5, power.data(), std::int32_t(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_TRUE(std::isnan(power[k])) << x[k];
    const std::vector<double> half = {0.5};
    for (double y : {2.0000000000000004, -2.5, inf, nan}) {
        PowRun(half.data(), y, power.data(), 1);
        EXPECT_TRUE(std::isnan(power[0])) << y;
    }
}

}  // namespace
}  // namespace orvane::gen::approx
