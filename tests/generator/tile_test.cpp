// Tiling and mirroring: ShrinkTile and QuadMirror layouts, alpha moving with its pixel.
#include <climits>
#include <cstring>
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


std::vector<std::uint8_t> Bytes(const Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

bool SamePixel(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

int Mod(long long v, int n) { return int(((v % n) + n) % n); }

// Whole pixels of src at ((x * sx) mod w, (y * sy) mod h), for in-domain steps and beyond.
TEST(ShrinkTile, TakesEveryStepthPixelModuloTheSide) {
    struct Case { int w, h; std::int32_t w2, w3; };
    const Case cases[] = {{37, 20, 0, 0},   {37, 20, 1, 2},        {37, 20, 36, 19},     {256, 256, 1, 1},
                          {37, 20, 5, 13},  {37, 20, 37, 40},      {37, 20, -1, -2},     {16, 16, -100, 99},
                          {37, 20, INT_MAX, INT_MIN}, {20, 37, INT_MIN, INT_MAX}};
    for (const Case& c : cases) {
        for (int wrap : {0, 1}) {
            auto g = MakeGenerator(c.w, c.h, wrap);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 7);
            const auto src = Bytes(*g, g->canvas.ImageBuffer.get());
            RunOp(*g, Op::ShrinkTile, {c.w2, c.w3});
            const long long sx = (long long)c.w2 + 1, sy = (long long)c.w3 + 1;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const int fx = Mod(Mod(sx, c.w) * (long long)x, c.w), fy = Mod(Mod(sy, c.h) * (long long)y, c.h);
                    ASSERT_TRUE(SamePixel(ImagePx(*g, x, y), &src[std::size_t(fy * c.w + fx) * 4]))
                        << c.w << "x" << c.h << " words " << c.w2 << "," << c.w3 << " at " << x << "," << y;
                }
            EXPECT_EQ(Bytes(*g, g->canvas.LayerBuffer.get()), src);
        }
    }
}

TEST(ShrinkTile, HalfStepShowsTheImageTwiceSideBySide) {
    auto g = MakeGenerator(256, 256, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 8);
    const auto src = Bytes(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::ShrinkTile, {1, 0});
    for (int x = 0; x < 128; ++x) {
        EXPECT_TRUE(SamePixel(ImagePx(*g, x, 9), &src[(9 * 256 + 2 * x) * 4]));
        EXPECT_TRUE(SamePixel(ImagePx(*g, x + 128, 9), &src[(9 * 256 + 2 * x) * 4]));
    }
    // A step equal to the side repeats the first pixel (column) or row 0 (rows).
    RunOp(*g, Op::ShrinkTile, {255, 255});
    for (int y = 0; y < 256; y += 51)
        for (int x = 0; x < 256; x += 17) EXPECT_TRUE(SamePixel(ImagePx(*g, x, y), &src[0]));
}

// The block at (word 2 + 1, word 3 + 1), hw x hh, lands in the top-left quadrant and mirrors.
void ExpectQuadMirror(int w, int h, std::int32_t w2, std::int32_t w3, int left, int top) {
    auto g = MakeGenerator(w, h, 0);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 9);
    const auto src = Bytes(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::QuadMirror, {w2, w3});
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = x < hw ? x : w - 1 - x, j = y < hh ? y : h - 1 - y;
            ASSERT_TRUE(SamePixel(ImagePx(*g, x, y), &src[std::size_t((top + j) * w + left + i) * 4]))
                << w << "x" << h << " at " << x << "," << y;
            ASSERT_TRUE(SamePixel(ImagePx(*g, x, y), ImagePx(*g, w - 1 - x, y)));
            ASSERT_TRUE(SamePixel(ImagePx(*g, x, y), ImagePx(*g, x, h - 1 - y)));
        }
    // The layer holds the block packed, rows back to back.
    for (int j = 0; j < hh; ++j)
        for (int i = 0; i < hw; ++i)
            ASSERT_TRUE(SamePixel(g->canvas.LayerBuffer.get() + std::size_t(j * hw + i) * 4,
                                  &src[std::size_t((top + j) * w + left + i) * 4]));
}

TEST(QuadMirror, CopiesTheBlockAndMirrorsIt) {
    ExpectQuadMirror(256, 256, 0, 0, 1, 1);
    ExpectQuadMirror(256, 256, 127, 127, 128, 128);
    ExpectQuadMirror(37, 20, 3, 9, 4, 10);    // odd width: the middle column is the block's last
    ExpectQuadMirror(20, 37, 9, 17, 10, 18);  // odd height, the block at its far corner
    ExpectQuadMirror(16, 16, 2, 5, 3, 6);

    auto g = MakeGenerator(256, 256, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 10);
    std::uint8_t corner[4];
    std::memcpy(corner, ImagePx(*g, 1, 1), 4);
    RunOp(*g, Op::QuadMirror, {0, 0});
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) EXPECT_TRUE(SamePixel(ImagePx(*g, x, y), corner));
}

TEST(QuadMirror, BlocksThatDoNotFitAreMovedInside) {
    ExpectQuadMirror(37, 20, 18, 10, 18, 10);  // one past the last fitting origin
    ExpectQuadMirror(37, 20, INT_MAX, INT_MAX, 18, 10);
    ExpectQuadMirror(37, 20, -1, -1, 0, 0);  // origin 0 still fits
    ExpectQuadMirror(37, 20, INT_MIN, -5, 0, 0);
}

}  // namespace
}  // namespace orvane::gen::test
