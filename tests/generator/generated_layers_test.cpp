// SpotSpray, CellMosaic and WaveGrid: draw order and placement of spots, the spot's scaling and
// clipping, mosaic cells and their softening, and the waves' levels.
#include <algorithm>
#include <vector>

#include "generator/ops/filter.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Words 2..13: seed, count, size range, size base, R, G, B, BlendAmount 255, offsets 0, mode 0, flag.
std::vector<std::int32_t> SpotWords(std::int32_t seed, std::int32_t count, std::int32_t range, std::int32_t base,
                                    std::int32_t flag, std::int32_t r = 255, std::int32_t gr = 255, std::int32_t b = 255) {
    // The list starts at word 2; the colour parameters are taken as red, green, blue, while pixel
    // bytes are blue, green, red. Colours default to white.
    return {seed, count, range, base, r, gr, b, 255, 0, 0, 0, flag};
}

// size is the side length in pixels; x and y are the spot's top-left corner on the canvas.
struct Spot {
    std::int32_t size, x, y;
};

// The spots SpotSpray places: size, position, then three colour draws each.
std::vector<Spot> ExpectedSpots(std::int32_t seed, int count, std::int32_t range, std::int32_t base, int w, int h, bool wrap) {
    // A fresh Generator seeded with the same value replays SpotSpray's draws, so the expected
    // spots follow from the seed alone.
    Generator ref;
    GenSeed(ref, seed);
    std::vector<Spot> spots;
    for (int n = 0; n < count; ++n) {
        Spot s;
        // Size is a draw bounded by range, plus base plus 1; with range 1 and base 0 the first
        // test asserts every spot is size 1.
        s.size = GenRandom(ref, range) + base + 1;
        // Without wrapping, the position is moved back by the canvas size, so a spot can start
        // left of or above the canvas and be clipped.
        s.x = wrap ? GenRandom(ref, w) : GenRandom(ref, 2 * w) - w;
        s.y = wrap ? GenRandom(ref, h) : GenRandom(ref, 2 * h) - h;
        // The three colour draws are made and discarded only to keep the next spot's draws in
        // step.
        for (int k = 0; k < 3; ++k) GenRandom(ref, 255);
        spots.push_back(s);
    }
    return spots;
}

// SpotImage rows are 1024 bytes, 256 pixels of four bytes; u and v are its pixel coordinates.
const std::uint8_t* SpotPx(const Generator& g, int u, int v) { return &g.SpotImage[std::size_t(v) * 1024 + std::size_t(u) * 4]; }

TEST(SpotSpray, SizeOneSpotsAddTheSpotImagesCornerTimesTheColourWhereTheyWereDrawn) {
    for (std::int32_t wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        // A distinct corner so that each channel shows which byte it was taken from.
        EnsureSpotImage(*g);
        std::uint8_t* corner = &g->SpotImage[0];
        // Byte 0 is blue, so with colour words 64, 128, 255 each hit adds 200 * 255 / 256 = 199 to
        // blue, 100 * 128 / 256 = 50 to green and 40 * 64 / 256 = 10 to red.
        corner[0] = 200, corner[1] = 100, corner[2] = 40;
        RunOp(*g, Op::SpotSpray, SpotWords(21, 5, 1, 0, 1, 64, 128, 255));
        std::vector<int> hits(37 * 20, 0);
        for (const Spot& s : ExpectedSpots(21, 5, 1, 0, 37, 20, wrap == 1)) {
            ASSERT_EQ(s.size, 1);
            // Size-one spots at negative positions fall outside the canvas and add nothing.
            if (s.x >= 0 && s.y >= 0) ++hits[std::size_t(s.y * 37 + s.x)];
        }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) {
                const int k = hits[std::size_t(y * 37 + x)];
                const std::uint8_t* p = LayerPx(*g, x, y);
                // Each spot's share is truncated before the hits are summed, and the sum
                // saturates: two spots on one pixel give blue min(255, 398) = 255.
                EXPECT_EQ(p[0], std::min(255, k * (200 * 255 / 256))) << x << "," << y;
                EXPECT_EQ(p[1], std::min(255, k * (100 * 128 / 256)));
                EXPECT_EQ(p[2], std::min(255, k * (40 * 64 / 256)));
            }
    }
}

TEST(SpotSpray, SpotIsTheScaledSpotImageWrappedOrClipped) {
    // One spot of 128 pixels samples every second SpotImage pixel.
    for (std::int32_t wrap : {1, 0}) {
        bool tested = false;
        for (std::int32_t seed = 1; seed < 40; ++seed) {
            // Base 127 and range 1 give a 128-pixel spot on a 160 x 140 canvas, so no pixel is
            // covered twice. Seeds are skipped until the spot crosses the right and bottom edges
            // when wrapping, or starts up to 100 pixels above and left of the canvas when
            // clipping, so the wrapped or clipped path is the one exercised.
            const Spot s = ExpectedSpots(seed, 1, 1, 127, 160, 140, wrap == 1)[0];
            // Wrapping: a spot that crosses both far edges; clipping: one that sticks out left and top.
            if (wrap ? (s.x + 128 <= 160 || s.y + 128 <= 140) : (s.x >= 0 || s.y >= 0 || s.x < -100 || s.y < -100))
                continue;
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << " seed " << seed << " at " << s.x << "," << s.y);
            auto g = MakeGenerator(160, 140, wrap);
            RunOp(*g, Op::SpotSpray, SpotWords(seed, 1, 1, 127, 1));
            std::vector<bool> covered(160 * 140, false);
            for (int i = 0; i < 128; ++i)
                for (int j = 0; j < 128; ++j) {
                    int x = s.x + j, y = s.y + i;
                    if (wrap) {
                        // For a start inside the canvas, one % brings every covered pixel back
                        // onto it.
                        x %= 160, y %= 140;
                    } else if (x < 0 || y < 0) {
                        // Parts left of or above the canvas are not drawn; with the chosen start
                        // nothing reaches past the right or bottom edge.
                        continue;
                    }
                    covered[std::size_t(y * 160 + x)] = true;
                    const std::uint8_t* p = LayerPx(*g, x, y);
                    // Spot pixel (j, i) samples SpotImage at (2j, 2i), scaled by the white colour
                    // as 255 / 256.
                    for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(p[ch], SpotPx(*g, 2 * j, 2 * i)[ch] * 255 / 256) << j << "," << i;
                }
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 160; ++x)
                    if (!covered[std::size_t(y * 160 + x)]) {
                        // Only byte 0 is checked: it must stay 0 outside the spot.
                        ASSERT_EQ(LayerPx(*g, x, y)[0], 0) << x << "," << y;
                    }
            tested = true;
            break;
        }
        // Fails when no seed from 1 to 39 gave the needed placement, rather than passing with
        // nothing checked.
        EXPECT_TRUE(tested) << "no seed placed the spot across the edges";
    }
}

TEST(SpotSpray, ColourDrawsAreMadeWithTheFlagSoSpotsStayInPlace) {
    auto fixed = MakeGenerator(64, 64, 1);
    RunOp(*fixed, Op::SpotSpray, SpotWords(8, 40, 20, 10, 1, 200, 200, 200));
    auto random = MakeGenerator(64, 64, 1);
    RunOp(*random, Op::SpotSpray, SpotWords(8, 40, 20, 10, 0, 255, 255, 255));
    Generator ref;
    GenSeed(ref, 8);
    // Forty spots of six draws each: size, x, y and three colours. The reference uses bound 7 for
    // every draw, so this relies on each draw advancing RandomState the same way whatever its
    // bound; it shows that the colour draws are made with or without the flag.
    for (int k = 0; k < 40 * 6; ++k) GenRandom(ref, 7);
    EXPECT_EQ(fixed->RandomState, ref.RandomState);
    EXPECT_EQ(random->RandomState, ref.RandomState);
    // Fixed colour: all three channels equal everywhere, and saturated where spots pile up.
    int saturated = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = LayerPx(*fixed, x, y);
            // With the flag all three channels get equal values, unlike the random colours drawn
            // with flag 0.
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[0], p[2]);
            saturated += p[0] == 255;
        }
    // Overlapping spots must reach the 255 ceiling somewhere.
    EXPECT_GT(saturated, 0);
}

TEST(SpotSpray, NoSpotsLeaveTheImageUnderAdd) {
    auto g = MakeGenerator(32, 32, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    // The layer starts with its own pattern so that the clearing shows.
    FillPattern(*g, g->canvas.LayerBuffer.get(), 9);
    const std::uint64_t before = Hash(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::SpotSpray, SpotWords(1, 0, 10, 10, 0));
    // With zero spots the layer is cleared to zero bytes, and adding it leaves the image as it
    // was.
    EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), before);
    for (int i = 0; i < g->canvas.ByteCount; ++i) ASSERT_EQ(g->canvas.LayerBuffer.get()[i], 0);
}

// Words 2..13: seed, cell width, cell height, passes, R, G, B, BlendAmount 255, offsets 0, mode 0, flag.
std::vector<std::int32_t> MosaicWords(std::int32_t seed, std::int32_t cw, std::int32_t ch, std::int32_t passes,
                                      std::int32_t flag, std::int32_t r = 255, std::int32_t gr = 255, std::int32_t b = 255) {
    // Same layout as SpotWords, with cell width, cell height and softening passes in place of
    // count and sizes.
    return {seed, cw, ch, passes, r, gr, b, 255, 0, 0, 0, flag};
}

TEST(CellMosaic, CellsTakeTheirDrawsInRowOrderAndAreCutAtTheEdges) {
    // 37 x 20 in cells of 10 x 6: four columns (the last 7 wide) and four rows (the last 2 high).
    auto g = MakeGenerator(37, 20, 1);
    RunOp(*g, Op::CellMosaic, MosaicWords(4, 10, 6, 0, 0, 200, 150, 255));
    Generator ref;
    GenSeed(ref, 4);
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx) {
            // Each cell takes three draws in byte order blue, green, red, each plus its colour
            // word minus 255 and floored at 0: with red 200, a draw of 80 gives 25 and a draw of
            // 40 gives 0; blue at 255 is the draw itself.
            const int b = std::max(0, GenRandom(ref, 255) + 255 - 255);
            const int gr = std::max(0, GenRandom(ref, 255) + 150 - 255);
            const int r = std::max(0, GenRandom(ref, 255) + 200 - 255);
            // min cuts the last column to 7 pixels and the last row to 2.
            for (int y = cy * 6; y < std::min(20, cy * 6 + 6); ++y)
                for (int x = cx * 10; x < std::min(37, cx * 10 + 10); ++x) {
                    const std::uint8_t* p = LayerPx(*g, x, y);
                    ASSERT_EQ(p[0], b) << x << "," << y;
                    ASSERT_EQ(p[1], gr);
                    ASSERT_EQ(p[2], r);
                }
        }
    // Sixteen cells of three draws each: 48 draws in all, and no more.
    EXPECT_EQ(g->RandomState, ref.RandomState);
}

TEST(CellMosaic, CanvasSizedCellIsOneShadeThenSoftened) {
    // 64, 1000 and INT32_MAX each give one cell covering the 64 x 64 canvas.
    for (std::int32_t cell : {64, 1000, 2147483647}) {
        auto g = MakeGenerator(64, 64, 0);
        RunOp(*g, Op::CellMosaic, MosaicWords(17, cell, cell, 3, 1, 255, 255, 255));
        Generator ref;
        GenSeed(ref, 17);
        // With the flag, one draw serves all three channels, scaled by the white colour as draw *
        // 255 / 256: a draw of 100 gives 99.
        const int k = GenRandom(ref, 255) * 255 / 256;
        EXPECT_EQ(g->RandomState, ref.RandomState);  // one draw for the one cell
        // Grey: equal channels; softening a uniform layer keeps it uniform.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* p = LayerPx(*g, x, y);
                // Three softening passes over a uniform layer leave every pixel at k.
                ASSERT_EQ(p[0], k) << cell << ": " << x << "," << y;
                ASSERT_EQ(p[1], k);
                ASSERT_EQ(p[2], k);
            }
    }
}

TEST(CellMosaic, SofteningIsTheSharedPassOverTheCells) {
    auto hard = MakeGenerator(48, 40, 1);
    // Zero passes leave the cells unsoftened for the manual pass below.
    RunOp(*hard, Op::CellMosaic, MosaicWords(30, 5, 7, 0, 0));
    // Two SoftenBuffer passes over the hard cells must match the op's own two passes bit for bit.
    SoftenBuffer(*hard, hard->canvas.LayerBuffer.get(), 2);
    auto soft = MakeGenerator(48, 40, 1);
    RunOp(*soft, Op::CellMosaic, MosaicWords(30, 5, 7, 2, 0));
    EXPECT_EQ(Hash(*soft, soft->canvas.LayerBuffer.get()), Hash(*hard, hard->canvas.LayerBuffer.get()));
    // With BlendAmount 255, offsets 0 and mode 0, the image ends up equal to the layer.
    EXPECT_EQ(Hash(*soft, soft->canvas.ImageBuffer.get()), Hash(*soft, soft->canvas.LayerBuffer.get()));
}

// Words 2..12: row periods, column periods, row amplitude, column amplitude, R, G, B, BlendAmount 255,
// offsets 0, mode 0.
std::vector<std::int32_t> WaveWords(std::int32_t rowPeriods, std::int32_t columnPeriods, std::int32_t rowAmp,
                                    std::int32_t columnAmp, std::int32_t r = 255, std::int32_t gr = 255, std::int32_t b = 255) {
    // Eleven words: unlike SpotWords and MosaicWords, there is no flag.
    return {rowPeriods, columnPeriods, rowAmp, columnAmp, r, gr, b, 255, 0, 0, 0};
}

TEST(WaveGrid, LevelsAreTheMeanOfTheTwoWavesClampedAndColoured) {
    auto g = MakeGenerator(256, 256, 1);
    // One row period: the row wave is 100 at the top, 200 a quarter down, 0 three quarters down.
    // No column wave amplitude: v = row wave / 2.
    RunOp(*g, Op::WaveGrid, WaveWords(1, 3, 100, 0, 255, 128, 64));
    struct Row { int y, v; };
    for (const Row& r : {Row{0, 50}, Row{64, 100}, Row{128, 50}, Row{192, 0}})
        for (int x : {0, 77, 255}) {
            const std::uint8_t* p = LayerPx(*g, x, r.y);
            // Each channel is colour * v >> 8: at the top, v = 50 gives 49, 25 and 12; a quarter
            // down, v = 100 gives 99, 50 and 25.
            EXPECT_EQ(p[2], 255 * r.v >> 8) << r.y;
            EXPECT_EQ(p[1], 128 * r.v >> 8) << r.y;
            EXPECT_EQ(p[0], 64 * r.v >> 8) << r.y;
        }

    // Large amplitudes saturate at 255, negative ones at 0.
    auto hi = MakeGenerator(37, 20, 1);
    // Zero periods with amplitude 1000 push the mean past 255, where it is clamped.
    RunOp(*hi, Op::WaveGrid, WaveWords(0, 0, 1000, 1000));
    auto lo = MakeGenerator(37, 20, 1);
    // Negative amplitudes drive the mean below zero, where it is clamped to 0.
    RunOp(*lo, Op::WaveGrid, WaveWords(2, 2, -50, -50));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x) {
            ASSERT_EQ(LayerPx(*hi, x, y)[0], 254);  // 255 * 255 >> 8
            ASSERT_EQ(LayerPx(*lo, x, y)[0], 0);
        }
}

TEST(WaveGrid, ZeroAmplitudesGiveBlackAndZeroColumnPeriodsUniformRows) {
    auto black = MakeGenerator(37, 20, 1);
    RunOp(*black, Op::WaveGrid, WaveWords(3, 5, 0, 0));
    // Zero amplitudes give zero in every byte, alpha included.
    for (int i = 0; i < black->canvas.ByteCount; ++i) ASSERT_EQ(black->canvas.LayerBuffer.get()[i], 0);

    auto rows = MakeGenerator(37, 20, 1);
    // Zero column periods keep the column wave constant, so each row has one level, while two row
    // periods make the rows differ.
    RunOp(*rows, Op::WaveGrid, WaveWords(2, 0, 60, 40));
    bool varies = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 1; x < 37; ++x)
            for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(LayerPx(*rows, x, y)[ch], LayerPx(*rows, 0, y)[ch]) << x << "," << y;
        varies = varies || LayerPx(*rows, 0, y)[0] != LayerPx(*rows, 0, 0)[0];
    }
    // Guards against a layer that is uniform everywhere, which would also pass the per-row check.
    EXPECT_TRUE(varies);
    // ColumnWave keeps the wave per column; with no column periods, its last entry is amplitude 40
    // doubled.
    EXPECT_EQ(rows->ColumnWave[36], 80);  // cos 0 + 1 = 2
}

}  // namespace
}  // namespace orvane::gen::test
