// Random numbers, HSV conversion, layer clearing and the soft brush.
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// Each case reseeds the same generator, so the check also shows that seeding restarts the
// sequence: seed 0 drawn four times over a range of 256 always gives 5, 67, 56, 211.
TEST(GenRandom, KnownSequences) {
    auto g = std::make_unique<Generator>();
    const struct { std::int32_t seed; std::vector<int> values; } cases[] = {
        {0, {5, 67, 56, 211}},
        {1, {70, 184, 200, 226}},
    };
    for (const auto& c : cases) {
        GenSeed(*g, c.seed);
        for (int v : c.values) EXPECT_EQ(GenRandom(*g, 256), v) << "seed " << c.seed;
    }
}

// The seed keeps only its low 16 bits, sign-extended into RandomState. 0x12348000 keeps 0x8000,
// which reads as -32768; 65536 + 7 keeps 7.
TEST(GenRandom, SeedKeepsLow16BitsSigned) {
    auto g = std::make_unique<Generator>();
    GenSeed(*g, 388);
    EXPECT_EQ(g->RandomState, 388u);
    GenSeed(*g, 0x12348000);
    EXPECT_EQ(std::int32_t(g->RandomState), -32768);
    GenSeed(*g, 65536 + 7);
    EXPECT_EQ(g->RandomState, 7u);
}

TEST(GenRandom, RangeEdges) {
    auto g = std::make_unique<Generator>();
    GenSeed(*g, 3);
    const std::uint32_t before = g->RandomState;
    // A range of 1 can only give 0, yet the draw must still step the state so later draws stay in
    // sequence.
    EXPECT_EQ(GenRandom(*g, 1), 0);
    EXPECT_NE(g->RandomState, before);  // still advances

    // Only the low 16 bits of the range count: 70000 acts as 4464, 65536 as 0.
    auto a = std::make_unique<Generator>();
    auto b = std::make_unique<Generator>();
    // Both generators start from the same seed and so share one stream, which leaves the range as
    // the only difference between them.
    GenSeed(*a, 11);
    GenSeed(*b, 11);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GenRandom(*a, 70000), GenRandom(*b, 4464));
    EXPECT_EQ(GenRandom(*a, 65536), 0);  // a zero range never divides by zero

    // A negative range returns the state's high half read as signed.
    GenSeed(*a, 11);
    GenSeed(*b, 11);
    for (int i = 0; i < 100; ++i) {
        const std::int16_t r = GenRandom(*a, -5);
        // b takes one ordinary draw to step its state exactly as a did; its new high half is then
        // what a's negative-range draw must have returned.
        GenRandom(*b, 2);
        EXPECT_EQ(std::uint16_t(r), b->RandomState >> 16);
    }
    // After the odd ranges above, ordinary draws still fall in 0..99.
    for (int i = 0; i < 1000; ++i) {
        const int r = GenRandom(*a, 100);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 100);
    }
}

// Black and grey have no hue, so hue is -1 and saturation is 0. Value is the largest channel on
// the 0..255 scale. For (255, 0, 1) the hue is 360 - 60 * 1/255, about 359.76, just below a full
// turn.
TEST(Hsv, RgbToHsvCases) {
    auto g = std::make_unique<Generator>();
    const struct { int c0, c1, c2; float hue, sat, value; } cases[] = {
        {0, 0, 0, -1.0f, 0.0f, 0.0f},
        {200, 200, 200, -1.0f, 0.0f, 200.0f},
        {255, 0, 0, 0.0f, 1.0f, 255.0f},
        {0, 255, 0, 120.0f, 1.0f, 255.0f},
        {0, 0, 255, 240.0f, 1.0f, 255.0f},
        {255, 0, 1, float(360.0 - 60.0 / 255.0), 1.0f, 255.0f},
    };
    for (const auto& c : cases) {
        g->HsvChannel0 = c.c0;
        g->HsvChannel1 = c.c1;
        g->HsvChannel2 = c.c2;
        RgbToHsv(*g);
        EXPECT_FLOAT_EQ(g->HsvHue, c.hue) << c.c0 << "," << c.c1 << "," << c.c2;
        EXPECT_FLOAT_EQ(g->HsvSaturation, c.sat);
        EXPECT_FLOAT_EQ(g->HsvValue, c.value);
    }
}

TEST(Hsv, HsvToRgbEdges) {
    auto g = std::make_unique<Generator>();
    // With saturation 0 all three channels take the value truncated: 200.7 becomes 200.
    g->HsvSaturation = 0.0f;
    g->HsvValue = 200.7f;
    HsvToRgb(*g);
    EXPECT_EQ(g->HsvChannel0, 200);
    EXPECT_EQ(g->HsvChannel1, 200);
    EXPECT_EQ(g->HsvChannel2, 200);

    g->HsvHue = 0.0f;
    // Saturation 1.5 is clamped to 1.0 and written back to the generator.
    g->HsvSaturation = 1.5f;
    g->HsvValue = 255.0f;
    HsvToRgb(*g);
    EXPECT_EQ(g->HsvSaturation, 1.0f);
    EXPECT_EQ(g->HsvChannel0, 255);
    EXPECT_EQ(g->HsvChannel1, 0);
    EXPECT_EQ(g->HsvChannel2, 0);
    EXPECT_FLOAT_EQ(g->HsvHue, 0.0f);

    // Hue 360 is sector 6: the channels stay as they were; the register keeps the hue in sectors.
    g->HsvChannel0 = 1;
    g->HsvChannel1 = 2;
    g->HsvChannel2 = 3;
    g->HsvHue = 360.0f;
    g->HsvSaturation = 0.5f;
    HsvToRgb(*g);
    EXPECT_EQ(g->HsvChannel0, 1);
    EXPECT_EQ(g->HsvChannel1, 2);
    EXPECT_EQ(g->HsvChannel2, 3);
    EXPECT_FLOAT_EQ(g->HsvHue, 6.0f);
}

// Primaries and secondaries survive RGB to HSV and back with exact bytes.
TEST(Hsv, RoundTripOfPrimaries) {
    auto g = std::make_unique<Generator>();
    const int colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (const auto& c : colours) {
        g->HsvChannel0 = c[0];
        g->HsvChannel1 = c[1];
        g->HsvChannel2 = c[2];
        RgbToHsv(*g);
        HsvToRgb(*g);
        EXPECT_EQ(g->HsvChannel0, c[0]);
        EXPECT_EQ(g->HsvChannel1, c[1]);
        EXPECT_EQ(g->HsvChannel2, c[2]);
    }
}

// Size 3 gives a 6 by 6 mask with its peak at row 3, column 3. The first row and column stay 0,
// and values fall off to 146 at the edge of the centre row.
TEST(Brush, MaskOfRadiusThree) {
    auto g = MakeGenerator();
    g->BrushSize = 3;
    g->BrushHardness = 0.5f;
    BrushMask(*g);
    const int centreRow[6] = {0, 146, 246, 255, 246, 146};
    for (int q = 0; q < 6; ++q) {
        EXPECT_EQ(g->BrushMask[3 * 6 + q], centreRow[q]) << q;
        EXPECT_EQ(g->BrushMask[q], 0);      // first row
        EXPECT_EQ(g->BrushMask[q * 6], 0);  // first column
    }
    // A white brush at the full mask value of 255 comes out as 254. BrushColour still records the
    // 255 that was asked for.
    ColouredBrush(*g, 255, 255, 255);
    const std::uint8_t* centre = &g->ColouredBrush[(3 * 6 + 3) * 4];
    EXPECT_EQ(centre[0], 254);
    EXPECT_EQ(centre[1], 254);
    EXPECT_EQ(centre[2], 254);
    EXPECT_EQ(g->BrushColour[0], 255);
}

// Fill with 9 so that any write by ColouredBrush would show.
TEST(Brush, EmptyAndOutOfDomainBrushesStayInTables) {
    auto g = MakeGenerator();
    g->ColouredBrush.fill(9);
    g->BrushSize = 0;
    g->BrushHardness = 0.5f;
    BrushMask(*g);
    ColouredBrush(*g, 1, 2, 3);
    EXPECT_EQ(g->ColouredBrush[0], 9);  // an empty mask writes nothing

    // These sizes, hardness values and colour channels get no expectations; the calls only have to
    // finish without writing outside the tables.
    const struct { std::int32_t size; float hardness; } extremes[] = {
        {128, 1.0f}, {129, 0.5f}, {100000, 2.0f}, {-4, 0.3f}, {64, -3.0f}, {1, 0.999999f},
    };
    for (const auto& e : extremes) {
        g->BrushSize = e.size;
        g->BrushHardness = e.hardness;
        BrushMask(*g);
        ColouredBrush(*g, 999, -5, 128);
    }
}

// With hardness 1 a size-8 brush (16 wide) is still at 255 three pixels from its centre.
TEST(Brush, HardBrushIsFlatInside) {
    auto g = MakeGenerator();
    g->BrushSize = 8;
    g->BrushHardness = 1.0f;
    BrushMask(*g);
    EXPECT_EQ(g->BrushMask[8 * 16 + 8], 255);
    EXPECT_EQ(g->BrushMask[8 * 16 + 5], 255);
}

// ClearLayer zeroes exactly ByteCount bytes. The buffer's extra bytes, starting at index
// ByteCount, keep their 5.
TEST(Layer, ClearLayerLeavesSlack) {
    auto g = MakeGenerator(16, 16);
    std::uint8_t* layer = g->canvas.LayerBuffer.get();
    std::memset(layer, 5, g->canvas.LayerBuffer.size);
    ClearLayer(*g);
    EXPECT_EQ(layer[0], 0);
    EXPECT_EQ(layer[g->canvas.ByteCount - 1], 0);
    EXPECT_EQ(layer[g->canvas.ByteCount], 5);
}

}  // namespace
}  // namespace orvane::gen::test
