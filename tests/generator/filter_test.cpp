// Soften, ClearImage, GammaCurve, ChannelLevels and the shared SoftenBuffer pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "generator/ops/filter.h"
#include "test_util.h"
#include "tests/reference/reference.h"

namespace orvane::gen::test {
namespace {


// The plain neighbour pass (tests/reference): mode 0 softens, 1 averages.
void ReferencePass(Generator& g, std::uint8_t* buf, int mode) { ref::NeighbourPass(g, buf, mode == 0); }

std::vector<std::uint8_t> ImageCopy(Generator& g) {
    const std::uint8_t* p = g.canvas.ImageBuffer.get();
    return std::vector<std::uint8_t>(p, p + g.canvas.ByteCount);
}

TEST(SoftenBuffer, MatchesEdgeTableOnOddCanvases) {
    struct Case { int w, h, wrap, passes; };
    for (const Case k : {Case{16, 16, 1, 1}, Case{37, 20, 1, 3}, Case{37, 20, 0, 3}, Case{17, 31, 0, 2},
                         Case{16, 16, 0, 5}, Case{300, 7, 1, 2}, Case{300, 6, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " wrap " << k.wrap);
        auto g = MakeGenerator(k.w, k.h, k.wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 3);
        SoftenBuffer(*g, g->canvas.LayerBuffer.get(), k.passes);
        for (int p = 0; p < k.passes; ++p) ReferencePass(*g, g->canvas.ImageBuffer.get(), 0);
        EXPECT_EQ(0, std::memcmp(g->canvas.ImageBuffer.get(), g->canvas.LayerBuffer.get(), g->canvas.ByteCount));
    }
}

// The pass runs the second half of each row from a guessed start and checks the guess at the end.
// Here row 1 is built so that no guess can be right: its old bytes (channel 0) are all 255, and the
// row below is chosen so that every step keeps a chain that starts above the true one above it.
// Both passes must still match the plain one, through the path that redoes the half.
TEST(Soften, RowWhereNoGuessedChainMeetsTheTrueOne) {
    for (const bool soften : {true, false}) {
        for (int wrap : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (soften ? "soften" : "average") << " wrap " << wrap);
            const int w = 128, h = 16;
            auto g = MakeGenerator(w, h, wrap);
            std::uint8_t* img = g->canvas.ImageBuffer.get();
            FillPattern(*g, img, 17);
            auto at = [&](int x, int y) -> std::uint8_t& { return img[g->canvas.RowOffsets[y] + 4 * x]; };
            for (int x = 0; x < w; ++x) at(x, 1) = 255;
            // Row 0's new bytes (the upper neighbours of row 1) do not depend on row 2.
            auto copy = MakeGenerator(w, h, wrap);
            std::memcpy(copy->canvas.ImageBuffer.get(), img, std::size_t(g->canvas.ByteCount));
            ReferencePass(*copy, copy->canvas.ImageBuffer.get(), soften ? 0 : 1);
            auto up = [&](int x) { return int(copy->canvas.ImageBuffer.get()[4 * x]); };
            auto step = [&](int v, int r) { return soften ? (255 + ((v + r) >> 2)) >> 1 : (v + r) >> 2; };
            int t = copy->canvas.ImageBuffer.get()[g->canvas.RowOffsets[1]];  // pixel 0 of row 1, new
            for (int x = 1; x < w - 1; ++x) {
                // right (old, 255) + up + down, with down picked so that one above stays above.
                int down = 0;
                while (down < 15 && !(step(t + 1, 255 + up(x) + down) > step(t, 255 + up(x) + down))) ++down;
                at(x, 2) = std::uint8_t(down);
                t = step(t, 255 + up(x) + down);
                ASSERT_LT(t, 255);
            }
            auto ref = MakeGenerator(w, h, wrap);
            std::memcpy(ref->canvas.ImageBuffer.get(), img, std::size_t(g->canvas.ByteCount));
            RunOp(*g, Op::Soften, soften ? std::vector<std::int32_t>{1, 0} : std::vector<std::int32_t>{0, 1});
            ReferencePass(*ref, ref->canvas.ImageBuffer.get(), soften ? 0 : 1);
            EXPECT_EQ(0, std::memcmp(img, ref->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount)));
        }
    }
}

TEST(Soften, AveragePassesMatchEdgeTable) {
    for (auto [w, h] : {std::pair{37, 20}, std::pair{300, 9}}) {
        for (int wrap : {0, 1}) {
            auto g = MakeGenerator(w, h, wrap);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 9);
            FillPattern(*g, g->canvas.LayerBuffer.get(), 9);
            SoftenBuffer(*g, g->canvas.LayerBuffer.get(), 2);
            for (int p = 0; p < 2; ++p) ReferencePass(*g, g->canvas.LayerBuffer.get(), 1);
            RunOp(*g, Op::Soften, {2, 2});
            EXPECT_EQ(0, std::memcmp(g->canvas.ImageBuffer.get(), g->canvas.LayerBuffer.get(), g->canvas.ByteCount))
                << w << "x" << h << " wrap " << wrap;
        }
    }
}

TEST(Soften, ZeroOrNegativePassesLeaveTheImage) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    const auto before = ImageCopy(*g);
    for (auto words : {std::vector<std::int32_t>{0, 0}, {-1, -5}, {INT32_MIN, INT32_MIN}}) {
        RunOp(*g, Op::Soften, words);
        EXPECT_EQ(before, ImageCopy(*g));
    }
}

TEST(Soften, UniformImageStaysUniform) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        std::memset(g->canvas.ImageBuffer.get(), 173, g->canvas.ByteCount);
        RunOp(*g, Op::Soften, {7, 9});
        const auto img = ImageCopy(*g);
        EXPECT_EQ(std::vector<std::uint8_t>(img.size(), 173), img) << "wrap " << wrap;
    }
}

// A bright blue byte in the top-left corner: clamped, it only spreads right and down; wrapped,
// it also reaches the last column and the last row.
TEST(Soften, CornerPixelSpreadsAfterEdgeRule) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(16, 16, wrap);
        ImagePx(*g, 0, 0)[0] = 200;
        RunOp(*g, Op::Soften, {1, 0});
        // (0,0): avg of 0+0+0+0 with wrap, 200+0+200+0 clamped (the byte itself twice).
        EXPECT_EQ(wrap ? 100 : 150, ImagePx(*g, 0, 0)[0]);
        // (1,0) sees its new left neighbour: avg = 100/4 or 150/4, halved.
        EXPECT_EQ(wrap ? 12 : 18, ImagePx(*g, 1, 0)[0]);
        // The last column's right neighbour is the new first pixel when wrapping.
        EXPECT_EQ(wrap ? 12 : 0, ImagePx(*g, 15, 0)[0]);
        // The last row's lower neighbour is the new row 0 when wrapping.
        EXPECT_EQ(wrap ? 12 : 0, ImagePx(*g, 0, 15)[0]);
        EXPECT_EQ(0, ImagePx(*g, 0, 0)[1]);  // channels stay apart
    }
}

TEST(SoftenBuffer, SoftensAlphaAndAnyBufferAndStopsOnNull) {
    auto g = MakeGenerator(16, 16, 0);
    LayerPx(*g, 5, 5)[3] = 255;
    SoftenBuffer(*g, g->canvas.LayerBuffer.get(), 1);
    // Its upper and left neighbours were already softened to 31 each: (255 + 62 / 4) / 2.
    EXPECT_EQ(135, LayerPx(*g, 5, 5)[3]);
    EXPECT_EQ(31, LayerPx(*g, 5, 4)[3]);
    // To its right: the new 135 on the left and 3 above ((31 + 0) / 4 / 2).
    EXPECT_EQ((0 + (135 + 3) / 4) / 2, LayerPx(*g, 6, 5)[3]);
    EXPECT_EQ(0, ImagePx(*g, 5, 5)[3]);
    SoftenBuffer(*g, nullptr, 3);  // nothing to do, nothing touched
}

TEST(ClearImage, ZeroesEveryByteAlphaIncluded) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    FillPattern(*g, g->canvas.StoreBuffer.get());
    const auto store = Hash(*g, g->canvas.StoreBuffer.get());
    RunOp(*g, Op::ClearImage, {});
    EXPECT_EQ(std::vector<std::uint8_t>(g->canvas.ByteCount, 0), ImageCopy(*g));
    EXPECT_EQ(store, Hash(*g, g->canvas.StoreBuffer.get()));
}

TEST(GammaCurve, ToneTableValues) {
    struct Case { std::uint32_t word; int at; int want; };
    // 1.0 is the identity; 0 makes everything 255 (0^0 = 1); 2.0 squares; huge powers keep
    // only 255; 104 is the embedded program's slight darkening.
    for (const Case k : {Case{100, 0, 0}, Case{100, 77, 77}, Case{100, 255, 255}, Case{0, 0, 255}, Case{0, 10, 255},
                         Case{200, 128, 64}, Case{200, 255, 255}, Case{104, 128, 124}, Case{104, 1, 0},
                         Case{0xFFFFFFFFu, 254, 0}, Case{0xFFFFFFFFu, 255, 255}}) {
        auto g = MakeGenerator(16, 16);
        RunOp(*g, Op::GammaCurve, {std::int32_t(k.word)});
        EXPECT_EQ(k.want, g->ToneTables[0][k.at]) << "power " << k.word << " entry " << k.at;
    }
}

TEST(GammaCurve, MapsAllFourBytes) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    auto want = ImageCopy(*g);
    RunOp(*g, Op::GammaCurve, {150});
    for (auto& b : want) b = g->ToneTables[0][b];
    EXPECT_EQ(want, ImageCopy(*g));
    RunOp(*g, Op::GammaCurve, {0});
    EXPECT_EQ(std::vector<std::uint8_t>(g->canvas.ByteCount, 255), ImageCopy(*g));
}

TEST(ChannelLevels, RampsPerChannelAlphaStays) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    const auto before = ImageCopy(*g);
    RunOp(*g, Op::ChannelLevels, {200, 100, 0});  // red doubled, green kept, blue gone
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(0, g->ToneTables[0][j]);
        EXPECT_EQ(j, g->ToneTables[1][j]);
        EXPECT_EQ(j >= 128 ? 255 : (j * 512) >> 8, g->ToneTables[2][j]);
    }
    const auto after = ImageCopy(*g);
    for (std::size_t i = 0; i < after.size(); i += 4) {
        ASSERT_EQ(0, after[i]);
        ASSERT_EQ(before[i + 1], after[i + 1]);
        ASSERT_EQ(g->ToneTables[2][before[i + 2]], after[i + 2]);
        ASSERT_EQ(before[i + 3], after[i + 3]);
    }
}

TEST(ChannelLevels, FactorTruncatesAndExtremesClamp) {
    auto g = MakeGenerator(16, 16);
    // 50 % gives factor 128; 33 % gives 84 (84.48 truncated); negative and huge levels clamp.
    RunOp(*g, Op::ChannelLevels, {33, 50, -40});
    EXPECT_EQ((255 * 84) >> 8, g->ToneTables[2][255]);
    EXPECT_EQ(127, g->ToneTables[1][255]);
    EXPECT_EQ(0, g->ToneTables[0][255]);
    RunOp(*g, Op::ChannelLevels, {INT32_MAX, INT32_MIN, 1});
    EXPECT_EQ(0, g->ToneTables[2][0]);
    EXPECT_EQ(255, g->ToneTables[2][1]);
    EXPECT_EQ(0, g->ToneTables[1][255]);
    EXPECT_EQ(0, g->ToneTables[0][99]);  // factor 2: 99 * 2 >> 8
    EXPECT_EQ(1, g->ToneTables[0][128]);
}

}  // namespace
}  // namespace orvane::gen::test
