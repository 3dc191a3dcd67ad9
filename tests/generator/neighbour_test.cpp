// Neighbourhood filters (EdgeBoost, Dilate, Erode, EmbossOverlay) and the edge-rule fetches.
#include <climits>
#include <cstdlib>
#include <vector>

#include "generator/ops/neighbour.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Copies all ByteCount bytes of a buffer, so a test can compare every byte of it before and after
// an op.
std::vector<std::uint8_t> Snapshot(const Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// Alpha bytes of the image, in pixel order.
std::vector<std::uint8_t> Alphas(Generator& g) {
    std::vector<std::uint8_t> a;
    // Starts at byte 3 and steps by 4, so it reads the fourth byte of each 4-byte group across the
    // whole buffer.
    for (std::int32_t i = 3; i < g.canvas.ByteCount; i += 4) a.push_back(g.canvas.ImageBuffer.get()[i]);
    return a;
}

// C++ % keeps the sign of the dividend, so adding n and taking % again maps negatives into 0..n-1:
// Mod(-1, 37) = ((-1 % 37) + 37) % 37 = 36. The long long parameter lets callers pass sums of two
// ints without overflow.
int Mod(long long v, int n) { return int(((v % n) + n) % n); }

TEST(NeighbourFetch, WrapsOrClampsAnyCoordinate) {
    auto g = MakeGenerator(37, 20, 1);
    FillPattern(*g, g->canvas.LayerBuffer.get(), 3);
    const std::uint8_t* buf = g->canvas.LayerBuffer.get();
    // Covers the int extremes, exact multiples of the width (37, 74) and of the height (20), and
    // the values either side of each edge.
    const int coords[] = {INT_MIN, -75, -37, -1, 0, 5, 19, 20, 36, 37, 74, 1000, INT_MAX};
    for (int x : coords) {
        for (int y : coords) {
            // Expected wrapped address: each coordinate reduced by Mod, Stride bytes per row and 4
            // bytes per pixel.
            const std::uint8_t* pw = buf + Mod(y, 20) * g->canvas.Stride + 4 * Mod(x, 37);
            // A fetch packs only the three colour bytes, byte 0 lowest, and leaves alpha out:
            // bytes 1, 2, 3 give 0x030201.
            EXPECT_EQ(FetchWrapped(*g, x, y, buf), pw[0] | pw[1] << 8 | pw[2] << 16u) << x << "," << y;
            // Clamping pins each coordinate to the canvas: x = -75 gives 0, and x = 1000 gives 36.
            const int cx = x < 0 ? 0 : x > 36 ? 36 : x, cy = y < 0 ? 0 : y > 19 ? 19 : y;
            const std::uint8_t* pc = buf + cy * g->canvas.Stride + 4 * cx;
            EXPECT_EQ(FetchClamped(*g, x, y, buf), pc[0] | pc[1] << 8 | pc[2] << 16u) << x << "," << y;
        }
    }
}

TEST(Dilate, OnePassTurnsAPixelIntoACross) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
        // Colour is zeroed while each pixel keeps its patterned alpha, so the final check can show
        // that Dilate never writes alpha.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) SetPx(ImagePx(*g, x, y), 0, 0, 0, ImagePx(*g, x, y)[3]);
        // The lone lit pixel sits away from every edge, so its cross looks the same under both
        // edge rules.
        SetPx(ImagePx(*g, 10, 7), 255, 200, 100, 9);
        const auto alpha = Alphas(*g);
        RunOp(*g, Op::Dilate, {1});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) {
                // Lit means a Manhattan distance of at most 1: the pixel and its four direct
                // neighbours, not the diagonals.
                const bool lit = std::abs(x - 10) + std::abs(y - 7) <= 1;
                EXPECT_EQ(ImagePx(*g, x, y)[0], lit ? 255 : 0) << x << "," << y;
                EXPECT_EQ(ImagePx(*g, x, y)[1], lit ? 200 : 0);
                EXPECT_EQ(ImagePx(*g, x, y)[2], lit ? 100 : 0);
            }
        EXPECT_EQ(Alphas(*g), alpha);
    }
}

TEST(Dilate, WrapsToTheFarColumnOnlyWhenWrapping) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        // The test relies on a fresh generator's image reading 0 everywhere else. One lit pixel is
        // on the left edge and one on the top edge.
        SetPx(ImagePx(*g, 0, 7), 255, 255, 255);
        SetPx(ImagePx(*g, 20, 0), 255, 255, 255);
        RunOp(*g, Op::Dilate, {1});
        // When wrapping, the left neighbour of column 0 is column 36. When clipping, nothing
        // spills across the edge.
        EXPECT_EQ(ImagePx(*g, 36, 7)[0], wrap ? 255 : 0);
        EXPECT_EQ(ImagePx(*g, 20, 19)[1], wrap ? 255 : 0);
        EXPECT_EQ(ImagePx(*g, 1, 7)[2], 255);
        EXPECT_EQ(ImagePx(*g, 0, 7)[2], 255);
        // (36, 8) is a diagonal of (0, 7) across the wrap, so it stays dark even when wrapping.
        EXPECT_EQ(ImagePx(*g, 36, 8)[0], 0);
    }
}

TEST(Dilate, PassesGrowByManhattanDistance) {
    auto g = MakeGenerator(37, 20, 1);
    SetPx(ImagePx(*g, 18, 10), 0, 255, 0);
    // Each pass widens the lit region by one step, so three passes give a diamond of radius 3.
    // Centred at (18, 10), that diamond touches no edge.
    RunOp(*g, Op::Dilate, {3});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x)
            EXPECT_EQ(ImagePx(*g, x, y)[1], std::abs(x - 18) + std::abs(y - 10) <= 3 ? 255 : 0) << x << "," << y;
}

TEST(Erode, ClampedCornerCountsOnlyNeighboursInside) {
    auto g = MakeGenerator(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPx(ImagePx(*g, x, y), 200, 200, 200);
    SetPx(ImagePx(*g, 15, 15), 10, 20, 30);  // darkens only itself and its two inside neighbours
    RunOp(*g, Op::Erode, {1});
    // Erode takes the per-channel minimum, so each darkened pixel takes the dark pixel's channel
    // values.
    EXPECT_EQ(ImagePx(*g, 15, 15)[2], 30);
    EXPECT_EQ(ImagePx(*g, 14, 15)[1], 20);
    EXPECT_EQ(ImagePx(*g, 15, 14)[0], 10);
    // The row's far end stays 200, showing that a clipping canvas does not reach across to column
    // 0.
    EXPECT_EQ(ImagePx(*g, 0, 15)[0], 200);
    EXPECT_EQ(ImagePx(*g, 15, 0)[0], 200);
}

TEST(DilateErode, UniformImageOrZeroPassesChangeNothing) {
    for (Op op : {Op::Dilate, Op::Erode}) {
        auto g = MakeGenerator(37, 20, 1);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) SetPx(ImagePx(*g, x, y), 1, 2, 3, x);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, op, {4});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);

        // Zero (or negative) passes: neither the image nor the layer is touched.
        FillPattern(*g, g->canvas.ImageBuffer.get(), 8);
        // The layer is checked as well, because the passes use it as their working copy.
        FillPattern(*g, g->canvas.LayerBuffer.get(), 9);
        const auto image = Snapshot(*g, g->canvas.ImageBuffer.get());
        const auto layer = Snapshot(*g, g->canvas.LayerBuffer.get());
        // INT_MIN checks that a negative count is treated as no passes, not negated or wrapped
        // around.
        for (int passes : {0, -1, INT_MIN}) {
            RunOp(*g, op, {passes});
            EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), image);
            EXPECT_EQ(Snapshot(*g, g->canvas.LayerBuffer.get()), layer);
        }
    }
}

// On a 37 x 20 canvas, every pixel lies within 36 + 19 steps of any other, so enough passes spread
// the per-channel extreme everywhere. INT_MAX passes must still finish with that result.
TEST(DilateErode, HugePassCountReachesTheWholeCanvasExtreme) {
    for (int wrap : {0, 1}) {
        for (Op op : {Op::Dilate, Op::Erode}) {
            auto g = MakeGenerator(37, 20, wrap);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 11);
            // Each running extreme starts at the opposite end of the byte range: 0 for the
            // maximum, 255 for the minimum.
            int extreme[3] = {op == Op::Dilate ? 0 : 255, op == Op::Dilate ? 0 : 255, op == Op::Dilate ? 0 : 255};
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 37; ++x)
                    for (int c = 0; c < 3; ++c)
                        extreme[c] = op == Op::Dilate ? std::max<int>(extreme[c], ImagePx(*g, x, y)[c])
                                                   : std::min<int>(extreme[c], ImagePx(*g, x, y)[c]);
            RunOp(*g, op, {INT_MAX});
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 37; ++x)
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(ImagePx(*g, x, y)[c], extreme[c]);
                        ASSERT_EQ(LayerPx(*g, x, y)[c], extreme[c]);  // the copy before the last pass
                    }
        }
    }
}

TEST(EdgeBoost, GainTenAddsTheAbsoluteDifference) {
    // The last pair would overflow an int once x or y is added, so the expected source position is
    // computed in long long.
    const int offsets[][2] = {{3, -2}, {-40, 25}, {INT_MAX, INT_MIN}};
    for (int wrap : {0, 1}) {
        for (const auto& off : offsets) {
            auto g = MakeGenerator(37, 20, wrap);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 21);
            const auto src = Snapshot(*g, g->canvas.ImageBuffer.get());
            RunOp(*g, Op::EdgeBoost, {10, off[0], off[1]});
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 37; ++x) {
                    const long long qx = (long long)x + off[0], qy = (long long)y + off[1];
                    const int sx = wrap ? Mod(qx, 37) : int(std::clamp<long long>(qx, 0, 36));
                    const int sy = wrap ? Mod(qy, 20) : int(std::clamp<long long>(qy, 0, 19));
                    for (int c = 0; c < 4; ++c) {
                        // 148 is the row size of a 37-wide canvas: 37 x 4 bytes.
                        const int p = src[std::size_t(y * 148 + 4 * x + c)];
                        const int q = src[std::size_t(sy * 148 + 4 * sx + c)];
                        // With gain 10, the full absolute difference is added to each colour
                        // channel, capped at 255. Alpha keeps p.
                        const int want = c == 3 ? p : std::min(255, p + std::abs(p - q));
                        ASSERT_EQ(ImagePx(*g, x, y)[c], want) << x << "," << y << " c" << c;
                    }
                }
            // The layer ends holding the unmodified source image, which is where the neighbour
            // values are read from.
            EXPECT_EQ(Snapshot(*g, g->canvas.LayerBuffer.get()), src);
        }
    }
}

TEST(EdgeBoost, ZeroGainOrZeroOffsetLeavesTheImage) {
    // Gain 0 adds nothing. A zero offset compares each pixel with itself, so any gain adds
    // nothing. The offset (37, -20) wraps back to the pixel itself.
    const std::vector<std::int32_t> cases[] = {{0, 5, 5}, {-37, 0, 0}, {INT_MAX, 0, 0}, {10, 37, -20}};
    for (const auto& words : cases) {
        auto g = MakeGenerator(37, 20, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 4);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::EdgeBoost, words);
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before) << words[0];
    }
}

TEST(EdgeBoost, NegativeGainDarkensAndHugeGainsSaturate) {
    struct Case { std::int32_t gain; int want[3]; };
    // p = (100, 100, 100) against q = (90, 100, 110): differences 10, 0, 10.
    const Case cases[] = {{-20, {80, 100, 80}}, {15, {115, 100, 115}}, {INT_MIN, {0, 100, 0}}, {INT_MAX, {255, 100, 255}}};
    for (const Case& c : cases) {
        auto g = MakeGenerator(16, 16, 1);
        SetPx(ImagePx(*g, 0, 0), 100, 100, 100, 42);
        SetPx(ImagePx(*g, 1, 0), 90, 100, 110);
        // The offset (1, 0) compares (0, 0) with (1, 0). Gain 10 stands for the whole difference,
        // so -20 subtracts twice it (100 - 20 = 80), and INT_MIN and INT_MAX must saturate instead
        // of overflowing.
        RunOp(*g, Op::EdgeBoost, {c.gain, 1, 0});
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(ImagePx(*g, 0, 0)[ch], c.want[ch]) << c.gain << " c" << ch;
        // Alpha 42 is left as it was for every gain.
        EXPECT_EQ(ImagePx(*g, 0, 0)[3], 42);
    }
}

TEST(EmbossOverlay, NeutralLevelLeavesTheImage) {
    auto g = MakeGenerator(37, 20, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x) SetPx(ImagePx(*g, x, y), 17, 130, 240, y);
    auto uniform = Snapshot(*g, g->canvas.ImageBuffer.get());
    // The image is uniform, so every difference is 0 and e stays at 128 even with gain 1000. Row
    // 128 of the table must then give back each value.
    RunOp(*g, Op::EmbossOverlay, {128, 1000, 3});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), uniform);

    for (int wrap : {0, 1}) {
        // Switches the edge rule on the same generator instead of building a new one.
        g->canvas.WrapEdges = wrap;
        FillPattern(*g, g->canvas.ImageBuffer.get(), 6);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        // Gain 0 leaves e at 128 on a patterned image, under both edge rules.
        RunOp(*g, Op::EmbossOverlay, {128, 0, 5});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
    }
}

TEST(EmbossOverlay, ReliefGoesThroughTheOverlayTable) {
    auto g = MakeGenerator(16, 16, 0);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 12);
    SetPx(ImagePx(*g, 4, 4), 100, 50, 0, 77);
    SetPx(ImagePx(*g, 6, 6), 110, 40, 255);
    SetPx(ImagePx(*g, 15, 15), 60, 60, 60);
    SetPx(ImagePx(*g, 14, 14), 10, 200, 60);
    RunOp(*g, Op::EmbossOverlay, {100, 3, 2});
    // e = 100 + (p - q) * 3 with p the pixel two down and right, clamped into 0..255.
    EXPECT_EQ(ImagePx(*g, 4, 4)[0], g->OverlayTable[130 * 256 + 100]);
    EXPECT_EQ(ImagePx(*g, 4, 4)[1], g->OverlayTable[70 * 256 + 50]);
    // Channel 2 gives 100 + 255 * 3 = 865, clamped to 255.
    EXPECT_EQ(ImagePx(*g, 4, 4)[2], g->OverlayTable[255 * 256 + 0]);
    EXPECT_EQ(ImagePx(*g, 4, 4)[3], 77);
    // At the corner the clamped fetch returns the pixel itself: e = 100.
    EXPECT_EQ(ImagePx(*g, 15, 15)[0], g->OverlayTable[100 * 256 + 60]);

    // Gains of any size clamp instead of overflowing: above, below or equal to the base.
    auto h = MakeGenerator(16, 16, 1);
    SetPx(ImagePx(*h, 13, 13), 10, 200, 60);
    SetPx(ImagePx(*h, 14, 14), 60, 60, 60);
    // With offset -1, (14, 14) reads (13, 13). The differences -50, 140 and 0, times INT_MIN, push
    // e to 255, 0 and 128, giving 255, 0 and the unchanged 60.
    RunOp(*h, Op::EmbossOverlay, {128, INT_MIN, -1});
    EXPECT_EQ(ImagePx(*h, 14, 14)[0], 255);
    EXPECT_EQ(ImagePx(*h, 14, 14)[1], 0);
    EXPECT_EQ(ImagePx(*h, 14, 14)[2], 60);
}

}  // namespace
}  // namespace orvane::gen::test
