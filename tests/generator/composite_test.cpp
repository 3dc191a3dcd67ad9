// CompositeLayer: the twelve blend modes, strength, offsets and edges.
#include <algorithm>
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// These are the four registers that Composite copies into the generator before it calls
// CompositeLayer.
struct Blend {
    std::int32_t amount, offsetX, offsetY;
    std::uint32_t mode;
};

void Composite(Generator& g, const Blend& b, CompositeSource source = CompositeSource::Layer) {
    g.BlendAmount = b.amount;
    g.OffsetX = b.offsetX;
    g.OffsetY = b.offsetY;
    g.BlendMode = b.mode;
    CompositeLayer(g, source);
}

TEST(Composite, ModesOnOnePixel) {
    // Screen: 255 - 255 * 255 / 256 = 1. Multiply: 255 * 255 / 256 = 254. Average: (201 + 100) / 2
    // = 150. Overlay uses the source as the table row, so row 128 returns the destination 77, and
    // (200, 255) gives 254. Add with amount 0 keeps the destination.
    const struct { std::uint32_t mode; int s, d, amount, out; } cases[] = {
        {BlendAdd, 200, 100, 255, 255}, {BlendAdd, 50, 100, 255, 150}, {BlendAdd, 200, 100, 0, 100},
        {BlendAverage, 201, 100, 255, 150}, {BlendScreen, 0, 0, 255, 1}, {BlendScreen, 255, 10, 255, 255},
        {BlendSoftLight, 128, 128, 255, 127}, {BlendSubtract, 50, 100, 255, 50}, {BlendSubtract, 200, 100, 255, 0},
        {BlendDifference, 50, 100, 255, 50}, {BlendMultiply, 255, 255, 255, 254}, {BlendLighten, 50, 100, 255, 100},
        {BlendDarken, 50, 100, 255, 50}, {BlendDarken, 50, 100, 0, 0}, {BlendOverlay, 128, 77, 255, 77},
        {BlendOverlay, 200, 255, 255, 254}, {kBlendModeCount, 1, 100, 255, 100},  // no such mode
    };
    for (const auto& c : cases) {
        auto g = MakeGenerator(16, 16);
        SetPx(LayerPx(*g, 3, 4), c.s, c.s, c.s, 9);
        SetPx(ImagePx(*g, 3, 4), c.d, c.d, c.d, 33);
        Composite(*g, {c.amount, 0, 0, c.mode});
        const std::uint8_t* p = ImagePx(*g, 3, 4);
        EXPECT_EQ(p[0], c.out) << "mode " << c.mode << " s " << c.s << " d " << c.d;
        EXPECT_EQ(p[2], c.out);
        EXPECT_EQ(p[3], 33);  // alpha never changes
    }
}

TEST(Composite, SoftLightFormula) {
    auto g = MakeGenerator(16, 16);
    SetPx(LayerPx(*g, 0, 0), 100, 100, 100);
    SetPx(ImagePx(*g, 0, 0), 60, 60, 60);
    Composite(*g, {255, 0, 0, BlendSoftLight});
    // m = 60 * 100 / 256 = 23 and scr = 255 - 195 * 155 / 256 = 137, so the result is (23 * 195 +
    // 137 * 60) / 256 = 49.
    const int m = 60 * 100 / 256, scr = 255 - (195 * 155) / 256;
    EXPECT_EQ(ImagePx(*g, 0, 0)[0], (m * 195 + scr * 60) / 256);
}

TEST(Composite, AddCopiesLayerExactly) {
    auto g = MakeGenerator();
    FillPattern(*g, g->canvas.LayerBuffer.get());
    Composite(*g, {255, 0, 0, BlendAdd});
    for (int y = 0; y < 256; y += 17)
        for (int x = 0; x < 256; x += 13) {
            EXPECT_EQ(ImagePx(*g, x, y)[0], LayerPx(*g, x, y)[0]);
            EXPECT_EQ(ImagePx(*g, x, y)[2], LayerPx(*g, x, y)[2]);
            // The layer's pattern alpha is ignored, and the image's alpha stays 0.
            EXPECT_EQ(ImagePx(*g, x, y)[3], 0);
        }
}

TEST(Composite, OffsetsWrapOrClip) {
    auto wrapped = MakeGenerator(32, 16, 1);
    auto clipped = MakeGenerator(32, 16, 0);
    for (auto* g : {wrapped.get(), clipped.get()}) {
        FillPattern(*g, g->canvas.LayerBuffer.get());
        std::memset(g->canvas.ImageBuffer.get(), 7, std::size_t(g->canvas.ByteCount));
        Composite(*g, {255, 10, 0, BlendLighten});  // the source wins over 7 where it is brighter
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Destination x reads source x + 10. When edges are clipped, x from 22 up would read
            // past column 31, so those pixels keep 7.
            const int sx = (x + 10) % 32;
            const int src = LayerPx(*wrapped, sx, y)[1];
            EXPECT_EQ(ImagePx(*wrapped, x, y)[1], std::max(src, 7));
            EXPECT_EQ(ImagePx(*clipped, x, y)[1], x < 22 ? std::max(int(LayerPx(*clipped, sx, y)[1]), 7) : 7);
        }

    auto g = MakeGenerator(16, 16, 0);
    FillPattern(*g, g->canvas.LayerBuffer.get());
    Composite(*g, {255, 0, -5, BlendAdd});
    // An OffsetY of -5 makes rows 0 to 4 read rows -5 to -1. Those are outside the canvas, so the
    // pixels stay 0, and row 5 reads row 0.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(ImagePx(*g, 3, y)[0], 0);
    EXPECT_EQ(ImagePx(*g, 3, 5)[0], LayerPx(*g, 3, 0)[0]);
}

// Plain model of the offsets: destination (x, y) takes source (x + OffsetX, y + OffsetY); with
// wrapping edges that is taken modulo the canvas size, otherwise a source outside the canvas
// leaves the pixel unchanged. BlendAdd with the ramp of BlendAmount.
std::vector<std::uint8_t> ModelAdd(Generator& g, std::int32_t amount, std::int32_t ox, std::int32_t oy) {
    const Canvas& c = g.canvas;
    std::vector<std::uint8_t> out(g.canvas.ImageBuffer.get(), g.canvas.ImageBuffer.get() + c.ByteCount);
    for (std::int64_t y = 0; y < c.Height; ++y)
        for (std::int64_t x = 0; x < c.Width; ++x) {
            // 64-bit sums keep offsets such as INT32_MIN from overflowing.
            std::int64_t sx = x + ox, sy = y + oy;
            if (c.WrapEdges == 1) {
                // The double modulo maps negative values into range: -49 % 48 = -1, then (-1 + 48)
                // % 48 = 47.
                sx = (sx % c.Width + c.Width) % c.Width;
                sy = (sy % c.Height + c.Height) % c.Height;
            } else if (sx < 0 || sx >= c.Width || sy < 0 || sy >= c.Height) {
                continue;
            }
            const std::uint8_t* sp = LayerPx(g, int(sx), int(sy));
            std::uint8_t* dp = &out[std::size_t(y * c.Stride + 4 * x)];
            // The add is scaled by amount / 255 in integers and clamped to 255 per colour channel.
            // Alpha is left alone.
            for (int k = 0; k < 3; ++k) dp[k] = std::uint8_t(std::min(dp[k] + sp[k] * amount / 255, 255));
        }
    return out;
}

TEST(Composite, OffsetsOfWholeCanvasSizesAndBeyond) {
    constexpr std::int32_t W = 48, H = 20;  // not square, so that a mix-up of the sizes shows
    // The offsets are exact multiples of the sizes, one past them, one short of them, and the
    // int32 extremes. In every case the result must equal the plain model.
    const std::int32_t offsets[][2] = {
        {-W, 0}, {W, 0},   {0, -H},  {0, H},   {-W, -H}, {W, H},       {-W - 1, 3}, {2 * W + 5, -7},
        {5, -H - 1}, {0, 3 * H}, {-W + 1, H - 1}, {W - 1, 1 - H}, {13, -6},
        {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MIN},
    };
    for (std::int32_t wrap : {0, 1})
        for (std::int32_t amount : {255, 200})  // the full-strength byte loop and the ramp
            for (const auto& o : offsets) {
                auto g = MakeGenerator(W, H, wrap);
                FillPattern(*g, g->canvas.LayerBuffer.get(), 5);
                FillPattern(*g, g->canvas.ImageBuffer.get(), 9);
                const std::vector<std::uint8_t> expected = ModelAdd(*g, amount, o[0], o[1]);
                Composite(*g, {amount, o[0], o[1], BlendAdd});
                const std::uint8_t* image = g->canvas.ImageBuffer.get();
                EXPECT_EQ(std::vector<std::uint8_t>(image, image + g->canvas.ByteCount), expected)
                    << "wrap " << wrap << " amount " << amount << " offsets " << o[0] << ", " << o[1];
            }
}

TEST(Composite, ValueModeOnGreyTakesLargestSourceChannel) {
    auto g = MakeGenerator(16, 16);
    SetPx(ImagePx(*g, 1, 1), 90, 90, 90);
    SetPx(LayerPx(*g, 1, 1), 10, 200, 40);
    Composite(*g, {255, 0, 0, BlendValue});
    const std::uint8_t* p = ImagePx(*g, 1, 1);
    // On a grey destination, value mode gives every channel the source's largest channel, 200.
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 200);
    EXPECT_EQ(p[2], 200);
}

TEST(Composite, ColourModeKeepsDestinationValue) {
    auto g = MakeGenerator(16, 16);
    SetPx(ImagePx(*g, 1, 1), 100, 100, 100);
    SetPx(LayerPx(*g, 1, 1), 255, 0, 0);  // saturated, hue 0
    Composite(*g, {255, 0, 0, BlendColour});
    const std::uint8_t* p = ImagePx(*g, 1, 1);
    // Colour mode takes hue and saturation from the pure red source and value 100 from the
    // destination, giving (100, 0, 0).
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
}

TEST(Composite, ImageOntoStoreChangesOnlyTheStore) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
    const std::uint64_t image = Hash(*g, g->canvas.ImageBuffer.get());
    Composite(*g, {255, 0, 0, BlendAdd}, CompositeSource::ImageToStore);
    EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), image);
    // The store starts at zero, so adding the image copies its colour channels, and the store's
    // alpha stays 0.
    EXPECT_EQ(StorePx(*g, 5, 5)[1], ImagePx(*g, 5, 5)[1]);
    EXPECT_EQ(StorePx(*g, 5, 5)[3], 0);
}

// Registers outside their ranges: an amount is clamped to 0..255, a wrapped offset acts as its
// remainder, a clipped offset of a canvas size or more and a mode above 11 change nothing. Both
// layer and image lie between guard bytes.
TEST(Composite, OutOfDomainRegistersActAsTheirInDomainValues) {
    // The guarded generator's buffers sit between guard bytes. After every composite, Intact
    // checks that nothing was written outside them.
    GuardedBuffers guarded;
    const auto g = MakeGuardedGenerator(guarded, 16, 16, 1);
    const auto same = MakeGenerator(16, 16, 1);
    auto result = [](const Generator& of) {
        const std::uint8_t* image = of.canvas.ImageBuffer.get();
        return std::vector<std::uint8_t>(image, image + of.canvas.ByteCount);
    };
    auto image = [&result](Generator& to) {
        FillPattern(to, to.canvas.LayerBuffer.get(), 4);
        FillPattern(to, to.canvas.ImageBuffer.get(), 7);
        return result(to);
    };
    for (std::int32_t offset : {-100000, -33, -16, 16, 17, 100000, -2147483647})
        for (std::int32_t amount : {-5, 300, INT32_MAX}) {
            image(*g);
            image(*same);
            Composite(*g, {amount, offset, -offset, BlendOverlay});
            // C++'s % truncates towards zero: -33 % 16 = -1, 17 % 16 = 1, and 2147483647 % 16 =
            // 15. The amounts -5 and 300 clamp to 0 and 255.
            Composite(*same, {std::clamp(amount, 0, 255), offset % 16, -offset % 16, BlendOverlay});
            EXPECT_EQ(result(*g), result(*same)) << "amount " << amount << " offset " << offset;
            EXPECT_TRUE(guarded.Intact());
        }
    // With clipped edges, an offset of 16 or more, or of -16 or less, moves every source pixel off
    // the canvas. Those blends, like the modes from kBlendModeCount up, must leave the image as it
    // was.
    g->canvas.WrapEdges = 0;
    for (const Blend b : {Blend{255, 40, -40, BlendOverlay}, Blend{255, 16, 0, BlendAdd}, Blend{255, 0, -16, BlendAdd},
                          Blend{255, 0, 0, kBlendModeCount}, Blend{255, 0, 0, UINT32_MAX}}) {
        const std::vector<std::uint8_t> before = image(*g);
        Composite(*g, b);
        EXPECT_EQ(result(*g), before) << "offsets " << b.offsetX << ", " << b.offsetY << " mode " << b.mode;
        EXPECT_TRUE(guarded.Intact());
    }
}

}  // namespace
}  // namespace orvane::gen::test
