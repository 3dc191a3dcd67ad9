// The whole embedded program, as the saver runs it at every scene change, and the compositor,
// each beside its plain reference version (tests/reference).
#include <vector>

#include "bench/bench_util.h"
#include "generator/program.h"
#include "generator/thread_pool.h"
#include "resources/generator_program.h"

namespace {

using namespace orvane::gen;

// As the saver does: fresh buffers, then the run; through the library or the reference driver.
void RunEmbedded(benchmark::State& state, bool reference) {
    auto g = std::make_unique<Generator>();
    std::vector<std::uint8_t> program(orvane::res::kGeneratorProgram,
                                      orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    std::uint32_t tick = 0;
    for (auto _ : state) {
        AllocateCanvas(*g, 256, 256);
        g->canvas.WrapEdges = 1;
        ProgramPatch patch{tick++, 60};
        if (reference)
            ref::RunGenerator(*g, program.data(), program.size(), &patch);
        else
            RunGenerator(*g, program.data(), program.size(), &patch);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
}
void BM_RunGeneratorEmbedded(benchmark::State& state) { RunEmbedded(state, false); }
void BM_RunGeneratorEmbedded_Reference(benchmark::State& state) { RunEmbedded(state, true); }
BENCHMARK(BM_RunGeneratorEmbedded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunGeneratorEmbedded_Reference)->Unit(benchmark::kMicrosecond);

// One run as orvane-gen and the web playground make it: a fresh generator (its tables built
// anew), the canvas, the patched embedded program. bench/web_bench.sh sets the WebAssembly
// build's time for the same work beside this one.
void BM_RunGeneratorFresh(benchmark::State& state) {
    const auto size = std::int32_t(state.range(0));
    std::uint32_t tick = 0;
    for (auto _ : state) {
        auto g = std::make_unique<Generator>();
        GenSeed(*g, 0);
        AllocateCanvas(*g, size, size);
        g->canvas.WrapEdges = 1;
        std::vector<std::uint8_t> program(orvane::res::kGeneratorProgram,
                                          orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
        ProgramPatch patch{tick++, 60};
        RunGenerator(*g, program.data(), program.size(), &patch);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
}
BENCHMARK(BM_RunGeneratorFresh)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The heaviest program of per-pixel operators the default budget admits at 1024 x 1024: one
// Kaleidoscope record of as many cells as it lets through (bench/work_bench.cpp's slowest such
// record). bench/threads_bench.mjs runs the same program in the browser.
std::vector<std::uint8_t> HeaviestProgram() {
    return BuildProgram({BuildRecord(Op::Kaleidoscope, {90, 30, 1023, 1})});
}

// As BM_RunGeneratorFresh, on a pool of state.range(1) threads made once; range(2) picks the
// program: 0 the patched embedded one, 1 the heaviest admitted one.
void BM_RunGeneratorThreads(benchmark::State& state) {
    const auto size = std::int32_t(state.range(0));
    ThreadPool pool(int(state.range(1)));
    const bool heaviest = state.range(2) == 1;
    const std::vector<std::uint8_t> stored =
        heaviest ? HeaviestProgram()
                 : std::vector<std::uint8_t>(orvane::res::kGeneratorProgram,
                                             orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    if (ValidateProgram(stored.data(), stored.size(), size, size)) state.SkipWithError("over the work budget");
    const ProgramPatch patch{388, 60};
    for (auto _ : state) {
        auto g = std::make_unique<Generator>();
        GenSeed(*g, 0);
        AllocateCanvas(*g, size, size);
        g->canvas.WrapEdges = 1;
        g->Threads = &pool;
        std::vector<std::uint8_t> program = stored;
        RunGenerator(*g, program.data(), program.size(), heaviest ? nullptr : &patch);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
}
BENCHMARK(BM_RunGeneratorThreads)
    ->ArgsProduct({{256, 1024}, {1, 2}, {0}})
    ->Args({1024, 1, 1})
    ->Args({1024, 2, 1})
    ->ArgNames({"size", "threads", "heaviest"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_AllocateCanvas(benchmark::State& state) {
    auto g = std::make_unique<Generator>();
    for (auto _ : state) AllocateCanvas(*g, 256, 256);
}
BENCHMARK(BM_AllocateCanvas)->Unit(benchmark::kMicrosecond);

// Size, mode: strength 200, offsets (17, -9), the store onto the image.
void Composite(benchmark::State& state, bool reference) {
    auto g = bench::MakeBenchGenerator(std::int32_t(state.range(0)));
    g->BlendAmount = 200;
    g->OffsetX = 17;
    g->OffsetY = -9;
    g->BlendMode = std::uint32_t(state.range(1));
    const bench::CanvasSnapshot start(*g);
    for (auto _ : state) {
        state.PauseTiming();
        start.Restore(*g);
        state.ResumeTiming();
        if (reference)
            ref::CompositeLayer(*g, CompositeSource::Store);
        else
            CompositeLayer(*g, CompositeSource::Store);
    }
}
void BM_CompositeLayer(benchmark::State& state) { Composite(state, false); }
void BM_CompositeLayer_Reference(benchmark::State& state) { Composite(state, true); }
BENCHMARK(BM_CompositeLayer)->ArgsProduct({{256, 1024}, {0, 2, 9, 10, 11}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeLayer_Reference)->ArgsProduct({{256, 1024}, {0, 2, 9, 10, 11}})->Unit(benchmark::kMicrosecond);

}  // namespace
