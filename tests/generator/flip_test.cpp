// FlipImage, ShiftImage and ShiftChannels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_util.h"

namespace orvane::gen::test {
namespace {


// Copies ByteCount bytes out of the buffer, so a test compares snapshots taken before and after an
// op rather than the live buffer the op rewrites.
std::vector<std::uint8_t> Bytes(Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// Byte c of pixel (x, y) of a saved copy.
int At(Generator& g, const std::vector<std::uint8_t>& copy, int x, int y, int c) {
    // Indexes through RowOffsets rather than y times width, so it follows the canvas's own row
    // layout; each pixel is four bytes, and byte 3 is alpha.
    return copy[std::size_t(g.canvas.RowOffsets[y] + 4 * x + c)];
}

// The source coordinate rule written out: wrap once by n, or no source (-1) when clipping.
int SourceOf(int d, int offset, int n, bool wrap) {
    // Destination d reads source d + offset, so a positive offset moves content toward lower
    // coordinates. Wrapping adds or subtracts n only once, which holds while the offset is between
    // -n and n, as every offset passed here is. Example: with n = 37, d = 0 and offset -1, s is -1
    // and wraps to 36; clipped, d = 35 and offset 3 give 38, so -1.
    int s = d + offset;
    if (wrap) {
        if (s >= n) s -= n;
        if (s < 0) s += n;
        return s;
    }
    return s < 0 || s >= n ? -1 : s;
}

// Odd width and height: the middle column and row map onto themselves.
TEST(FlipImage, ColoursAndAlphaFollowTheirOwnRules) {
    // Each case is the pair of words (mirror, flip); the pair with neither set is left to the test
    // of words other than one.
    struct Case { int mirror, flip; };
    for (const Case k : {Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "words " << k.mirror << ", " << k.flip);
        auto g = MakeGenerator(37, 21);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
        const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::FlipImage, {k.mirror, k.flip});
        const auto after = Bytes(*g, g->canvas.ImageBuffer.get());
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 37; ++x) {
                // With width 37 and height 21 the mirror of column x is 36 - x, so column 18 and
                // row 10 map onto themselves.
                const int sx = k.mirror ? 36 - x : x, sy = k.flip ? 20 - y : y;
                for (int c = 0; c < 3; ++c) ASSERT_EQ(At(*g, before, sx, sy, c), At(*g, after, x, y, c));
                // Alpha follows the vertical flip through sy but keeps its column, so with the
                // mirror word alone it does not move.
                ASSERT_EQ(At(*g, before, x, sy, 3), At(*g, after, x, y, 3));  // alpha is never mirrored
            }
        // The layer keeps the copy of the last step: the mirrored image when both run.
        std::vector<std::uint8_t> want = before;
        // A second generator with the same size and pattern seed gives the mirror-only result;
        // with a single word the layer must equal the input image.
        if (k.mirror && k.flip) {
            auto m = MakeGenerator(37, 21);
            FillPattern(*m, m->canvas.ImageBuffer.get(), 3);
            RunOp(*m, Op::FlipImage, {1, 0});
            want = Bytes(*m, m->canvas.ImageBuffer.get());
        }
        EXPECT_EQ(want, Bytes(*g, g->canvas.LayerBuffer.get()));
    }
}

// Width 37 is odd and height 20 even, so a canvas with no middle row is covered too. The EXPECT_NE
// shows the first call changed the image, so the round trip cannot pass by doing nothing.
TEST(FlipImage, EmbeddedRecordTwiceRestoresEverything) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
    const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::FlipImage, {1, 1});
    EXPECT_NE(before, Bytes(*g, g->canvas.ImageBuffer.get()));
    RunOp(*g, Op::FlipImage, {1, 1});
    EXPECT_EQ(before, Bytes(*g, g->canvas.ImageBuffer.get()));
}

TEST(FlipImage, WordsOtherThanOneTouchNoBuffer) {
    // Only the value 1 switches a step on: 0, 2, -1 and INT32_MAX must leave both buffers as they
    // were. The layer gets its own pattern seed so that any copy of the image into it would show.
    for (auto words : {std::vector<std::int32_t>{0, 0}, {2, 2}, {-1, INT32_MAX}}) {
        auto g = MakeGenerator(16, 16);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 2);
        const auto image = Bytes(*g, g->canvas.ImageBuffer.get());
        const auto layer = Bytes(*g, g->canvas.LayerBuffer.get());
        RunOp(*g, Op::FlipImage, words);
        EXPECT_EQ(image, Bytes(*g, g->canvas.ImageBuffer.get()));
        EXPECT_EQ(layer, Bytes(*g, g->canvas.LayerBuffer.get()));
    }
}

struct ShiftCase { int w, h, wrap, dx, dy; };
// Offsets reach exactly one canvas size (37, -37, -20, 16) but never beyond, because SourceOf
// wraps only once; clipping by 37 leaves no pixel with a source, so the whole colour plane turns
// black.
const ShiftCase kShiftCases[] = {
    {37, 20, 1, 0, 0},    {37, 20, 1, 37, 0},   {37, 20, 1, -1, 0},  {37, 20, 1, 5, -20}, {37, 20, 1, -37, 19},
    {37, 20, 1, 36, -7},  {37, 20, 0, 3, 0},    {37, 20, 0, -4, 2},  {37, 20, 0, 36, -19}, {37, 20, 0, 37, 0},
    {16, 16, 0, 0, -16},  {16, 16, 1, -16, 16},
};

TEST(ShiftImage, MovesColoursClearsAlphaAndUnsourcedPixels) {
    for (const ShiftCase& k : kShiftCases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " wrap " << k.wrap << " by " << k.dx << "," << k.dy);
        auto g = MakeGenerator(k.w, k.h, k.wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
        const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::ShiftImage, {k.dx, k.dy});
        const auto after = Bytes(*g, g->canvas.ImageBuffer.get());
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                // A pixel with no source in either axis gets 0 in its three colour bytes. Alpha
                // becomes 0 everywhere, even where a source exists.
                const int sx = SourceOf(x, k.dx, k.w, k.wrap), sy = SourceOf(y, k.dy, k.h, k.wrap);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(sx < 0 || sy < 0 ? 0 : At(*g, before, sx, sy, c), At(*g, after, x, y, c)) << x << "," << y;
                ASSERT_EQ(0, At(*g, after, x, y, 3));
            }
        // The layer ends up holding the image as it was before the shift.
        EXPECT_EQ(before, Bytes(*g, g->canvas.LayerBuffer.get()));
    }
}

// The named cases in words: dx = -1 wrapped brings the last column to the front; dx = 3
// clipped blackens the last three columns.
TEST(ShiftImage, OnePixelRightWrappedAndThreeLeftClipped) {
    auto g = MakeGenerator(16, 16, 1);
    // Shifting by -1 with wrapping makes column 0 read column 15 (byte 0 is 9), and pixel (4, 4)
    // read (3, 4), whose byte 2 is 3.
    SetPx(ImagePx(*g, 15, 4), 9, 8, 7, 6);
    SetPx(ImagePx(*g, 3, 4), 1, 2, 3, 4);
    RunOp(*g, Op::ShiftImage, {-1, 0});
    EXPECT_EQ(9, ImagePx(*g, 0, 4)[0]);
    EXPECT_EQ(3, ImagePx(*g, 4, 4)[2]);
    // Turning WrapEdges off on the same generator makes the next ShiftImage clip instead.
    g->canvas.WrapEdges = 0;
    // Every byte becomes 200, so any nonzero colour after the shift came from a source: with dx =
    // 3, column 12 reads 15, while column 13 would read 16, outside the 16 columns.
    std::memset(g->canvas.ImageBuffer.get(), 200, g->canvas.ByteCount);
    RunOp(*g, Op::ShiftImage, {3, 0});
    EXPECT_EQ(200, ImagePx(*g, 12, 9)[1]);
    EXPECT_EQ(0, ImagePx(*g, 13, 9)[1]);
}

TEST(ShiftChannels, EachChannelByItsOwnOffsetUnsourcedKeep) {
    for (const ShiftCase& k : kShiftCases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " wrap " << k.wrap << " by " << k.dx << "," << k.dy);
        auto g = MakeGenerator(k.w, k.h, k.wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 6);
        const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
        // red by (dx, dy), green by (dy, -dx) clipped to the range, blue not at all
        const int gx = std::clamp(k.dy, -k.w, k.w), gy = std::clamp(-k.dx, -k.h, k.h);
        // The words are offset pairs for red, green and blue in that order, while pixel bytes are
        // stored blue, green, red, hence the reversed table below.
        RunOp(*g, Op::ShiftChannels, {k.dx, k.dy, gx, gy, 0, 0});
        const auto after = Bytes(*g, g->canvas.ImageBuffer.get());
        const int offsets[3][2] = {{0, 0}, {gx, gy}, {k.dx, k.dy}};  // by byte: blue, green, red
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int sx = SourceOf(x, offsets[c][0], k.w, k.wrap);
                    const int sy = SourceOf(y, offsets[c][1], k.h, k.wrap);
                    // Unlike ShiftImage, a channel byte with no source keeps its old value instead
                    // of turning 0.
                    ASSERT_EQ(sx < 0 || sy < 0 ? At(*g, before, x, y, c) : At(*g, before, sx, sy, c),
                              At(*g, after, x, y, c))
                        << x << "," << y << " byte " << c;
                }
                // Alpha is not touched, and the layer again receives the unshifted image.
                ASSERT_EQ(At(*g, before, x, y, 3), At(*g, after, x, y, 3));
            }
        EXPECT_EQ(before, Bytes(*g, g->canvas.LayerBuffer.get()));
    }
}

// On a wrapping canvas any offset, also beyond one canvas size, shifts as its remainder.
TEST(ShiftImage, WrappedOffsetsActAsTheirRemainders) {
    // Both int32 limits, exact multiples of the sizes and values several canvas sizes long are all
    // included.
    const std::int32_t offsets[] = {INT32_MIN, -1025, -75, -38, -37, -21, -1, 0, 1, 2, 20, 21, 37, 38, 1024, INT32_MAX};
    for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}}) {
        auto g = MakeGenerator(w, h, 1), r = MakeGenerator(w, h, 1);
        for (std::int32_t dx : offsets)
            for (std::int32_t dy : offsets) {
                // Both generators get the same pattern, seeded from dx ^ dy so that each pair
                // shifts different content.
                FillPattern(*g, g->canvas.ImageBuffer.get(), std::uint32_t(dx ^ dy));
                FillPattern(*r, r->canvas.ImageBuffer.get(), std::uint32_t(dx ^ dy));
                RunOp(*g, Op::ShiftImage, {dx, dy});
                // C++ % truncates toward zero, so the reference offset stays strictly between -w
                // and w: -1025 % 37 is -26, -1025 % 16 is -1, INT32_MIN % 16 is 0.
                RunOp(*r, Op::ShiftImage, {dx % w, dy % h});
                ASSERT_EQ(Bytes(*r, r->canvas.ImageBuffer.get()), Bytes(*g, g->canvas.ImageBuffer.get()))
                    << dx << ", " << dy << " on " << w << " x " << h;
            }
    }
}

}  // namespace
}  // namespace orvane::gen::test
