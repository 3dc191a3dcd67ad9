// StoreImage, SwapStore, BlendStore and BlendIntoStore.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_util.h"

namespace orvane::gen::test {
namespace {


// Copies ByteCount bytes from buf into a vector, so buffers compare by value.
std::vector<std::uint8_t> Bytes(Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

TEST(StoreImage, StoreThenSwapLeavesBothEqualToTheImage) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
    FillPattern(*g, g->canvas.StoreBuffer.get(), 2);
    const auto image = Bytes(*g, g->canvas.ImageBuffer.get());
    // StoreImage copies the image into the store, so the SwapStore after it trades two equal
    // buffers and nothing moves.
    RunOp(*g, Op::StoreImage, {0});
    EXPECT_EQ(image, Bytes(*g, g->canvas.StoreBuffer.get()));
    RunOp(*g, Op::SwapStore, {});
    EXPECT_EQ(image, Bytes(*g, g->canvas.ImageBuffer.get()));
    EXPECT_EQ(image, Bytes(*g, g->canvas.StoreBuffer.get()));
}

TEST(SwapStore, ExchangesAllBytesAndTwiceRestores) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
    FillPattern(*g, g->canvas.StoreBuffer.get(), 2);
    const auto image = Bytes(*g, g->canvas.ImageBuffer.get());
    const auto store = Bytes(*g, g->canvas.StoreBuffer.get());
    RunOp(*g, Op::SwapStore, {});
    EXPECT_EQ(store, Bytes(*g, g->canvas.ImageBuffer.get()));
    EXPECT_EQ(image, Bytes(*g, g->canvas.StoreBuffer.get()));
    // A second swap puts every byte back.
    RunOp(*g, Op::SwapStore, {});
    EXPECT_EQ(image, Bytes(*g, g->canvas.ImageBuffer.get()));
    EXPECT_EQ(store, Bytes(*g, g->canvas.StoreBuffer.get()));
}

// Blending an exact copy: each mode applied to equal source and destination colours.
TEST(BlendStore, AfterStoreImageBlendsTheImageWithItself) {
    // Each case pairs a BlendMode with what it makes of a channel value v blended with itself at
    // full amount.
    struct Case { int mode; int (*expect)(int v); };
    // For v = 128: add gives 255, screen gives 255 − (127 × 127 >> 8) = 192, subtract gives 0,
    // multiply gives 64, and lighten gives 128.
    const Case cases[] = {
        {0, [](int v) { return std::min(2 * v, 255); }},            // add
        {2, [](int v) { return 255 - (((255 - v) * (255 - v)) >> 8); }},  // screen
        {4, [](int) { return 0; }},                                  // subtract
        {6, [](int v) { return (v * v) >> 8; }},                     // multiply
        {7, [](int v) { return v; }},                                // lighten
    };
    for (const Case& k : cases) {
        auto g = MakeGenerator(37, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 6);
        const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::StoreImage, {0});
        // The words are amount 255, offsets 0 and 0, then the mode, so every pixel meets its own
        // copy.
        RunOp(*g, Op::BlendStore, {255, 0, 0, k.mode});
        const auto after = Bytes(*g, g->canvas.ImageBuffer.get());
        for (std::size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(i % 4 == 3 ? before[i] : k.expect(before[i]), after[i]) << "mode " << k.mode << " byte " << i;
        // The store, which is the source here, is left unchanged.
        EXPECT_EQ(before, Bytes(*g, g->canvas.StoreBuffer.get()));
    }
}

// Adding onto black with full amount copies the source's colours: destination (x, y) shows
// the source at (x + OffsetX, y + OffsetY), wrapped once or clipped, alpha left alone.
TEST(BlendStoreAndBlendIntoStore, OffsetsPickTheSourcePixel) {
    // Each case names the operator, the canvas size, the wrap flag and the two offsets.
    struct Case { Op op; int w, h, wrap, dx, dy; };
    const Case cases[] = {
        {Op::BlendStore, 256, 256, 1, 193, 98},      // the embedded program's last blend
        {Op::BlendIntoStore, 256, 256, 1, 73, 117},  // and its fold into the store
        {Op::BlendStore, 37, 20, 1, -5, 23},         // past the height: reduced to 3
        {Op::BlendIntoStore, 37, 20, 1, 36, -19},
        {Op::BlendStore, 37, 20, 0, 4, -3},          // clipped: no source, no change
        {Op::BlendIntoStore, 37, 20, 0, -36, 19},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "op " << k.op << " " << k.w << "x" << k.h << " offset " << k.dx << ","
                                        << k.dy << " wrap " << k.wrap);
        auto g = MakeGenerator(k.w, k.h, k.wrap);
        const bool intoStore = k.op == Op::BlendIntoStore;
        // BlendIntoStore reads the image and writes the store; BlendStore goes the other way.
        std::uint8_t* src = intoStore ? g->canvas.ImageBuffer.get() : g->canvas.StoreBuffer.get();
        std::uint8_t* dst = intoStore ? g->canvas.StoreBuffer.get() : g->canvas.ImageBuffer.get();
        FillPattern(*g, src, 11);
        // Destination colours start black and alpha starts at x + y, so the add leaves exactly the
        // source colour, and the alpha must survive.
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) SetPx(Px(*g, dst, x, y), 0, 0, 0, x + y);
        const auto source = Bytes(*g, src);
        // With amount 255 and mode 0 (add), the source colour comes through onto black unchanged.
        RunOp(*g, k.op, {255, k.dx, k.dy, 0});
        EXPECT_EQ(source, Bytes(*g, src));
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x) {
                // The offset is reduced once with C++'s truncating %, so −5 stays −5 on width 37
                // and 23 becomes 3 on height 20. The sum then lies between −(w − 1) and 2w − 2, so
                // one + w and one % w bring it back: x = 2 with −5 gives −3, then 34.
                int sx = x + k.dx % k.w, sy = y + k.dy % k.h;
                // Without wrapping, a source outside the canvas leaves the destination black.
                const bool has = k.wrap || (sx >= 0 && sx < k.w && sy >= 0 && sy < k.h);
                sx = (sx + k.w) % k.w;
                sy = (sy + k.h) % k.h;
                const std::uint8_t* d = Px(*g, dst, x, y);
                // RowOffsets gives the first byte of each row in the buffer.
                const std::uint8_t* s = &source[std::size_t(g->canvas.RowOffsets[sy] + 4 * sx)];
                for (int c = 0; c < 3; ++c) ASSERT_EQ(has ? s[c] : 0, d[c]) << x << "," << y;
                ASSERT_EQ(std::uint8_t(x + y), d[3]);
            }
    }
}

TEST(BlendStore, AmountScalesTheSource) {
    auto g = MakeGenerator(16, 16);
    SetPx(StorePx(*g, 2, 3), 255, 100, 10);
    // With amount 128, add onto a black image scales each channel by 128 / 255: 255 gives 128, 100
    // gives 50 and 10 gives 5.
    RunOp(*g, Op::BlendStore, {128, 0, 0, 0});
    EXPECT_EQ(128, ImagePx(*g, 2, 3)[0]);
    EXPECT_EQ(100 * 128 / 255, ImagePx(*g, 2, 3)[1]);
    EXPECT_EQ(10 * 128 / 255, ImagePx(*g, 2, 3)[2]);
    // The amount word stays behind in the BlendAmount register.
    EXPECT_EQ(128, g->BlendAmount);
}

TEST(StoreOperators, SkippedRecordsChangeNothing) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
    FillPattern(*g, g->canvas.StoreBuffer.get(), 2);
    // Gives the four registers distinct values, so any write by a skipped record would show.
    g->BlendAmount = 1, g->OffsetX = 2, g->OffsetY = 3, g->BlendMode = 4;
    const auto image = Bytes(*g, g->canvas.ImageBuffer.get());
    const auto store = Bytes(*g, g->canvas.StoreBuffer.get());
    for (Op op : {Op::StoreImage, Op::BlendStore, Op::BlendIntoStore, Op::SwapStore})
        RunRecord(*g, BuildRecord(op, {255, 5, 6, 1}, 1));
    EXPECT_EQ(image, Bytes(*g, g->canvas.ImageBuffer.get()));
    EXPECT_EQ(store, Bytes(*g, g->canvas.StoreBuffer.get()));
    EXPECT_EQ(1, g->BlendAmount);
    EXPECT_EQ(2, g->OffsetX);
    EXPECT_EQ(3, g->OffsetY);
    EXPECT_EQ(4u, g->BlendMode);
}

}  // namespace
}  // namespace orvane::gen::test
