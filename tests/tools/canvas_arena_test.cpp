// The tools' canvas arena: a canvas from it is a canvas like any other, and the arena serves
// every size a tool accepts (falling back to the heap when it has no room).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "generator/generator.h"
#include "generator/program.h"
#include "resources/generator_program.h"
#include "tools/canvas_arena.h"

namespace {

using orvane::gen::Generator;

// The embedded program's image on a canvas from the given source.
std::vector<std::uint8_t> Render(int w, int h, const orvane::gen::BufferSource& source) {
    auto g = std::make_unique<Generator>();
    orvane::gen::GenSeed(*g, 0);
    EXPECT_FALSE(orvane::gen::AllocateCanvas(*g, w, h, source));
    g->canvas.WrapEdges = 1;
    std::vector<std::uint8_t> program(orvane::res::kGeneratorProgram,
                                      orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    const orvane::gen::ProgramPatch patch{388, 60};
    orvane::gen::RunGenerator(*g, program.data(), program.size(), &patch);
    std::vector<std::uint8_t> image(g->canvas.ImageBuffer.get(), g->canvas.ImageBuffer.get() + g->canvas.ByteCount);
    orvane::gen::FreeCanvas(*g);
    return image;
}

TEST(CanvasArena, GivesTheHeapsImageAtEverySize) {
    for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}, std::pair{256, 256}, std::pair{1024, 1024}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        orvane::tools::CanvasArena arena(w, h);
        EXPECT_EQ(Render(w, h, arena.Source()), Render(w, h, {}));
    }
}

TEST(CanvasArena, ServesMoreThanItsCanvasFromTheHeap) {
    orvane::tools::CanvasArena arena(16, 16);
    const orvane::gen::BufferSource s = arena.Source();
    std::vector<std::uint8_t*> blocks;
    // Three canvases' worth of buffers from an arena sized for one: the later ones are heap blocks,
    // each usable and given back.
    for (int i = 0; i < 9; ++i) {
        std::uint8_t* p = s.allocate(s.context, 20 * 20 * 4);
        ASSERT_NE(p, nullptr);
        std::memset(p, i, 20 * 20 * 4);
        blocks.push_back(p);
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(blocks[std::size_t(i)][20 * 20 * 4 - 1], i);
    for (std::uint8_t* p : blocks) s.release(s.context, p);
}

}  // namespace
