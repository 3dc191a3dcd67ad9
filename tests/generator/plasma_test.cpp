// Plasma: the cloud's interpolation at roughness 0, seamless tiling with wrapping, the palette's
// draws and lookups, and the channel scales.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Words 2..11: seed, roughness, red/green/blue scale, BlendAmount, OffsetX, OffsetY, BlendMode, grey.
std::vector<std::int32_t> PlasmaWords(std::int32_t seed, std::int32_t roughness, std::int32_t grey,
                                      std::int32_t r = 256, std::int32_t gr = 256, std::int32_t b = 256) {
    return {seed, roughness, r, gr, b, 255, 0, 0, 0, grey};
}

// The first n draws of GenRandom(range) after GenSeed(seed).
std::vector<std::int32_t> Draws(std::int32_t seed, std::int32_t range, int n) {
    Generator g;
    GenSeed(g, seed);
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(GenRandom(g, range));
    return out;
}

TEST(Plasma, RoughnessZeroInterpolatesTheSeedsAndFoldsTheFarEdgesOntoTheNear) {
    // With wrapping the top edge runs from (0, 0) to (width, 0) = (0, 0): every midpoint along it
    // takes the corner's value, except the seeded (w - 1, 0), later replaced by (w - 1, 1).
    for (auto [w, h] : {std::pair{64, 64}, std::pair{37, 20}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        auto g = MakeGenerator(w, h, 1);
        RunOp(*g, Op::Plasma, PlasmaWords(9, 0, 1));
        const std::vector<std::int32_t> seeds = Draws(9, 255, 6);
        ASSERT_GT(seeds[0], 0);
        const std::int32_t lo = *std::min_element(seeds.begin(), seeds.end());
        const std::int32_t hi = *std::max_element(seeds.begin(), seeds.end());
        for (int x = 0; x < w - 1; ++x) EXPECT_EQ(LayerPx(*g, x, 0)[0], seeds[0]) << "x " << x;
        for (int y = 0; y < h - 1; ++y) EXPECT_EQ(LayerPx(*g, 0, y)[0], seeds[0]) << "y " << y;
        EXPECT_EQ(LayerPx(*g, w - 1, 0)[0], LayerPx(*g, w - 1, 1)[0]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = LayerPx(*g, x, y);
                // Means of seeds never leave their range (0 seeds aside, which these are not).
                ASSERT_GE(p[0], lo) << x << "," << y;
                ASSERT_LE(p[0], hi) << x << "," << y;
                ASSERT_EQ(p[1], p[0]);
                ASSERT_EQ(p[2], p[0]);
                ASSERT_EQ(p[3], 0);
            }
    }
}

// Mean absolute step between horizontally adjacent pixels across the seam (x = w - 1 to 0) and
// inside the image.
std::pair<double, double> SeamAndInteriorSteps(Generator& g) {
    const std::int32_t w = g.canvas.Width, h = g.canvas.Height;
    double seam = 0, inside = 0;
    for (int y = 0; y < h; ++y) {
        seam += std::abs(LayerPx(g, w - 1, y)[0] - LayerPx(g, 0, y)[0]);
        for (int x = 0; x + 1 < w; ++x) inside += std::abs(LayerPx(g, x, y)[0] - LayerPx(g, x + 1, y)[0]);
    }
    return {seam / h, inside / (double(h) * (w - 1))};
}

TEST(Plasma, WrappedCloudTilesWithoutASeam) {
    double wrappedSeam = 0, clampedSeam = 0;
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        auto wrapped = MakeGenerator(128, 96, 1);
        RunOp(*wrapped, Op::Plasma, PlasmaWords(seed, 40, 1));
        const auto [seam, inside] = SeamAndInteriorSteps(*wrapped);
        EXPECT_LT(seam, 3 * inside + 2) << "seed " << seed;
        wrappedSeam += seam;
        auto clamped = MakeGenerator(128, 96, 0);
        RunOp(*clamped, Op::Plasma, PlasmaWords(seed, 40, 1));
        clampedSeam += SeamAndInteriorSteps(*clamped).first;
    }
    // Without wrapping the two edges are unrelated.
    EXPECT_GT(clampedSeam, 2 * wrappedSeam);
}

TEST(Plasma, PaletteDrawsSixteenKeysAfterTheCloudAndMapsThroughTheBlueCurve) {
    auto grey = MakeGenerator(64, 48, 1);
    RunOp(*grey, Op::Plasma, PlasmaWords(1234, 30, 1));
    auto coloured = MakeGenerator(64, 48, 1);
    RunOp(*coloured, Op::Plasma, PlasmaWords(1234, 30, 0));

    // The keys are the sixteen draws that follow the cloud's.
    Generator keys;
    keys.RandomState = grey->RandomState;
    const auto& p = coloured->PlasmaPalette;
    for (std::size_t q = 0; q < 768; q += 48) EXPECT_EQ(p[q], GenRandom(keys, 255)) << "key " << q;
    EXPECT_EQ(coloured->RandomState, keys.RandomState);

    // Halfway between keys the cosine ease gives the mean; the red curve falls to 0 at its end.
    for (std::size_t q = 0; q < 768; q += 48) {
        const int next = q + 48 < 768 ? p[q + 48] : 0;
        EXPECT_NEAR(p[q + 24], (p[q] + next) / 2.0, 1.0) << "key " << q;
        EXPECT_GE(p[q + 1], std::min<int>(p[q], next));
        EXPECT_LE(p[q + 1], std::max<int>(p[q], next));
    }
    EXPECT_LE(p[767], p[720] / 100 + 1);

    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t g0 = LayerPx(*grey, x, y)[0];
            const std::uint8_t* c = LayerPx(*coloured, x, y);
            const std::uint8_t b = p[g0];
            ASSERT_EQ(c[0], b);
            ASSERT_EQ(c[1], p[256 + b]);  // green and red look up the mapped blue value
            ASSERT_EQ(c[2], p[512 + b]);
        }
}

TEST(Plasma, ScalesMultiplyTheChannelsAndSaturate) {
    auto plain = MakeGenerator(32, 32, 1);
    RunOp(*plain, Op::Plasma, PlasmaWords(5, 20, 1));
    auto scaled = MakeGenerator(32, 32, 1);
    // Red doubled, green kept, blue dimmed to 3/4.
    RunOp(*scaled, Op::Plasma, PlasmaWords(5, 20, 1, 512, 256, 192));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int v = LayerPx(*plain, x, y)[0];
            const std::uint8_t* s = LayerPx(*scaled, x, y);
            ASSERT_EQ(s[2], std::min(255, 2 * v));
            ASSERT_EQ(s[1], v);
            ASSERT_EQ(s[0], v * 192 >> 8);
        }
    // The layer is added onto the (zero) image at full strength.
    EXPECT_EQ(Hash(*scaled, scaled->canvas.ImageBuffer.get()), Hash(*scaled, scaled->canvas.LayerBuffer.get()));
}

}  // namespace
}  // namespace orvane::gen::test
