// Canvas allocation and the shared lookup tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// The default generator's canvas is 256 by 256: Stride is 256 * 4 = 1024, ByteCount is 256 * 1024
// = 262144, and the last row starts at 255 * 1024 = 261120. Each buffer holds (256 + 4) * (256 +
// 4) * 4 = 270400 bytes, which is more than ByteCount, so the zero check reads only the first
// ByteCount bytes.
TEST(Canvas, AllocatesZeroedBuffersAndDimensions) {
    auto g = MakeGenerator();
    const Canvas& c = g->canvas;
    EXPECT_EQ(c.Stride, 1024);
    EXPECT_EQ(c.ByteCount, 262144);
    EXPECT_EQ(c.RowOffsets[255], 261120);
    EXPECT_EQ(c.ImageBuffer.size, 270400u);
    for (const PixelBuffer* b : {&c.ImageBuffer, &c.LayerBuffer, &c.StoreBuffer})
        for (std::int32_t i = 0; i < c.ByteCount; ++i) ASSERT_EQ(b->get()[i], 0) << i;
}

// AllocateCanvas returns false on success. A second allocation on a dirtied generator must give
// the same spot image, the same shared overlay table and an image buffer that hashes like a fresh
// generator's, which is all zero.
TEST(Canvas, ReallocationGivesIdenticalTablesAndFreshBuffers) {
    auto g = MakeGenerator();
    EnsureSpotImage(*g);
    // A heap copy of the spot image, 256 * 256 * 4 bytes, taken before the reallocation so the
    // rebuilt image can be compared with it.
    auto spot = std::make_unique<std::array<std::uint8_t, 256 * 256 * 4>>(g->SpotImage);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    ASSERT_FALSE(AllocateCanvas(*g, 256, 256));
    EnsureSpotImage(*g);
    EXPECT_EQ(g->SpotImage, *spot);
    EXPECT_EQ(&g->OverlayTable, &MakeGenerator()->OverlayTable);  // one table for every generator
    EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), Hash(*MakeGenerator(), MakeGenerator()->canvas.ImageBuffer.get()));
}

TEST(Canvas, RejectsImpossibleSizes) {
    Generator* g = new Generator;
    // A true return means the size was refused. Here a zero width and a negative height are
    // refused.
    EXPECT_TRUE(AllocateCanvas(*g, 0, 256));
    EXPECT_TRUE(AllocateCanvas(*g, 256, -1));
    // This size is refused even though its byte count fits 32 bits: 40000 * 16 * 4 = 2,560,000.
    EXPECT_TRUE(AllocateCanvas(*g, 40000, 16));
    EXPECT_TRUE(AllocateCanvas(*g, 30000, 30000));  // ByteCount would not fit 32 bits
    delete g;
}

TEST(Canvas, LumaTables) {
    auto g = MakeGenerator();
    // int(255 * 0.122) = 31, int(255 * 0.632) = 161 and int(255 * 0.246) = 62, so a white pixel's
    // luma is 254, not 255.
    EXPECT_EQ(g->LumaBlue[255], 31);
    EXPECT_EQ(g->LumaGreen[255], 161);
    EXPECT_EQ(g->LumaRed[255], 62);
    EXPECT_EQ(g->LumaBlue[255] + g->LumaGreen[255] + g->LumaRed[255], 254);
}

TEST(Canvas, OverlayAndScaleTables) {
    auto g = MakeGenerator();
    // The table is indexed as a * 256 + b. A row of 128 gives b back, and a row of 255 gives 255.
    auto overlay = [&](int a, int b) { return int(g->OverlayTable[a * 256 + b]); };
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(overlay(128, b), b);
        EXPECT_EQ(overlay(255, b), 255);
        EXPECT_EQ(g->ScaleTable[b], b);
        EXPECT_EQ(g->ScaleTable[255 * 256 + b], 0);
    }
    // For a above 128 and b = 255 the formula gives a + (255 - a) * (1/127) * 127. That is just
    // under 255, so it truncates to 254.
    for (int a = 129; a <= 254; ++a) EXPECT_EQ(overlay(a, 255), 254) << a;
    // 129 + 126 * (1/127) * (-128) = 2.008, which truncates to 2. Likewise 200 - 55 * 128 / 127 =
    // 144.57, which gives 144.
    EXPECT_EQ(overlay(129, 0), 2);
    EXPECT_EQ(overlay(200, 0), 144);
    EXPECT_EQ(overlay(200, 128), 200);
    // ScaleTable[a * 256 + b] is b * (255 - a) / 255 in integers: 255 * 127 / 255 = 127.
    EXPECT_EQ(g->ScaleTable[128 * 256 + 255], 127);
}

// The compiler's tables against the formulas evaluated at run time (the volatile factor keeps the
// compiler from folding these too).
TEST(Canvas, CompiledTablesMatchTheFormulasAtRunTime) {
    auto g = MakeGenerator(16, 16);
    volatile double one = 1.0;
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(g->LumaBlue[i], int(i * (0.122 * one))) << i;
        ASSERT_EQ(g->LumaGreen[i], int(i * (0.632 * one))) << i;
        ASSERT_EQ(g->LumaRed[i], int(i * (0.246 * one))) << i;
    }
    // k is worked out as a float division and then widened, so its rounding matches a float
    // constant near 1/127.
    const double k = double(float(one) / 127.0f);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const double v = a <= 128 ? a * (one / 128.0) * b : a + ((255 - a) * k) * (b - 128);
            ASSERT_EQ(g->OverlayTable[std::size_t(a * 256 + b)], int(v)) << a << "," << b;
            ASSERT_EQ(g->ScaleTable[std::size_t(a * 256 + b)], b * (255 - a) / (255 * int(one))) << a << "," << b;
        }
}

// Built on first use, pixels sharing a distance share one evaluation: every pixel as the formula.
TEST(Canvas, SpotImageIsBuiltOnFirstUseByTheFormula) {
    auto g = MakeGenerator(16, 16);
    EXPECT_FALSE(g->SpotImageBuilt);
    EnsureSpotImage(*g);
    EXPECT_TRUE(g->SpotImageBuilt);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = x - 128, dy = 128 - y;
            // d is twice the distance from the centre pixel (128, 128). s is capped at 1, so the
            // centre gives 0.075 + 0.925 = 1, which is 255.
            const double d = 2.0 * math::Sqrt(dx * dx + dy * dy);
            const double s = std::min(1.0, 0.075 * math::Exp(-0.002 * d * d) + 0.925 * math::Exp(-0.02 * d));
            // Spot image rows are 1024 bytes, 256 pixels of 4 bytes, whatever the canvas size,
            // here 16 by 16.
            ASSERT_EQ(g->SpotImage[std::size_t(y * 1024 + x * 4)], int(s * 255.0)) << x << "," << y;
        }
}

TEST(Canvas, SpotImage) {
    auto g = MakeGenerator();
    EnsureSpotImage(*g);
    auto spot = [&](int x, int y) { return &g->SpotImage[std::size_t(y) * 1024 + std::size_t(x) * 4]; };
    // At (129, 128), d = 2 and s = 0.075 * e^-0.008 + 0.925 * e^-0.04 = 0.963, which gives 245. At
    // (128, 64), d = 128 and only the second term is left: 0.925 * e^-2.56 * 255 = 18.
    const struct { int x, y, v; } cases[] = {
        {128, 128, 255}, {129, 128, 245}, {130, 128, 236}, {128, 64, 18}, {0, 128, 1},
        {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    };
    for (const auto& c : cases) {
        const std::uint8_t* p = spot(c.x, c.y);
        EXPECT_EQ(p[0], c.v) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.v);
        EXPECT_EQ(p[2], c.v);
        EXPECT_EQ(p[3], 0);
    }
}

TEST(Canvas, TwoGeneratorsAreIndependent) {
    auto a = MakeGenerator(16, 16);
    auto b = MakeGenerator(32, 20);
    EXPECT_EQ(a->canvas.ByteCount, 16 * 16 * 4);
    EXPECT_EQ(b->canvas.ByteCount, 32 * 20 * 4);
    GenSeed(*a, 5);
    GenSeed(*b, 9);
    // Seeding b with 9 leaves a's state at its own seed of 5.
    EXPECT_EQ(a->RandomState, 5u);
}

// A source's allocator serves all three buffers, each goes back to its release, and a source that
// runs out fails the allocation as the heap would.
TEST(Canvas, BuffersComeFromAndGoBackToTheGivenSource) {
    struct Pool {
        std::vector<std::vector<std::uint8_t>> blocks;
        int allocated = 0, released = 0, room = 3;
    } pool;
    BufferSource source;
    source.context = &pool;
    // Each call uses up one unit of room and returns null once room is spent. An outer vector that
    // grows moves the inner vectors, but their heap data stays where it is, so earlier pointers
    // stay valid.
    source.allocate = [](void* p, std::size_t bytes) -> std::uint8_t* {
        auto* pool = static_cast<Pool*>(p);
        if (pool->room-- <= 0) return nullptr;
        ++pool->allocated;
        // Filled with junk: the canvas must come out zeroed anyway.
        return pool->blocks.emplace_back(bytes, std::uint8_t(0xA5)).data();
    };
    source.release = [](void* p, std::uint8_t*) { ++static_cast<Pool*>(p)->released; };

    auto g = MakeGenerator();
    ASSERT_FALSE(AllocateCanvas(*g, 20, 10, source));
    EXPECT_EQ(pool.allocated, 3);
    for (const PixelBuffer* b : {&g->canvas.ImageBuffer, &g->canvas.LayerBuffer, &g->canvas.StoreBuffer}) {
        // A 20 by 10 canvas gets buffers of (20 + 4) * (10 + 4) * 4 = 1344 bytes. Every byte,
        // padding included, must be zero despite the 0xA5 fill.
        ASSERT_EQ(b->size, std::size_t(24 * 14 * 4));
        EXPECT_TRUE(std::all_of(b->get(), b->get() + b->size, [](std::uint8_t v) { return v == 0; }));
    }
    FreeCanvas(*g);
    EXPECT_EQ(pool.released, 3);

    pool.room = 2;  // the third buffer finds no room
    EXPECT_TRUE(AllocateCanvas(*g, 20, 10, source));
    FreeCanvas(*g);
    // Five blocks were handed out in total, and every one of them must have been released by the
    // time FreeCanvas returns.
    EXPECT_EQ(pool.allocated, pool.released);
}

}  // namespace
}  // namespace orvane::gen::test
