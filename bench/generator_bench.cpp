// The whole embedded program, as the saver runs it at every scene change, and the compositor,
// each beside its plain reference version (tests/reference).
#include <vector>

#include "bench/bench_util.h"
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
