// The same bytes for every thread count: every example program and the embedded program, run with
// pools of 2, 3 and 8 threads that split every loop (however small), against the run on one
// thread: the three buffers and the registers. Odd sizes give bands of unequal rows; 1024 x 1024
// runs in the release build's check (tests/threads_agree.sh) and in the browser's.
#include <memory>
#include <vector>

#include "generator/program.h"
#include "generator/thread_pool.h"
#include "resources/generator_program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{16, 16}, {67, 45}, {256, 256}};

// Runs the program on a fresh generator (seeded with 0, as orvane-gen does) with the pool.
std::unique_ptr<Generator> RunOn(const std::vector<std::uint8_t>& program, const ProgramPatch* patch, Size size,
                               int wrap, ThreadPool* pool) {
    auto g = MakeGenerator(size.w, size.h, wrap);
    GenSeed(*g, 0);
    g->Threads = pool;
    std::vector<std::uint8_t> copy = program;
    RunGenerator(*g, copy.data(), copy.size(), patch);
    return g;
}

// One record on a fresh generator whose three buffers hold a busy pattern, with the pool.
std::unique_ptr<Generator> RecordOn(Op op, const std::vector<std::int32_t>& words, Size size, int wrap, ThreadPool* pool) {
    auto g = MakeGenerator(size.w, size.h, wrap);
    std::uint32_t seed = 11;
    for (PixelBuffer* b : {&g->canvas.ImageBuffer, &g->canvas.LayerBuffer, &g->canvas.StoreBuffer}) FillPattern(*g, b->get(), seed++);
    GenSeed(*g, 0);
    g->Threads = pool;
    RunRecord(*g, BuildRecord(op, words));
    return g;
}

class Threads : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int n : {2, 3, 8}) {
            pools_.push_back(std::make_unique<ThreadPool>(n));
            pools_.back()->SetMinSplitPixels(0);
        }
    }
    static void TearDownTestSuite() { pools_.clear(); }

    // Every size, both edge rules, every pool against one thread.
    static void CheckProgram(const std::vector<std::uint8_t>& program, const ProgramPatch* patch) {
        for (Size size : kSizes)
            for (int wrap : {1, 0}) {
                const auto one = RunOn(program, patch, size, wrap, nullptr);
                for (const auto& pool : pools_) {
                    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " wrap " << wrap << ", "
                                                    << pool->Threads() << " threads");
                    ExpectSameState(*RunOn(program, patch, size, wrap, pool.get()), *one);
                }
            }
    }

    // The same for one record on busy buffers.
    static void CheckRecord(Op op, const std::vector<std::int32_t>& words) {
        for (Size size : kSizes)
            for (int wrap : {1, 0}) {
                const auto one = RecordOn(op, words, size, wrap, nullptr);
                for (const auto& pool : pools_) {
                    SCOPED_TRACE(testing::Message() << op << " " << testing::PrintToString(words) << " on " << size.w << "x"
                                                    << size.h << " wrap " << wrap << ", " << pool->Threads() << " threads");
                    ExpectSameState(*RecordOn(op, words, size, wrap, pool.get()), *one);
                }
            }
    }

    static std::vector<std::unique_ptr<ThreadPool>> pools_;
};
std::vector<std::unique_ptr<ThreadPool>> Threads::pools_;

TEST_F(Threads, EveryExampleGivesTheSameBytes) {
    const std::vector<ExampleProgram> examples = ExamplePrograms();
    ASSERT_GE(examples.size(), 48u);
    for (const ExampleProgram& e : examples) {
        SCOPED_TRACE(e.name);
        CheckProgram(e.bytes, nullptr);
    }
}

TEST_F(Threads, TheEmbeddedProgramGivesTheSameBytes) {
    const std::vector<std::uint8_t> program(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
    for (const ProgramPatch patch : {ProgramPatch{388, 60}, ProgramPatch{77, 1}, ProgramPatch{4294967295u, 128}}) {
        SCOPED_TRACE(testing::Message() << "tick " << patch.tick << " fullness " << patch.fullness);
        CheckProgram(program, &patch);
    }
}

TEST_F(Threads, EachWayOfSplittingGivesTheSameBytes) {
    // Beyond the examples: many rows of tiles and a few, square and oblong tiles, kaleidoscope
    // cells of every size, the clamped sampler, the hue modes' registers, far composite offsets.
    const struct {
        Op op;
        std::vector<std::int32_t> words;
    } cases[] = {
        {Op::TwirlTiles, {174, 16, 12, 50, 0}},  {Op::TwirlTiles, {90, 3, 2, 7, 1}},
        {Op::BulgeTiles, {150, 9, 10, 21, 0}},   {Op::BulgeTiles, {-200, 1, 1, 3, 1}},
        {Op::Kaleidoscope, {90, 30, 7, 0}},      {Op::Kaleidoscope, {17, 5, 300, 1}},
        {Op::SineWarp, {32, 24, 3, 3, 165, 96, 0}}, {Op::LumaWarp, {12, 10, 0, 0, 0}},
        {Op::HsvScale, {120, 150, 110}},         {Op::ShiftChannels, {-6, 0, 0, 0, 6, -4}},
        {Op::BlendStore, {200, 17, -9, 10}},     {Op::BlendIntoStore, {255, -300, 3, 11}},
    };
    for (const auto& k : cases) CheckRecord(k.op, k.words);
}

}  // namespace
}  // namespace orvane::gen::test
