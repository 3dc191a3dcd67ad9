// BrushWalks and BrushSpray: draw order, walk steps and drift, edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "generator/ops/brush.h"
#include "tests/generator/brush_points.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Record words 2.. with the colour words 255 (random colours) and a full-strength mode-0 composite.
std::vector<std::int32_t> WalkWords(int seed, int count, int length, int wobble, int size, int fixed) {
    return {seed, count, length, wobble, size, 255, 255, 255, 255, 0, 0, 0, fixed, 50};
}
std::vector<std::int32_t> SprayWords(int seed, int count, int size, int fixed, int red = 255, int green = 255,
                                     int blue = 255) {
    return {seed, count, size, red, green, blue, 255, 0, 0, 0, fixed, 50};
}

// Start of a walk and its step count as the draws give them: x, y, (three colour draws), steps.
struct WalkStart { int x, y, steps; };
WalkStart DrawWalkStart(Generator& twin, int length, int w, int h, bool wrap, bool fixed) {
    WalkStart s{};
    if (wrap) {
        s.x = GenRandom(twin, w);
        s.y = GenRandom(twin, h);
    } else {
        s.x = GenRandom(twin, length + w) - length / 2;
        s.y = GenRandom(twin, length + h) - length / 2;
    }
    if (!fixed)
        for (int d = 0; d < 3; ++d) GenRandom(twin, 255);
    s.steps = GenRandom(twin, length);
    return s;
}

// Wobble range 1 always draws a = b = 0 and c = d = 0: every step goes one pixel left and up.
TEST(BrushWalks, WobbleOneStepsDiagonallyUpLeft) {
    for (int wrap : {1, 0}) {
        for (int fixed : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "wrap " << wrap << " fixed " << fixed);
            auto g = MakeGenerator(37, 20, wrap);
            RunOp(*g, Op::BrushWalks, WalkWords(606, 1, 31, 1, 1, fixed));
            auto twin = std::make_unique<Generator>();
            GenSeed(*twin, 606);
            const WalkStart s = DrawWalkStart(*twin, 31, 37, 20, wrap == 1, fixed != 0);
            ASSERT_GT(s.steps, 3);
            for (int i = 0; i < 4 * s.steps; ++i) GenRandom(*twin, 7);
            EXPECT_EQ(g->RandomState, twin->RandomState);
            EXPECT_EQ(g->PenX, s.x - s.steps);
            EXPECT_EQ(g->PenY, s.y - s.steps);
            std::vector<Point> pts;
            for (int i = 0; i < s.steps; ++i) pts.push_back({s.x - i, s.y - i});
            EXPECT_EQ(Painted(*g), OnCanvas(*g, pts, wrap == 1));
        }
    }
}

// A move goes right only when c > a / 2: for even a that is a / 2 of the a + 1 values, so the
// walks drift toward smaller x and y. Range 2 draws a in {0, 1}: right with odds (0 + 1/2) / 2;
// range 3 draws a in {0, 1, 2}: (0 + 1/2 + 1/3) / 3.
TEST(BrushWalks, StepsLeanTowardSmallerCoordinates) {
    struct Case { int wobble; double right; };
    for (const Case& c : {Case{2, 0.25}, Case{3, (0.5 + 1.0 / 3.0) / 3.0}}) {
        // A seed whose first walk is long enough to show the odds.
        auto twin = std::make_unique<Generator>();
        std::int32_t seed = 0;
        WalkStart s{};
        do {
            GenSeed(*twin, ++seed);
            s = DrawWalkStart(*twin, 32767, 64, 64, true, false);
        } while (s.steps <= 20000);
        auto g = MakeGenerator(64, 64, 1);
        RunOp(*g, Op::BrushWalks, WalkWords(seed, 1, 32767, c.wobble, 1, 0));
        const double rightX = (s.steps + (g->PenX - s.x)) / (2.0 * s.steps);
        const double rightY = (s.steps + (g->PenY - s.y)) / (2.0 * s.steps);
        EXPECT_NEAR(rightX, c.right, 0.02) << "wobble " << c.wobble;
        EXPECT_NEAR(rightY, c.right, 0.02) << "wobble " << c.wobble;
    }
}

// L = 1 makes walks of no steps; the start and colour draws are still made, the colour draws
// only without the fixed-colour flag.
TEST(BrushWalks, EmptyWalksStillDrawStartColourAndLength) {
    for (int fixed : {0, 1}) {
        auto g = MakeGenerator(37, 20, 1);
        RunOp(*g, Op::BrushWalks, WalkWords(12, 3, 1, 5, 4, fixed));
        EXPECT_TRUE(Painted(*g).empty());
        EXPECT_EQ(g->RandomState, StateAfter(12, 3 * (fixed ? 3 : 6))) << fixed;
    }
}

TEST(BrushSpray, DrawsColourThenYThenX) {
    for (int wrap : {1, 0}) {
        for (int size : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << "wrap " << wrap << " size " << size);
            auto g = MakeGenerator(37, 20, wrap);
            RunOp(*g, Op::BrushSpray, SprayWords(4321, 6, size, 0));
            auto twin = std::make_unique<Generator>();
            GenSeed(*twin, 4321);
            std::vector<std::vector<std::uint8_t>> expected(37 * 20);
            int x = 0, y = 0;
            for (int i = 0; i < 6; ++i) {
                const int db = GenRandom(*twin, 255), dg = GenRandom(*twin, 255), dr = GenRandom(*twin, 255);
                if (wrap) {
                    y = GenRandom(*twin, 20);
                    x = GenRandom(*twin, 37);
                } else {
                    y = GenRandom(*twin, size + 20) - size;
                    x = GenRandom(*twin, size + 37) - size;
                }
                if (x >= 0 && y >= 0) expected[std::size_t(y * 37 + x)] = {std::uint8_t(db), std::uint8_t(dg), std::uint8_t(dr)};
            }
            EXPECT_EQ(g->RandomState, twin->RandomState);
            EXPECT_EQ(g->PenX, x);
            EXPECT_EQ(g->PenY, y);
            for (int py = 0; py < 20; ++py)
                for (int px = 0; px < 37; ++px) {
                    const std::uint8_t* p = LayerPx(*g, px, py);
                    const auto& e = expected[std::size_t(py * 37 + px)];
                    const std::vector<std::uint8_t> got = {p[0], p[1], p[2]};
                    const std::vector<std::uint8_t> want = e.empty() ? std::vector<std::uint8_t>(3, 0) : e;
                    ASSERT_EQ(got, want) << px << "," << py;
                }
        }
    }
}

// The spray's colour draws are made also with the flag, so only the colours change; the walks'
// are not, so the flag moves every later walk.
TEST(BrushWalksAndSpray, FixedColourFlag) {
    {
        auto a = MakeGenerator(37, 20, 1);
        auto b = MakeGenerator(37, 20, 1);
        RunOp(*a, Op::BrushSpray, SprayWords(77, 20, 1, 0));
        RunOp(*b, Op::BrushSpray, SprayWords(77, 20, 1, 1, 10, 20, 30));
        EXPECT_EQ(a->RandomState, b->RandomState);
        const PointSet pb = Painted(*b);
        EXPECT_EQ(Painted(*a), pb);
        for (auto [x, y] : pb) {
            const std::uint8_t* p = LayerPx(*b, x, y);
            ASSERT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{30, 20, 10}));
        }
    }
    {
        auto a = MakeGenerator(37, 20, 1);
        auto b = MakeGenerator(37, 20, 1);
        RunOp(*a, Op::BrushWalks, WalkWords(77, 4, 9, 3, 1, 0));
        RunOp(*b, Op::BrushWalks, WalkWords(77, 4, 9, 3, 1, 1));
        EXPECT_NE(Painted(*a), Painted(*b));
    }
}

TEST(BrushSpray, ClippedCentresReachTheMarginOnlyLeftAndAbove) {
    auto g = MakeGenerator(16, 16, 0);
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (std::int32_t seed = 0; seed < 400; ++seed) {
        RunOp(*g, Op::BrushSpray, SprayWords(seed, 1, 5, 0));
        minX = std::min(minX, g->PenX), maxX = std::max(maxX, g->PenX);
        minY = std::min(minY, g->PenY), maxY = std::max(maxY, g->PenY);
    }
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(minY, -5);
    EXPECT_EQ(maxX, 15);
    EXPECT_EQ(maxY, 15);
}

TEST(BrushWalksAndSpray, CountZeroClearsSeedsAndLeavesTheImage) {
    for (const auto& [op, words] : {std::pair{Op::BrushWalks, WalkWords(91, 0, 9, 3, 3, 0)},
                                    std::pair{Op::BrushSpray, SprayWords(91, 0, 3, 0)}}) {
        auto g = MakeGenerator(37, 20, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 2);
        const std::uint64_t image = Hash(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, op, words);
        EXPECT_TRUE(Painted(*g).empty()) << op;
        EXPECT_EQ(g->RandomState, StateAfter(91, 0)) << op;
        EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), image) << op;
    }
}

// A skipped record of any brush operator changes no buffer and no register it would set.
TEST(BrushWalksAndSpray, SkippedRecordsChangeNothing) {
    const std::pair<Op, std::vector<std::int32_t>> records[] = {
        {Op::BrushLines, {5, 4, 9, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1}},
        {Op::BrushCircles, {5, 4, 3, 4, 3, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1}},
        {Op::BrushRectangles, {5, 4, 5, 5, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1}},
        {Op::BrushCurves, {5, 4, 4, 8, 9, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50, 1}},
        {Op::BrushWalks, WalkWords(5, 4, 9, 3, 3, 0)},
        {Op::BrushSpray, SprayWords(5, 4, 3, 0)},
    };
    for (const auto& [op, words] : records) {
        auto g = MakeGenerator(37, 20, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 2);
        g->RandomState = 1234;
        g->PenX = 7;
        g->BrushSize = 9;
        g->BrushSpacing = 3;
        const std::uint64_t image = Hash(*g, g->canvas.ImageBuffer.get());
        const std::uint64_t layer = Hash(*g, g->canvas.LayerBuffer.get());
        RunRecord(*g, BuildRecord(op, words, 1));
        EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), image) << op;
        EXPECT_EQ(Hash(*g, g->canvas.LayerBuffer.get()), layer) << op;
        EXPECT_EQ(g->RandomState, 1234u) << op;
        EXPECT_EQ(g->PenX, 7) << op;
        EXPECT_EQ(g->BrushSize, 9) << op;
        EXPECT_EQ(g->BrushSpacing, 3) << op;
    }
}

}  // namespace
}  // namespace orvane::gen::test
