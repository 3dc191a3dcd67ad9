// The brush machinery (stamps, lines, stroke colour) and the brush stroke operators
// BrushRectangles, BrushLines, BrushCircles, BrushCurves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "generator/ops/brush.h"
#include "tests/generator/brush_points.h"
#include "tests/generator/test_util.h"
#include "tests/reference/reference.h"

namespace orvane::gen::test {
namespace {


// Loads the brush registers and tables as a brush operator does before it stamps.
void PrepareBrush(Generator& g, int size, float hardness, int blue, int green, int red) {
    // The registers are set before BrushMask and ColouredBrush run, and every test calls this same
    // sequence on both of its generators. That way the production path and the reference start
    // from identical brush state. The colour arguments are in blue, green, red order, and a
    // single-pixel stamp writes them to layer bytes 0, 1 and 2 in that order.
    g.BrushSize = size;
    g.BrushHardness = hardness;
    BrushMask(g);
    ColouredBrush(g, blue, green, red);
}

// Compares ByteCount bytes of a's layer with the start of b's layer, alpha bytes included. It is
// only meaningful when both generators were made with the same canvas size, which every caller
// ensures.
bool SameLayer(Generator& a, Generator& b) {
    return std::equal(a.canvas.LayerBuffer.get(), a.canvas.LayerBuffer.get() + a.canvas.ByteCount,
                      b.canvas.LayerBuffer.get());
}

// ---- stamps and lines ----

TEST(BrushStamp, MatchesTheMaskEntryByEntryDefinition) {
    // Each case gives a canvas size, a brush size, a stamp centre and the wrap flag. Together they
    // cover centres far off the canvas, centres at INT_MIN and INT_MAX, sizes of zero and below,
    // and brushes larger than the canvas, such as 20 on 16x16 and 128 on 37x20.
    struct Case { int w, h, size, x, y, wrap; };
    const Case cases[] = {
        {37, 20, 3, 10, 10, 1},        {37, 20, 3, 0, 0, 1},          {37, 20, 3, 36, 19, 0},
        {37, 20, 3, 0, 0, 0},          {16, 16, 20, 3, 5, 1},         {16, 16, 20, 3, 5, 0},
        {37, 20, 128, -100, 50, 0},    {37, 20, 128, 18, 9, 1},       {37, 20, 5, -1000001, 2000003, 1},
        {16, 16, 1, -1, 16, 1},        {16, 16, 1, -1, 3, 0},         {16, 16, 0, 15, 15, 0},
        {16, 16, -7, 40, -33, 1},      {37, 20, 2, INT_MIN, INT_MAX, 1}, {37, 20, 2, INT_MAX, INT_MIN, 0},
        {37, 20, 4, -4, -4, 0},        {37, 20, 4, 40, 23, 0},
    };
    // Each case gets fresh generators. A stamp that goes wrong in one case cannot carry over into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " size " << c.size << " at " << c.x << ","
                                          << c.y << " wrap " << c.wrap);
        auto g = MakeGenerator(c.w, c.h, c.wrap);
        auto ref = MakeGenerator(c.w, c.h, c.wrap);
        // Both generators get the same pattern (seed 5) and the same brush. Any difference in
        // their layers can then only come from the stamp itself.
        for (Generator* p : {g.get(), ref.get()}) {
            FillPattern(*p, p->canvas.LayerBuffer.get(), 5);
            PrepareBrush(*p, c.size, 0.3f, 200, 120, 33);
        }
        // A wrap flag of 1 selects the wrapped stamp and 0 the clipped one. The reference receives
        // the same choice as a bool.
        if (c.wrap == 1)
            BrushStampWrapped(*g, c.x, c.y);
        else
            BrushStampClipped(*g, c.x, c.y);
        ref::Stamp(*ref, c.x, c.y, c.wrap == 1);
        EXPECT_TRUE(SameLayer(*g, *ref));
    }
}

// A size-1 brush at (-1, 16) on a 16x16 canvas wraps to (15, 0), since ((-1 % 16) + 16) % 16 = 15
// and 16 % 16 = 0. At that pixel the colour bytes must equal the brush colour exactly, despite
// hardness 0.5, and the alpha byte must be kept.
TEST(BrushStamp, SinglePixelWritesTheBrushColourAsIs) {
    auto g = MakeGenerator(16, 16, 1);
    FillPattern(*g, g->canvas.LayerBuffer.get());
    PrepareBrush(*g, 1, 0.5f, 10, 20, 30);
    // The alpha byte is read before stamping, so the check below shows that the stamp leaves it
    // alone.
    const std::uint8_t alpha = LayerPx(*g, 15, 0)[3];
    BrushStampWrapped(*g, -1, 16);  // wraps to (15, 0)
    const std::uint8_t* p = LayerPx(*g, 15, 0);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], alpha);
}

// Expected stamp centres of a line, end point repeat included.
struct LineCase {
    // Start and end points relative to an offset of (+5, +5), plus the BrushSpacing to load.
    int x0, y0, x1, y1, spacing;
    std::vector<Point> stamps;
    int counter;  // SpacingCounter after the walk
};

// The walk stamps the start, then every spacing-th step, then the end point once more.
// SpacingCounter counts steps since the last spacing stamp, and the closing stamp does not reset
// it. For example, (3,6)-(2,1) takes 5 steps: spacing 3 stamps at step 3 and leaves 2 in the
// counter. Spacing 0, spacing -3 or spacing 10 stamp only the two ends and leave the full count of
// 5.
TEST(BrushLine, StampsStartEverySpacingThPointAndEndTwice) {
    const LineCase cases[] = {
        // x-major: err starts at ay - ax/2 = -1.
        {0, 0, 5, 2, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {5, 2}}, 0},
        {0, 0, 5, 2, 2, {{0, 0}, {2, 1}, {4, 2}, {5, 2}}, 1},
        {0, 0, 5, 2, 0, {{0, 0}, {5, 2}}, 5},
        {0, 0, 5, 2, -3, {{0, 0}, {5, 2}}, 5},
        {0, 0, 5, 2, 10, {{0, 0}, {5, 2}}, 5},
        // zero length: the start point twice.
        {4, 4, 4, 4, 1, {{4, 4}, {4, 4}}, 0},
        // y-major, also when |dx| = |dy|.
        {0, 3, -3, 6, 1, {{0, 3}, {-1, 4}, {-2, 5}, {-3, 6}, {-3, 6}}, 0},
        {2, 1, 3, 6, 1, {{2, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 6}}, 0},
        {3, 6, 2, 1, 3, {{3, 6}, {2, 3}, {2, 1}}, 2},
    };
    // With the +5 offset, every centre lies between 2 and 11 on the 16x16 canvas. The same
    // expected stamps therefore hold for both wrap modes.
    for (int wrap : {1, 0}) {
        for (const LineCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1
                                              << ") spacing " << c.spacing << " wrap " << wrap);
            auto g = MakeGenerator(16, 16, wrap);
            auto ref = MakeGenerator(16, 16, wrap);
            for (Generator* p : {g.get(), ref.get()}) {
                FillPattern(*p, p->canvas.LayerBuffer.get(), 9);
                PrepareBrush(*p, 2, 0.5f, 250, 90, 140);
                // Spacing is set on the reference too, although ref::Stamp ignores it. The
                // explicit stamp list already encodes the spacing.
                p->BrushSpacing = c.spacing;
            }
            // The same BrushLine call is made for both wrap modes. Only the canvas made by
            // MakeGenerator differs.
            BrushLine(*g, c.x0 + 5, c.y0 + 5, c.x1 + 5, c.y1 + 5);
            for (auto [x, y] : c.stamps) ref::Stamp(*ref, x + 5, y + 5, wrap == 1);
            EXPECT_TRUE(SameLayer(*g, *ref));
            EXPECT_EQ(g->SpacingCounter, c.counter);
        }
    }
}

// The clipped line leaves out the stretches that cannot reach the canvas; it must still paint
// and count exactly as the full walk does, wherever the line lies.
TEST(BrushLine, ClippedLineMatchesTheFullWalkAnywhere) {
    // A fixed-seed linear congruential generator, so all 400 lines are the same on every run. next
    // maps bits 8 and up into [lo, hi] inclusive.
    std::uint32_t s = 12345;
    auto next = [&](int lo, int hi) {
        s = s * 1103515245u + 12345u;
        return lo + int((s >> 8) % std::uint32_t(hi - lo + 1));
    };
    // The two generators are never reset between lines. Layer contents and SpacingCounter carry
    // over, so the clipped walk must also continue the counter exactly as the full walk does.
    // ASSERT stops at the first divergence.
    for (int size : {1, 3}) {
        auto g = MakeGenerator(37, 20, 0);
        auto ref = MakeGenerator(37, 20, 0);
        for (Generator* p : {g.get(), ref.get()}) PrepareBrush(*p, size, 0.6f, 255, 128, 3);
        for (int i = 0; i < 400; ++i) {
            // Every third line lies within ±60 of the origin, close to the 37x20 canvas. The
            // others spread over ±3000 and mostly miss it. Every seventh line is vertical and
            // every eleventh horizontal, so every 77th has zero length.
            const int spread = i % 3 == 0 ? 60 : 3000;
            const int x0 = next(-spread, spread), y0 = next(-spread, spread);
            const int x1 = i % 7 == 0 ? x0 : next(-spread, spread);
            const int y1 = i % 11 == 0 ? y0 : next(-spread, spread);
            // Spacing ranges over -2..9, so it includes the non-positive values that stamp only
            // the ends.
            const int spacing = next(-2, 9);
            g->BrushSpacing = ref->BrushSpacing = spacing;
            SCOPED_TRACE(::testing::Message() << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") spacing "
                                              << spacing << " size " << size);
            BrushLineClipped(*g, x0, y0, x1, y1);
            // The reference walks the whole line with clipping and skips no stretch, which makes
            // it the full walk the clipped line must reproduce.
            ref::Line(*ref, x0, y0, x1, y1, false);
            ASSERT_EQ(g->SpacingCounter, ref->SpacingCounter);
            ASSERT_TRUE(SameLayer(*g, *ref));
        }
    }
}

// Rows that stamp every point are blended pixel by pixel instead of stamp by stamp: both ways,
// brushes up to the canvas size (and beyond, which stamps one by one), lines longer than the
// canvas that wrap onto themselves, and lines partly off a clipped canvas.
TEST(BrushLine, RowsStampingEveryPointMatchTheStampByStampWalk) {
    // Each case is a canvas size, a brush size and a horizontal line from x0 to x1 on row y. For
    // example, 1000 to -900 on a 37-wide canvas wraps around many times.
    struct Case { int w, h, size, x0, x1, y; };
    const Case cases[] = {
        {37, 20, 3, 5, 30, 10},  {37, 20, 3, 30, 5, 10},   {37, 20, 2, -4, 40, 0},   {37, 20, 8, 50, -20, 19},
        {16, 16, 8, 0, 100, 3},  {16, 16, 8, 100, -3, 15}, {16, 16, 9, 2, 40, 7},    {37, 20, 3, 36, 37, 5},
        {37, 20, 6, -30, -2, 4}, {37, 20, 3, 1000, -900, 8},
    };
    for (int wrap : {1, 0})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " size " << c.size << " " << c.x0 << ".." << c.x1
                                              << " row " << c.y << " wrap " << wrap);
            auto g = MakeGenerator(c.w, c.h, wrap);
            auto ref = MakeGenerator(c.w, c.h, wrap);
            for (Generator* p : {g.get(), ref.get()}) {
                FillPattern(*p, p->canvas.LayerBuffer.get(), 21);
                PrepareBrush(*p, c.size, 0.4f, 230, 70, 160);
                // Spacing 1 stamps every point, which is the row case the test compares against
                // the reference line.
                p->BrushSpacing = 1;
            }
            BrushLine(*g, c.x0, c.y, c.x1, c.y);
            ref::Line(*ref, c.x0, c.y, c.x1, c.y, wrap == 1);
            EXPECT_TRUE(SameLayer(*g, *ref));
            EXPECT_EQ(g->SpacingCounter, ref->SpacingCounter);
        }
}

// With the flag set, the words come back unchanged, even 300 and -5. Otherwise each channel is
// max(0, draw + word - 255), with the first draw going to blue. A word of 200 with a draw of 100
// gives 45, and a word of 0 gives 0. The three draws happen in both modes, as the equal random
// states show.
TEST(StrokeColour, DrawsThreeTimesAndBoundsEachChannelByItsWord) {
    struct Case { int red, green, blue, flag; };
    const Case cases[] = {{255, 255, 255, 0}, {0, 128, 255, 0}, {200, 10, 77, 0}, {200, 10, 77, 1}, {300, -5, 0, 1}};
    for (const Case& c : cases) {
        // Several seeds, including 0 and 65535. The per-channel formula must hold for whatever
        // draws each seed yields.
        for (std::int32_t seed : {0, 1, 388, 65535}) {
            auto g = std::make_unique<Generator>();
            auto twin = std::make_unique<Generator>();
            GenSeed(*g, seed);
            GenSeed(*twin, seed);
            const StrokeRgb got = StrokeColour(*g, c.red, c.green, c.blue, c.flag);
            const int db = GenRandom(*twin, 255), dg = GenRandom(*twin, 255), dr = GenRandom(*twin, 255);
            EXPECT_EQ(g->RandomState, twin->RandomState);
            if (c.flag != 0) {
                EXPECT_EQ(got.blue, c.blue);
                EXPECT_EQ(got.green, c.green);
                EXPECT_EQ(got.red, c.red);
            } else {
                EXPECT_EQ(got.blue, std::max(0, db + c.blue - 255));
                EXPECT_EQ(got.green, std::max(0, dg + c.green - 255));
                EXPECT_EQ(got.red, std::max(0, dr + c.red - 255));
                // With words of at most 255, each channel is at most its draw. This bound
                // therefore relies on GenRandom(255) staying below 255.
                EXPECT_LE(std::max({got.blue, got.green, got.red}), 254);
            }
        }
    }
}

// ---- operators ----

// Record words 2.. of each operator with a one-pixel brush, full-strength mode-0 composite.
std::vector<std::int32_t> RectWords(int seed, int count, int w, int h, int size, int fixed, int fill, int spacing,
                                    int red = 255, int green = 255, int blue = 255) {
    // Vector index i holds record word i + 2. Red, green and blue sit at index 5..7, the
    // fixed-colour flag at 12, fill at 13, and the word at index 14 is the hardness in hundredths
    // (50 means 0.5f). Its preceding words are 255, 0, 0, 0.
    return {seed, count, w, h, size, red, green, blue, 255, 0, 0, 0, fixed, fill, 50, spacing};
}
std::vector<std::int32_t> LineWords(int seed, int count, int length, int angle, int size, int fixed, int fixedAngle,
                                    int spacing) {
    // Same layout as RectWords, with length and angle in place of width and height, and the
    // fixed-angle flag at index 13.
    return {seed, count, length, angle, size, 255, 255, 255, 255, 0, 0, 0, fixed, fixedAngle, 50, spacing};
}
std::vector<std::int32_t> CircleWords(int seed, int count, int range, int base, int size, int fixed, int fill,
                                      int spacing) {
    // Same layout, with the range and base words where RectWords has width and height.
    return {seed, count, range, base, size, 255, 255, 255, 255, 0, 0, 0, fixed, fill, 50, spacing};
}
std::vector<std::int32_t> CurveWords(int seed, int count, int n, int m, int step, int size, int fixed, int spacing) {
    // Curves have one more geometry word (n, m, step). Size, colour, flag, hardness and spacing
    // each sit one index later, with the flag at 13 and hardness at 14.
    return {seed, count, n, m, step, size, 255, 255, 255, 255, 0, 0, 0, fixed, 50, spacing};
}

// A count of 0 must paint nothing and leave the image untouched. The random state must equal the
// one right after GenSeed(777) with no draws.
TEST(BrushOperators, CountZeroClearsSeedsAndLeavesTheImage) {
    const std::pair<Op, std::vector<std::int32_t>> records[] = {
        {Op::BrushRectangles, RectWords(777, 0, 5, 5, 3, 0, 1, 1)},
        {Op::BrushLines, LineWords(777, 0, 5, 0, 3, 0, 0, 1)},
        {Op::BrushCircles, CircleWords(777, 0, 5, 3, 3, 0, 0, 1)},
        {Op::BrushCurves, CurveWords(777, 0, 4, 8, 5, 3, 0, 1)},
    };
    for (const auto& [op, words] : records) {
        SCOPED_TRACE(InfoOf(op).name);
        auto g = MakeGenerator(37, 20, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 2);
        const std::uint64_t image = Hash(*g, g->canvas.ImageBuffer.get());
        // The state is set to 99 first. The later equality then shows that the operator still
        // seeded from word 2, even though it drew nothing.
        g->RandomState = 99;
        RunOp(*g, op, words);
        EXPECT_TRUE(Painted(*g).empty());
        EXPECT_EQ(g->RandomState, StateAfter(777, 0));
        EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), image);
    }
}

// A size-1 brush paints single pixels. With colour words of 255, each channel is max(0, d + 255 -
// 255) = d, so the expected colour is the raw draws. A later rectangle overwrites an earlier one,
// and pixels painted by neither must stay 0 in their colour bytes.
TEST(BrushRectangles, DrawOrderGeometryAndEdges) {
    struct Case { int w, h, cw, ch, wrap, fill; };
    const Case cases[] = {
        {4, 3, 37, 20, 1, 1},  {4, 3, 37, 20, 0, 1},  {4, 3, 37, 20, 1, 0},  {4, 3, 37, 20, 0, 0},
        {15, 15, 16, 16, 1, 1},  // wraps onto every column and all rows but one
        {15, 15, 16, 16, 0, 1},  {20, 2, 16, 16, 1, 7}, {0, 4, 16, 16, 0, 1},
    };
    for (const Case& c : cases) {
        for (std::int32_t seed : {3, 388, 4242}) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " on " << c.cw << "x" << c.ch << " wrap "
                                              << c.wrap << " fill " << c.fill << " seed " << seed);
            auto g = MakeGenerator(c.cw, c.ch, c.wrap);
            RunOp(*g, Op::BrushRectangles, RectWords(seed, 2, c.w, c.h, 1, 0, c.fill, 1));

            // Five draws a rectangle: blue, green, red, then x, then y.
            auto twin = std::make_unique<Generator>();
            GenSeed(*twin, seed);
            // One entry per canvas pixel. An empty entry means the pixel was never painted.
            std::vector<std::vector<std::uint8_t>> expected(std::size_t(c.cw * c.ch));
            for (int i = 0; i < 2; ++i) {
                const int db = GenRandom(*twin, 255), dg = GenRandom(*twin, 255), dr = GenRandom(*twin, 255);
                int x, y;
                if (c.wrap) {
                    x = GenRandom(*twin, c.cw);
                    y = GenRandom(*twin, c.ch);
                } else {
                    // On a clipped canvas the corner ranges over [-w, cw - 1] and [-h, ch - 1]. A
                    // rectangle can therefore overhang the left and top edges.
                    x = GenRandom(*twin, c.w + c.cw) - c.w;
                    y = GenRandom(*twin, c.h + c.ch) - c.h;
                }
                std::vector<Point> pts;
                for (int dx = 0; dx <= c.w; ++dx)
                    for (int dy = 0; dy <= c.h; ++dy) {
                        const bool edge = dx == 0 || dx == c.w || dy == 0 || dy == c.h;
                        // Fill 1 gives w + 1 columns by h rows, because the last row is left out.
                        // Any other fill value, such as 7, gives the outline of the (w + 1) by (h
                        // + 1) point grid.
                        if (c.fill == 1 ? dy < c.h : edge) pts.push_back({x + dx, y + dy});
                    }
                for (auto [px, py] : OnCanvas(*g, pts, c.wrap == 1))
                    expected[std::size_t(py * c.cw + px)] = {std::uint8_t(db), std::uint8_t(dg), std::uint8_t(dr)};
            }
            // Equal states show exactly five draws per rectangle, so no hidden draws happen for
            // the fill or for clipping.
            EXPECT_EQ(g->RandomState, twin->RandomState);
            for (int y = 0; y < c.ch; ++y)
                for (int x = 0; x < c.cw; ++x) {
                    const std::uint8_t* p = LayerPx(*g, x, y);
                    const auto& e = expected[std::size_t(y * c.cw + x)];
                    const std::vector<std::uint8_t> got = {p[0], p[1], p[2]};
                    const std::vector<std::uint8_t> want = e.empty() ? std::vector<std::uint8_t>(3, 0) : e;
                    ASSERT_EQ(got, want) << x << "," << y;
                }
        }
    }
}

// A width-0, height-3 filled rectangle with a size-2 brush and fixed colour. Each of rows y..y+2
// is a single point, and each is stamped twice, like a zero-length line.
TEST(BrushRectangles, ZeroWidthRowsAreStampedTwice) {
    auto g = MakeGenerator(37, 20, 1);
    RunOp(*g, Op::BrushRectangles, RectWords(11, 1, 0, 3, 2, 1, 1, 1, 90, 180, 250));
    auto ref = MakeGenerator(37, 20, 1);
    GenSeed(*ref, 11);
    // The three colour draws still happen under the fixed-colour flag. They must be skipped before
    // the x and y draws.
    for (int i = 0; i < 3; ++i) GenRandom(*ref, 255);
    const int x = GenRandom(*ref, 37), y = GenRandom(*ref, 20);
    // Words red 90, green 180, blue 250 reach ColouredBrush as blue 250, green 180, red 90.
    // Hardness 50 becomes 0.5f.
    PrepareBrush(*ref, 2, 0.5f, 250, 180, 90);
    for (int j = 0; j < 3; ++j) {
        ref::Stamp(*ref, x, y + j, true);
        ref::Stamp(*ref, x, y + j, true);
    }
    EXPECT_TRUE(SameLayer(*g, *ref));
}

// The fixed-colour flag changes colours only: every operator still makes its colour draws.
TEST(BrushOperators, FixedColourFlagKeepsTheGeometry) {
    struct Case { Op opcode; int flagWord; std::vector<std::int32_t> words; };
    const Case ops[] = {
        {Op::BrushRectangles, 14, RectWords(5, 6, 5, 3, 1, 0, 0, 1, 10, 20, 30)},
        {Op::BrushLines, 14, LineWords(5, 6, 9, 0, 1, 0, 0, 1)},
        {Op::BrushCircles, 14, CircleWords(5, 4, 6, 2, 1, 0, 0, 1)},
        {Op::BrushCurves, 15, CurveWords(5, 3, 4, 12, 9, 1, 0, 1)},
    };
    for (const Case& op : ops) {
        SCOPED_TRACE(InfoOf(op.opcode).name);
        std::vector<std::int32_t> fixed = op.words;
        // flagWord is a record word number. Subtracting 2 gives the vector index, so word 14
        // becomes index 12.
        fixed[std::size_t(op.flagWord - 2)] = 1;
        std::vector<std::int32_t> random = fixed;
        random[std::size_t(op.flagWord - 2)] = 0;
        // Colour words 255 make random colours that are almost never black, so both runs show
        // the same pixels; the fixed run keeps its words' colour in blue, green, red order.
        const std::size_t colourWord = std::size_t(op.opcode == Op::BrushCurves ? 6 : 5);
        random[colourWord] = random[colourWord + 1] = random[colourWord + 2] = 255;
        fixed[colourWord] = 10;
        fixed[colourWord + 1] = 20;
        fixed[colourWord + 2] = 30;
        auto a = MakeGenerator(37, 20, 1);
        auto b = MakeGenerator(37, 20, 1);
        RunOp(*a, op.opcode, random);
        RunOp(*b, op.opcode, fixed);
        // Equal random states show that the fixed run made the same draws, colour draws included.
        EXPECT_EQ(a->RandomState, b->RandomState);
        const PointSet pa = Painted(*a), pb = Painted(*b);
        EXPECT_EQ(pa, pb);
        ASSERT_FALSE(pb.empty());
        // The fixed run's first painted pixel must hold blue (30) in byte 0 and red (10) in byte
        // 2. This is the reverse of the red, green, blue word order.
        const std::uint8_t* p = LayerPx(*b, pb.begin()->first, pb.begin()->second);
        EXPECT_EQ(p[0], std::uint8_t(fixed[colourWord + 2]));
        EXPECT_EQ(p[1], std::uint8_t(fixed[colourWord + 1]));
        EXPECT_EQ(p[2], std::uint8_t(fixed[colourWord]));
    }
}

TEST(BrushLines, ZeroLengthStampsEachStartTwice) {
    auto g = MakeGenerator(37, 20, 1);
    // Seed 21, count 3, length 0, size 3, colour words 40, 50, 60, fixed colour, fixed angle off,
    // hardness 70 (0.7f), spacing 1.
    RunOp(*g, Op::BrushLines, {21, 3, 0, 0, 3, 40, 50, 60, 255, 0, 0, 0, 1, 0, 70, 1});
    auto ref = MakeGenerator(37, 20, 1);
    PrepareBrush(*ref, 3, 0.7f, 60, 50, 40);
    GenSeed(*ref, 21);
    // Each line makes three colour draws, then x and y, then an angle draw, and then stamps its
    // start twice.
    for (int i = 0; i < 3; ++i) {
        for (int d = 0; d < 3; ++d) GenRandom(*ref, 255);
        const int x = GenRandom(*ref, 37), y = GenRandom(*ref, 20);
        GenRandom(*ref, 360);  // the angle, unused at length 0
        ref::Stamp(*ref, x, y, true);
        ref::Stamp(*ref, x, y, true);
    }
    EXPECT_TRUE(SameLayer(*g, *ref));
    EXPECT_EQ(g->RandomState, ref->RandomState);
}

TEST(BrushLines, FixedAnglePointsAlongTheAxesWithoutAnAngleDraw) {
    struct Case { int angle, wrap, length; int dx, dy; };
    // Each case pairs an angle word with the unit step it must give: 90 steps along +x, 0 along
    // +y, and 180 along -y. A length of 5 covers six points.
    const Case cases[] = {{90, 1, 5, 1, 0}, {0, 1, 5, 0, 1}, {90, 0, 9, 1, 0}, {0, 0, 9, 0, 1}, {180, 1, 4, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " wrap " << c.wrap);
        for (std::int32_t seed : {1, 2, 3}) {
            auto g = MakeGenerator(37, 20, c.wrap);
            RunOp(*g, Op::BrushLines, LineWords(seed, 1, c.length, c.angle, 1, 0, 1, 1));
            auto twin = std::make_unique<Generator>();
            GenSeed(*twin, seed);
            for (int d = 0; d < 3; ++d) GenRandom(*twin, 255);
            int x, y;
            if (c.wrap) {
                x = GenRandom(*twin, 37);
                y = GenRandom(*twin, 20);
            } else {
                // A clipped start ranges over [-length/2, size + length - 1 - length/2]. For
                // length 9 on width 37, that is [-4, 41].
                x = GenRandom(*twin, c.length + 37) - c.length / 2;
                y = GenRandom(*twin, c.length + 20) - c.length / 2;
            }
            EXPECT_EQ(g->RandomState, twin->RandomState);  // no angle draw
            std::vector<Point> pts;
            // One pixel per point, because the brush size is 1.
            for (int s = 0; s <= c.length; ++s) pts.push_back({x + s * c.dx, y + s * c.dy});
            EXPECT_EQ(Painted(*g), OnCanvas(*g, pts, c.wrap == 1));
        }
    }
}

// The eight mirror images of octant points (i, j) around (x, y).
std::vector<Point> Mirrors(int x, int y, const std::vector<Point>& octant) {
    // Each octant point yields eight points, so the centre or a diagonal point appears more than
    // once.
    std::vector<Point> out;
    for (auto [i, j] : octant)
        for (Point p : {Point{x + i, y - j}, Point{x - i, y - j}, Point{x + i, y + j}, Point{x - i, y + j},
                        Point{x - j, y - i}, Point{x + j, y - i}, Point{x - j, y + i}, Point{x + j, y + i}})
            out.push_back(p);
    return out;
}

// Centre of the first circle: three colour draws, then x, then y.
Point CircleCentre(std::int32_t seed, int w, int h) {
    // Circles take their centre from GenRandom(w) and GenRandom(h) on both canvas kinds. The tests
    // use it for the clipped canvas too.
    auto twin = std::make_unique<Generator>();
    GenSeed(*twin, seed);
    for (int d = 0; d < 3; ++d) GenRandom(*twin, 255);
    const int x = GenRandom(*twin, w);
    return {x, GenRandom(*twin, h)};
}

// Spacing keeps every spacing-th octant point, and the point after the walk is stamped in every
// case. Spacing 0 keeps only the first octant point and that closing point. A negative radius
// stamps only the closing point.
TEST(BrushCircles, OutlineWalksTheOctantThenCloses) {
    struct Case { int radius, spacing; std::vector<Point> octant; };
    const Case cases[] = {
        {10, 1, {{0, 10}, {1, 10}, {2, 10}, {3, 9}, {4, 9}, {5, 8}, {6, 8}, {7, 7}, {9, 5}}},
        {10, 2, {{0, 10}, {2, 10}, {4, 9}, {6, 8}, {9, 5}}},
        {10, 0, {{0, 10}, {9, 5}}},
        {-3, 1, {{1, -4}}},  // a negative radius only closes
    };
    for (const Case& c : cases) {
        for (int wrap : {1, 0}) {
            SCOPED_TRACE(::testing::Message() << "r " << c.radius << " spacing " << c.spacing << " wrap " << wrap);
            auto g = MakeGenerator(64, 48, wrap);
            // The case radius goes in the base word with a range word of 1, and count 1 draws one
            // circle.
            RunOp(*g, Op::BrushCircles, CircleWords(8, 1, 1, c.radius, 1, 0, 0, c.spacing));
            const auto [x, y] = CircleCentre(8, 64, 48);
            EXPECT_EQ(Painted(*g), OnCanvas(*g, Mirrors(x, y, c.octant), wrap == 1));
        }
    }
}

// The stamp order matters because stamps blend. Mirrors of (0, 0) stamp the centre eight times.
// Mirrors of (2, -2) then stamp the four corners at ±2, each twice.
TEST(BrushCircles, RadiusZeroStampsCentreEightTimesThenCornersTwice) {
    auto g = MakeGenerator(37, 20, 1);
    RunOp(*g, Op::BrushCircles, {8, 1, 1, 0, 2, 70, 140, 210, 255, 0, 0, 0, 1, 0, 50, 1});
    const auto [x, y] = CircleCentre(8, 37, 20);
    auto ref = MakeGenerator(37, 20, 1);
    PrepareBrush(*ref, 2, 0.5f, 210, 140, 70);
    for (auto [px, py] : Mirrors(x, y, {{0, 0}, {2, -2}})) ref::Stamp(*ref, px, py, true);
    EXPECT_TRUE(SameLayer(*g, *ref));
}

TEST(BrushCircles, FilledRowsSpanTheRoundedUpHalfWidth) {
    auto g = MakeGenerator(64, 48, 1);
    // Radius 5, filled, size 1. For example, row k = 2 spans ceil(sqrt(21)) = 5 on each side of
    // the centre.
    RunOp(*g, Op::BrushCircles, CircleWords(8, 1, 1, 5, 1, 0, 1, 1));
    const auto [x, y] = CircleCentre(8, 64, 48);
    // Half-widths ceil(sqrt(25 - k^2)) for rows k = 0..4; rows k = +-5 stay empty.
    const int half[] = {5, 5, 5, 4, 3};
    std::vector<Point> pts;
    for (int k = -4; k <= 4; ++k)
        for (int dx = -half[std::abs(k)]; dx <= half[std::abs(k)]; ++dx) pts.push_back({x + dx, y + k});
    EXPECT_EQ(Painted(*g), OnCanvas(*g, pts, true));

    auto none = MakeGenerator(64, 48, 1);
    // Three circles with base 0 and fill on: a radius of zero fills no row at all.
    RunOp(*none, Op::BrushCircles, CircleWords(8, 3, 1, 0, 1, 0, 1, 1));  // r = 0 filled: nothing
    EXPECT_TRUE(Painted(*none).empty());
}

// Start of the first curve and the random state after its draws (colour, x, y, two unused
// GenRandom(n), then two per control point).
struct CurveStart { int x, y; std::vector<Point> points; std::uint32_t state; };
// The offset draws follow each point, including the last one, whose resulting position is never
// stored. A step of 9 gives offsets of GenRandom(9) - 4.
CurveStart FirstCurve(std::int32_t seed, int n, int step, int w, int h) {
    auto twin = std::make_unique<Generator>();
    GenSeed(*twin, seed);
    for (int d = 0; d < 3; ++d) GenRandom(*twin, 255);
    CurveStart out;
    out.x = GenRandom(*twin, w);
    out.y = GenRandom(*twin, h);
    GenRandom(*twin, n);
    GenRandom(*twin, n);
    int x = out.x, y = out.y;
    // Points are recorded before moving, so points[0] is the drawn start.
    for (int p = 0; p < n; ++p) {
        out.points.push_back({x, y});
        x += GenRandom(*twin, step) - step / 2;
        y += GenRandom(*twin, step) - step / 2;
    }
    out.state = twin->RandomState;
    return out;
}

TEST(BrushCurves, OnePointDrawsZeroLengthLinesAtTheStart) {
    auto g = MakeGenerator(37, 20, 1);
    // Seed 13, one curve, n = 1, m = 4, step 9, size 2, colour 100, 150, 200, fixed, hardness 50.
    RunOp(*g, Op::BrushCurves, {13, 1, 1, 4, 9, 2, 100, 150, 200, 255, 0, 0, 0, 1, 50, 1});
    const CurveStart c = FirstCurve(13, 1, 9, 37, 20);
    EXPECT_EQ(g->RandomState, c.state);
    auto ref = MakeGenerator(37, 20, 1);
    PrepareBrush(*ref, 2, 0.5f, 200, 150, 100);
    // m = 4 gives 3 lines, all of zero length at the start, so there are six stamps in total.
    for (int i = 0; i < 2 * 3; ++i) ref::Stamp(*ref, c.x, c.y, true);  // m - 1 lines, two stamps each
    EXPECT_TRUE(SameLayer(*g, *ref));
}

TEST(BrushCurves, SamplesFollowTheBezierOfTheControlWalk) {
    // n = 2: a straight line from the start to the first step of the walk, sampled at m points.
    {
        auto g = MakeGenerator(64, 64, 1);
        // Seed 17, n = 2 control points, m = 5 samples, step 21, size 1.
        RunOp(*g, Op::BrushCurves, CurveWords(17, 1, 2, 5, 21, 1, 0, 1));
        const CurveStart c = FirstCurve(17, 2, 21, 64, 64);
        EXPECT_EQ(g->RandomState, c.state);
        const auto [x0, y0] = c.points[0];
        const auto [x1, y1] = c.points[1];
        EXPECT_EQ(g->ControlPoints[1][0], x1);
        EXPECT_EQ(g->ControlPoints[1][1], y1);
        for (int s = 0; s < 5; ++s) {
            // t is a float and the blend is done in double, then rounded to float and truncated to
            // int. The expected samples must be computed in that same order to match.
            const float t = float(s / 4.0);
            EXPECT_EQ(g->CurveSamples[0][s], int(float((1.0 - t) * x0 + double(t) * x1))) << s;
            EXPECT_EQ(g->CurveSamples[1][s], int(float((1.0 - t) * y0 + double(t) * y1))) << s;
        }
        // The last sample, at t = 1, must land exactly on the end point.
        EXPECT_EQ(g->CurveSamples[0][4], x1);
        EXPECT_EQ(g->CurveSamples[1][4], y1);
    }
    // n = 3, m = 3: the middle sample is P0/4 + P1/2 + P2/4 (exact in floats for these sizes).
    {
        auto g = MakeGenerator(64, 64, 1);
        RunOp(*g, Op::BrushCurves, CurveWords(29, 1, 3, 3, 41, 1, 0, 1));
        const CurveStart c = FirstCurve(29, 3, 41, 64, 64);
        for (int axis = 0; axis < 2; ++axis) {
            auto coord = [&](int p) { return axis == 0 ? c.points[std::size_t(p)].first : c.points[std::size_t(p)].second; };
            EXPECT_EQ(g->CurveSamples[axis][0], coord(0));
            // At t = 0.5 the three-point weights are 1/4, 1/2 and 1/4. int() truncates toward
            // zero.
            EXPECT_EQ(g->CurveSamples[axis][1], int(0.25 * coord(0) + 0.5 * coord(1) + 0.25 * coord(2)));
            EXPECT_EQ(g->CurveSamples[axis][2], coord(2));
        }
    }
}

TEST(BrushCurves, DegenerateSampleCountsDrawNothingButStillDraw) {
    for (int m : {1, 0, -4}) {
        auto g = MakeGenerator(37, 20, 1);
        // Two curves with n = 3, so each makes 3 colour, 2 start, 2 unused and 6 control draws, 26
        // in total.
        RunOp(*g, Op::BrushCurves, CurveWords(31, 2, 3, m, 9, 3, 0, 1));
        EXPECT_TRUE(Painted(*g).empty()) << m;
        // StateAfter uses the bound 7 for every draw. The comparison therefore counts draws only,
        // whatever their bounds.
        EXPECT_EQ(g->RandomState, StateAfter(31, 2 * (3 + 2 + 2 + 2 * 3))) << m;
    }
    // More than 256 control points: the walk stops at 256 (the table's size).
    auto g = MakeGenerator(37, 20, 1);
    RunOp(*g, Op::BrushCurves, CurveWords(31, 1, 1000, 256, 9, 1, 0, 1));
    // The 1000 requested points are cut to 256, giving 3 + 2 + 2 + 512 = 519 draws.
    EXPECT_EQ(g->RandomState, StateAfter(31, 3 + 2 + 2 + 2 * 256));
}

// ---- out-of-domain words ----

// Shapes as large as the words allow: more work than the budget admits, yet quick on a canvas
// that clips them (clipped lines cut the walk short, a filled rectangle is filled row by row).
// None leaves the buffers or touches the image's alpha.
TEST(BrushOperators, HugeShapesStayInsideTheBuffers) {
    // Two canvas sizes in both wrap modes. The generator and its guarded buffers are reused across
    // all records of one combination.
    for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}})
        for (std::int32_t wrap : {1, 0}) {
            std::vector<std::pair<Op, std::vector<std::int32_t>>> records = {
                {Op::BrushRectangles, RectWords(1, 1, INT_MAX, INT_MAX, 3, 0, wrap ? 0 : 1, 1)},
                {Op::BrushRectangles, RectWords(1, 1, INT_MIN, INT_MIN, 3, 0, 0, 1)},
                {Op::BrushCurves, CurveWords(1, 1, 256, 256, INT_MAX, 1, 0, 1)},
            };
            // The circle with base INT_MAX is run only on a clipped canvas.
            if (!wrap) records.push_back({Op::BrushCircles, CircleWords(1, 1, 32767, INT_MAX, 3, 0, 1, 1)});
            GuardedBuffers guarded;
            const auto g = MakeGuardedGenerator(guarded, w, h, wrap);
            const auto alphas = [&g] {
                std::vector<std::uint8_t> a;
                // Collects byte 3 of each image pixel, every fourth byte starting at index 3.
                for (std::int32_t i = 3; i < g->canvas.ByteCount; i += 4) a.push_back(g->canvas.ImageBuffer.get()[i]);
                return a;
            };
            FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
            const std::vector<std::uint8_t> alpha = alphas();
            for (const auto& [op, words] : records) {
                RunOp(*g, op, words);
                // Checked after each record, so a fault is tied to the operator that caused it.
                EXPECT_TRUE(guarded.Intact()) << op << " " << w << " x " << h << " wrap " << wrap;
                EXPECT_EQ(alphas(), alpha) << op << " " << w << " x " << h << " wrap " << wrap;
            }
        }
}

}  // namespace
}  // namespace orvane::gen::test
