// Golden images of the embedded program: the saver's texture for fixed ticks and Fullness values.
// A change to any operator of the embedded program shows here first.
#include <vector>

#include "resources/generator_program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// Builds a 256 x 256 wrapping canvas with seed 0 and runs the embedded program once, with the
// patch carrying the tick and Fullness into the run; AllocateCanvas is expected to return false
// here.
std::unique_ptr<Generator> RunEmbedded(std::uint32_t tick, std::int32_t fullness) {
    // Each run gets its own writable copy of the embedded bytes, so nothing one run does to them
    // reaches the next case.
    std::vector<std::uint8_t> program(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
    auto g = std::make_unique<Generator>();
    GenSeed(*g, 0);
    EXPECT_FALSE(AllocateCanvas(*g, 256, 256));
    g->canvas.WrapEdges = 1;
    ProgramPatch patch{tick, fullness};
    RunGenerator(*g, program.data(), program.size(), &patch);
    return g;
}

TEST(EmbeddedProgram, GoldenImages) {
    // Each hash is the Hash of the image buffer after one run, over every pairing of four ticks
    // with Fullness 1, 60 and 128.
    const struct { std::uint32_t tick; std::int32_t fullness; std::uint64_t hash; } cases[] = {
        {0u, 1, 0xe950ba47eaf2cf61ull},       {0u, 60, 0x8227aeed82db8fbeull},
        {0u, 128, 0x4f12f31b6ca22beeull},     {388u, 1, 0x6abc74d679b93b41ull},
        {388u, 60, 0x1d867002ebec00c9ull},    {388u, 128, 0x91cd9fd2555fe013ull},
        {65535u, 1, 0xb6fb3d0efa2bd627ull},   {65535u, 60, 0xec8e42abb1043dd1ull},
        {65535u, 128, 0xa2c843801c192ae6ull}, {1234567u, 1, 0x2f2954b997c2542eull},
        {1234567u, 60, 0x1aa0269aa3771ec8ull}, {1234567u, 128, 0xfc9dda34a8da6e0eull},
    };
    for (const auto& c : cases) {
        auto g = RunEmbedded(c.tick, c.fullness);
        EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), c.hash) << "tick " << c.tick << " fullness " << c.fullness;
    }
}

TEST(EmbeddedProgram, OnlyTheLow16BitsOfTheTickCount) {
    auto a = RunEmbedded(388, 60);
    // 388 + 65536 * 7 = 459140 shares its low 16 bits with 388, so the image must match; 389
    // differs only in the lowest bit and must not.
    auto b = RunEmbedded(388 + 65536 * 7, 60);
    auto c = RunEmbedded(389, 60);
    EXPECT_EQ(Hash(*a, a->canvas.ImageBuffer.get()), Hash(*b, b->canvas.ImageBuffer.get()));
    EXPECT_NE(Hash(*a, a->canvas.ImageBuffer.get()), Hash(*c, c->canvas.ImageBuffer.get()));
}

TEST(EmbeddedProgram, ImageIsNotBlankAndAlphaIs64) {
    auto g = RunEmbedded(1000, 60);
    const std::uint8_t* img = g->canvas.ImageBuffer.get();
    int lit = 0;
    // Steps one 4-byte pixel at a time: byte 3 must be 64, and the pixel counts as lit when any of
    // bytes 0 to 2 is above 0.
    for (std::int32_t i = 0; i < g->canvas.ByteCount; i += 4) {
        ASSERT_EQ(img[i + 3], 64);
        lit += img[i] + img[i + 1] + img[i + 2] > 0;
    }
    // More than a quarter of the 65536 pixels of the 256 x 256 canvas must be lit.
    EXPECT_GT(lit, 65536 / 4);
}

}  // namespace
}  // namespace orvane::gen::test
