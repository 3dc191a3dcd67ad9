// ColourGrid: node draws and wrapping, cells that do not divide the canvas, the shade and ease
// flags, and cell sizes outside the grid's 65 cells.
#include <algorithm>
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Words 2..13: seed, cw, ch, R, G, B, BlendAmount, OffsetX, OffsetY, BlendMode, shade, ease.
std::vector<std::int32_t> GridWords(std::int32_t seed, std::int32_t cw, std::int32_t ch, std::int32_t shade = 0,
                                    std::int32_t ease = 0, std::int32_t r = 255, std::int32_t gr = 255,
                                    std::int32_t b = 255) {
    return {seed, cw, ch, r, gr, b, 255, 0, 0, 0, shade, ease};
}

const std::uint8_t* Node(const Generator& g, int i, int j) { return &g.GridColours[std::size_t((j * 66 + i) * 3)]; }

TEST(ColourGrid, DrawsEveryNodeInRowOrderAndRepeatsTheFirstColumnAndRowWhenWrapping) {
    for (std::int32_t shade : {0, 1}) {
        auto g = MakeGenerator(256, 256, 1);
        RunOp(*g, Op::ColourGrid, GridWords(77, 64, 64, shade, 0, 200, 150, 100));
        Generator ref;
        GenSeed(ref, 77);
        for (int j = 0; j < 66; ++j)
            for (int i = 0; i < 66; ++i) {
                int b, gr, r;
                if (shade == 0) {
                    b = std::max(0, GenRandom(ref, 255) + 100 - 255);
                    gr = std::max(0, GenRandom(ref, 255) + 150 - 255);
                    r = std::max(0, GenRandom(ref, 255) + 200 - 255);
                } else {
                    const int d = GenRandom(ref, 255);
                    b = std::max(0, 100 - d), gr = std::max(0, 150 - d), r = std::max(0, 200 - d);
                }
                if (i == 4 || j == 4) continue;  // the wrapped column and row
                const std::uint8_t* n = Node(*g, i, j);
                ASSERT_EQ(n[0], b) << i << "," << j;
                ASSERT_EQ(n[1], gr);
                ASSERT_EQ(n[2], r);
            }
        EXPECT_EQ(g->RandomState, ref.RandomState);
        for (int k = 0; k <= 4; ++k) {
            EXPECT_TRUE(std::equal(Node(*g, 4, k), Node(*g, 4, k) + 3, Node(*g, 0, k)));
            EXPECT_TRUE(std::equal(Node(*g, k, 4), Node(*g, k, 4) + 3, Node(*g, k, 0)));
        }
        // The layer's right column runs into column 0's colour, so it tiles: one step apart.
        for (int y = 0; y < 256; ++y)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_LE(std::abs(LayerPx(*g, 255, y)[ch] - LayerPx(*g, 0, y)[ch]), 8) << y;
    }
}

TEST(ColourGrid, WithoutWrappingTheLastNodeColumnIsItsOwnDraw) {
    auto g = MakeGenerator(256, 256, 0);
    RunOp(*g, Op::ColourGrid, GridWords(3, 64, 64));
    int differing = 0;
    for (int j = 0; j < 4; ++j) differing += !std::equal(Node(*g, 4, j), Node(*g, 4, j) + 3, Node(*g, 0, j));
    EXPECT_GT(differing, 0);
}

TEST(ColourGrid, LastCellStretchesToTheEdgeWhenTheCellSizeDoesNotDivideTheCanvas) {
    // 256 / 100: two cells, the second 156 wide (and high).
    auto g = MakeGenerator(256, 256, 1);
    RunOp(*g, Op::ColourGrid, GridWords(11, 100, 100));
    const std::uint8_t* n10 = Node(*g, 1, 0);
    const std::uint8_t* n20 = Node(*g, 2, 0);
    const std::uint8_t* n11 = Node(*g, 1, 1);
    const std::uint8_t* n12 = Node(*g, 1, 2);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(LayerPx(*g, 100, 0)[ch], n10[ch]);
        EXPECT_EQ(LayerPx(*g, 100, 100)[ch], n11[ch]);
        // Along the top row of the second cell the colour moves from node 1 to node 2 over 156 pixels.
        for (int u : {1, 78, 155})
            EXPECT_NEAR(LayerPx(*g, 100 + u, 0)[ch], n10[ch] + (n20[ch] - n10[ch]) * u / 156.0, 1.0) << u;
        for (int v : {1, 78, 155})
            EXPECT_NEAR(LayerPx(*g, 100, 100 + v)[ch], n11[ch] + (n12[ch] - n11[ch]) * v / 156.0, 1.0) << v;
    }

    // 37 x 20 with 10 x 6 cells: three columns, the last 17 wide; three rows, the last 8 high.
    auto r = MakeGenerator(37, 20, 1);
    RunOp(*r, Op::ColourGrid, GridWords(11, 10, 6));
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(LayerPx(*r, 20, 12)[ch], Node(*r, 2, 2)[ch]);
        EXPECT_NEAR(LayerPx(*r, 36, 12)[ch], Node(*r, 2, 2)[ch] + (Node(*r, 3, 2)[ch] - Node(*r, 2, 2)[ch]) * 16 / 17.0, 1.0);
    }
    EXPECT_EQ(Node(*r, 3, 2)[0], Node(*r, 0, 2)[0]);
}

TEST(ColourGrid, ShadeFlagDarkensTheFixedColourByOneDraw) {
    auto g = MakeGenerator(256, 256, 1);
    RunOp(*g, Op::ColourGrid, GridWords(5, 32, 32, 1, 0, 255, 128, 0));
    for (int j = 0; j < 66; ++j)
        for (int i = 0; i < 66; ++i) {
            const std::uint8_t* n = Node(*g, i, j);
            EXPECT_EQ(n[0], 0);
            if (n[1] > 0 && n[2] > 0) {
                EXPECT_EQ(n[2] - n[1], 127);
            }
        }
    Generator ref;
    GenSeed(ref, 5);
    for (int k = 0; k < 66 * 66; ++k) GenRandom(ref, 255);
    EXPECT_EQ(g->RandomState, ref.RandomState);
}

TEST(ColourGrid, EaseFlagChangesOnlyTheSpacing) {
    auto linear = MakeGenerator(128, 128, 1);
    RunOp(*linear, Op::ColourGrid, GridWords(8, 32, 32, 0, 0));
    auto eased = MakeGenerator(128, 128, 1);
    RunOp(*eased, Op::ColourGrid, GridWords(8, 32, 32, 0, 1));
    EXPECT_EQ(linear->GridColours, eased->GridColours);
    EXPECT_EQ(linear->RandomState, eased->RandomState);
    EXPECT_NE(Hash(*linear, linear->canvas.LayerBuffer.get()), Hash(*eased, eased->canvas.LayerBuffer.get()));
    // Cell corners are the nodes in both; a quarter into a cell the ease is still near the corner.
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(eased->canvas.LayerBuffer.get()[4 * 32 + ch], Node(*eased, 1, 0)[ch]);
        const int a = Node(*eased, 0, 0)[ch], b = Node(*eased, 1, 0)[ch];
        EXPECT_NEAR(LayerPx(*eased, 8, 0)[ch], a + (b - a) * (1 - 0.7071067811865476) / 2, 1.0);
        EXPECT_NEAR(LayerPx(*linear, 8, 0)[ch], a + (b - a) * 0.25, 1.0);
    }
}

TEST(ColourGrid, CellSizesBeyondTheGridAreRaisedToSixtyFiveCells) {
    // A cell wider than the canvas draws no cell: the layer stays empty.
    auto wide = MakeGenerator(64, 64, 1);
    RunOp(*wide, Op::ColourGrid, GridWords(1, 65, 8));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(LayerPx(*wide, x, y)[0] | LayerPx(*wide, x, y)[1] | LayerPx(*wide, x, y)[2], 0);

    // On 256 pixels cells of 0, 1 or -3 give the picture of the smallest legal cell, 4.
    auto legal = MakeGenerator(256, 256, 1);
    RunOp(*legal, Op::ColourGrid, GridWords(2, 4, 4));
    for (std::int32_t cw : {0, 1, -3}) {
        auto g = MakeGenerator(256, 256, 1);
        RunOp(*g, Op::ColourGrid, GridWords(2, cw, cw));
        EXPECT_EQ(Hash(*g, g->canvas.LayerBuffer.get()), Hash(*legal, legal->canvas.LayerBuffer.get())) << cw;
    }
}

}  // namespace
}  // namespace orvane::gen::test
