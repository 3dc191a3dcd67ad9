// Colour adjustments: LumaTint, InvertImage, LumaBand, Contrast and HsvScale.
#include <climits>
#include <vector>

#include "generator/ops/filter.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Copies only ByteCount bytes, the visible pixels, and leaves out any padding past them.
std::vector<std::uint8_t> Bytes(const Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// Byte 0 is weighed as blue, byte 1 as green and byte 2 as red. For white this gives 31 + 161 + 62
// = 254.
int Luma(const Generator& g, const std::uint8_t* p) { return g.LumaBlue[p[0]] + g.LumaGreen[p[1]] + g.LumaRed[p[2]]; }

TEST(LumaTint, FactorsScaleTheLumaPerChannel) {
    struct Case { std::int32_t red, green, blue; };
    // A factor of 256 leaves the luma unscaled. The extreme factors check that the expected
    // product, worked out in long long, still matches the op.
    const Case cases[] = {{256, 256, 256}, {512, 0, 0}, {-256, 100, 3000}, {INT_MAX, INT_MIN, 1}};
    for (const Case& c : cases) {
        auto g = MakeGenerator(37, 20, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 13);
        // A white pixel at (0, 0) with alpha 7 gives the known luma of 254 for the check after the
        // loop.
        SetPx(ImagePx(*g, 0, 0), 255, 255, 255, 7);
        const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::LumaTint, {c.red, c.green, c.blue});
        for (std::size_t i = 0; i < before.size(); i += 4) {
            const long long L = Luma(*g, &before[i]);
            // The words are given as red, green, blue, but they are applied to bytes 2, 1 and 0.
            // Each byte becomes min(255, L * factor / 256), and alpha is kept.
            const std::int32_t factors[3] = {c.blue, c.green, c.red};
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(g->canvas.ImageBuffer.get()[i + std::size_t(ch)], std::uint8_t(std::min(255LL, L * factors[ch] / 256)));
            ASSERT_EQ(g->canvas.ImageBuffer.get()[i + 3], before[i + 3]);
        }
        // White has luma 254; a negative product keeps its low eight bits.
        const int white = c.red == 256 ? 254 : c.red == 512 ? 255 : c.red == -256 ? std::uint8_t(-254) : -1;
        if (white >= 0) {
            EXPECT_EQ(ImagePx(*g, 0, 0)[2], white);
        }
    }
}

TEST(InvertImage, InvertsEveryByteAndTwiceRestores) {
    auto g = MakeGenerator(37, 20, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 14);
    // After inverting, the pixel (0, 1, 254, 255) must read (255, 254, 1, 0), so alpha is flipped
    // as well.
    SetPx(ImagePx(*g, 3, 3), 0, 1, 254, 255);
    const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::InvertImage, {});
    EXPECT_EQ(ImagePx(*g, 3, 3)[0], 255);
    EXPECT_EQ(ImagePx(*g, 3, 3)[2], 1);
    EXPECT_EQ(ImagePx(*g, 3, 3)[3], 0);
    RunOp(*g, Op::InvertImage, {});
    EXPECT_EQ(Bytes(*g, g->canvas.ImageBuffer.get()), before);
}

TEST(LumaBand, PlainChannelSumAgainstTheBand) {
    struct Case { std::int32_t low, high; int want; };
    // The pixel (255, 0, 0) has channel sum 255 (mean 85) but luma 31.
    const Case cases[] = {{0, 255, 255}, {85, 85, 255}, {86, 255, 0}, {31, 31, 0}, {200, 100, 0},
                          {INT_MIN, INT_MAX, 255}, {INT_MAX, INT_MIN, 0}};
    for (const Case& c : cases) {
        auto g = MakeGenerator(16, 16, 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) SetPx(ImagePx(*g, x, y), 255, 0, 0, x);
        RunOp(*g, Op::LumaBand, {c.low, c.high, 0});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(ImagePx(*g, x, y)[ch], c.want) << c.low << ".." << c.high;
                // Alpha was set to x and must stay untouched whichever way the pixel went.
                ASSERT_EQ(ImagePx(*g, x, y)[3], x);
            }
    }
}

TEST(LumaBand, SoftensTheBandAfterwards) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 15);
        auto h = MakeGenerator(37, 20, wrap);
        // h starts from a copy of g's image, so the two paths see the same input.
        std::copy_n(g->canvas.ImageBuffer.get(), g->canvas.ByteCount, h->canvas.ImageBuffer.get());
        RunOp(*g, Op::LumaBand, {60, 190, 2});
        RunOp(*h, Op::LumaBand, {60, 190, 0});
        // A third word of n gives the same result as banding with 0 and then softening the image n
        // times.
        SoftenBuffer(*h, h->canvas.ImageBuffer.get(), 2);
        EXPECT_EQ(Bytes(*g, g->canvas.ImageBuffer.get()), Bytes(*h, h->canvas.ImageBuffer.get()));
        RunOp(*g, Op::LumaBand, {60, 190, -5});  // a negative count softens nothing
        RunOp(*h, Op::LumaBand, {60, 190, 0});
        EXPECT_EQ(Bytes(*g, g->canvas.ImageBuffer.get()), Bytes(*h, h->canvas.ImageBuffer.get()));
    }
}

// Every byte value 0..255, alpha included, through the ramp.
std::vector<int> ContrastRamp(std::int32_t percent) {
    auto g = MakeGenerator(16, 16, 1);
    // A 16 by 16 canvas has 1024 bytes, so each value from 0 to 255 appears four times, in every
    // channel position including alpha. Later copies must map exactly as the first 256 do, which
    // shows the mapping depends only on the byte value.
    for (int i = 0; i < g->canvas.ByteCount; ++i) g->canvas.ImageBuffer.get()[i] = std::uint8_t(i);
    RunOp(*g, Op::Contrast, {percent});
    std::vector<int> ramp(256);
    for (int i = 0; i < g->canvas.ByteCount; ++i) {
        if (i >= 256) EXPECT_EQ(g->canvas.ImageBuffer.get()[i], ramp[std::size_t(i % 256)]);
        else ramp[std::size_t(i)] = g->canvas.ImageBuffer.get()[i];
    }
    return ramp;
}

TEST(Contrast, RampsAroundTheMiddle) {
    const auto same = ContrastRamp(100);
    const auto flat = ContrastRamp(0);
    const auto steep = ContrastRamp(200);
    const auto mirror = ContrastRamp(-100);
    const auto half = ContrastRamp(50);
    const auto third = ContrastRamp(33);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(same[std::size_t(i)], i);
        EXPECT_EQ(flat[std::size_t(i)], 128);
        EXPECT_EQ(steep[std::size_t(i)], i <= 64 ? 0 : i >= 192 ? 255 : 2 * i - 128) << i;
        EXPECT_EQ(mirror[std::size_t(i)], std::min(255, 256 - i)) << i;
        // 50 percent gives the factor 128, so (i - 128) * 128 >> 8 is added to 128. For i = 127
        // that is -1 + 128 = 127. For 33 percent the factor is 84, which is 33 * 256 / 100 = 84.48
        // truncated.
        EXPECT_EQ(half[std::size_t(i)], ((i - 128) * 128 >> 8) + 128) << i;  // floor: 127 maps to 127
        EXPECT_EQ(third[std::size_t(i)], ((i - 128) * 84 >> 8) + 128) << i;
    }
    // At 200 percent the mapping is 2i - 128: 2 * 191 - 128 = 254, just under the clamp. At -100
    // percent, i = 0 gives 256, which is clamped to 255, and 255 maps to 1.
    EXPECT_EQ(steep[191], 254);
    EXPECT_EQ(mirror[255], 1);
    // Percentages of any size saturate: everything below 128 goes to 0, above to 255.
    for (std::int32_t extreme : {INT_MAX, INT_MIN}) {
        const auto r = ContrastRamp(extreme);
        for (int i = 0; i < 256; ++i) {
            const int up = i < 128 ? 0 : i > 128 ? 255 : 128;
            EXPECT_EQ(r[std::size_t(i)], extreme > 0 ? up : (i == 128 ? 128 : 255 - up)) << i;
        }
    }
}

TEST(HsvScale, NoSaturationGivesTheLargestChannel) {
    auto g = MakeGenerator(37, 20, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 16);
    const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
    // The reference in the hue test multiplies hue by word / 180 and saturation and value by word
    // / 100, so 180 and 100 leave those parts unchanged. With zero saturation each channel must
    // become the largest channel.
    RunOp(*g, Op::HsvScale, {180, 0, 100});
    for (std::size_t i = 0; i < before.size(); i += 4) {
        const int mx = std::max({before[i], before[i + 1], before[i + 2]});
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(g->canvas.ImageBuffer.get()[i + std::size_t(ch)], mx) << i;
        ASSERT_EQ(g->canvas.ImageBuffer.get()[i + 3], before[i + 3]);
    }
}

TEST(HsvScale, DoubleValueSaturates) {
    auto g = MakeGenerator(16, 16, 1);
    SetPx(ImagePx(*g, 0, 0), 100, 25, 25, 5);
    SetPx(ImagePx(*g, 1, 0), 200, 50, 50);
    SetPx(ImagePx(*g, 2, 0), 90, 90, 90);
    // Value 200 doubles each channel here: (100, 25, 25) becomes (200, 50, 50), while 200 * 2
    // clamps to 255 and 50 becomes 100. Grey 90 becomes 180.
    RunOp(*g, Op::HsvScale, {180, 100, 200});
    const int want[3][3] = {{200, 50, 50}, {255, 100, 100}, {180, 180, 180}};
    for (int x = 0; x < 3; ++x)
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(ImagePx(*g, x, 0)[ch], want[x][ch]) << x << " c" << ch;
    EXPECT_EQ(ImagePx(*g, 0, 0)[3], 5);
}

TEST(HsvScale, DoubledHueKeepsPixelsFromHalfwayOn) {
    auto g = MakeGenerator(37, 20, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 17);
    SetPx(ImagePx(*g, 0, 0), 255, 0, 0);     // hue 0
    SetPx(ImagePx(*g, 1, 0), 255, 255, 0);   // hue 60 becomes 120
    SetPx(ImagePx(*g, 2, 0), 0, 255, 255);   // hue 180 stays
    SetPx(ImagePx(*g, 3, 0), 77, 77, 77);    // grey stays
    const auto before = Bytes(*g, g->canvas.ImageBuffer.get());
    // A hue word of 360 doubles the hue. Pixels whose hue is 180 or more, or negative, must come
    // out byte for byte the same.
    RunOp(*g, Op::HsvScale, {360, 100, 100});
    const std::uint8_t* out = g->canvas.ImageBuffer.get();
    int kept = 0, turned = 0;
    for (std::size_t i = 0; i < before.size(); i += 4) {
        // h is g itself. Its HSV registers are reused to work out the reference after the op has
        // already run.
        Generator& h = *g;
        h.HsvChannel0 = before[i]; h.HsvChannel1 = before[i + 1]; h.HsvChannel2 = before[i + 2];
        RgbToHsv(h);
        const float hue = h.HsvHue;
        if (hue >= 180.0f || hue < 0.0f) {
            for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(out[i + std::size_t(ch)], before[i + std::size_t(ch)]) << i;
            ++kept;
        } else {
            // These repeat the op's float arithmetic: 360 * hue * (float near 1/180), and 100 * S
            // or V * (float near 1/100). The rounding therefore matches exactly.
            h.HsvHue = float(360.0 * double(hue) * double(0.0055555557f));
            h.HsvSaturation = float(100.0 * double(h.HsvSaturation) * double(0.0099999998f));
            h.HsvValue = float(100.0 * double(h.HsvValue) * double(0.0099999998f));
            HsvToRgb(h);
            ASSERT_EQ(out[i], h.HsvChannel0);
            ASSERT_EQ(out[i + 1], h.HsvChannel1);
            ASSERT_EQ(out[i + 2], h.HsvChannel2);
            ++turned;
        }
    }
    // 37 * 20 = 740 pixels, and both branches must be taken more than 100 times.
    EXPECT_GT(kept, 100);
    EXPECT_GT(turned, 100);
    EXPECT_EQ(ImagePx(*g, 0, 0)[0], 255);
    // Yellow at hue 60 doubles to 120, which is pure second channel (0, 255, 0). Red at hue 0
    // stays put.
    EXPECT_EQ(ImagePx(*g, 1, 0)[0], 0);  // 120 degrees: all in the second channel
    EXPECT_EQ(ImagePx(*g, 1, 0)[1], 255);
    EXPECT_EQ(ImagePx(*g, 1, 0)[2], 0);
    EXPECT_EQ(ImagePx(*g, 2, 0)[1], 255);
    EXPECT_EQ(ImagePx(*g, 2, 0)[2], 255);
}

}  // namespace
}  // namespace orvane::gen::test
