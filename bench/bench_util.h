// Shared set-up for the operator benchmarks: a canvas of the benchmark's size (state.range(0))
// filled with a busy pattern, and one record run per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "generator/generator.h"
#include "generator/program_builder.h"
#include "tests/reference/reference.h"

namespace orvane::gen::bench {

inline std::unique_ptr<Generator> MakeBenchGenerator(std::int32_t size) {
    auto g = std::make_unique<Generator>();
    AllocateCanvas(*g, size, size);
    g->canvas.WrapEdges = 1;
    std::uint32_t s = 7;
    for (std::uint8_t* buf : {g->canvas.ImageBuffer.get(), g->canvas.StoreBuffer.get()})
        for (std::int32_t i = 0; i < g->canvas.ByteCount; ++i) {
            s = s * 1103515245u + 12345u;
            buf[i] = std::uint8_t(s >> 16);
        }
    return g;
}

// The three buffers of a generator as they were, put back before every timed run so that each
// iteration works on the same image (many operators would otherwise drift towards flat images).
class CanvasSnapshot {
public:
    explicit CanvasSnapshot(const Generator& g) {
        for (const PixelBuffer* b : Buffers(g)) saved_.emplace_back(b->get(), b->get() + g.canvas.ByteCount);
    }
    void Restore(Generator& g) const {
        std::size_t i = 0;
        for (const PixelBuffer* b : Buffers(g)) std::copy(saved_[i].begin(), saved_[i].end(), b->get()), ++i;
    }

private:
    static std::vector<const PixelBuffer*> Buffers(const Generator& g) {
        return {&g.canvas.ImageBuffer, &g.canvas.LayerBuffer, &g.canvas.StoreBuffer};
    }
    std::vector<std::vector<std::uint8_t>> saved_;
};

// Runs the record once per iteration on a canvas of state.range(0) squared, through the library
// or, with `reference`, through the plain reference version (tests/reference). Every iteration
// starts from the same buffers.
inline void RunRecordBenchmark(benchmark::State& state, Op opcode, const std::vector<std::int32_t>& params,
                               bool reference = false) {
    auto g = MakeBenchGenerator(std::int32_t(state.range(0)));
    const CanvasSnapshot start(*g);
    const std::vector<std::uint8_t> record = BuildRecord(opcode, params);
    for (auto _ : state) {
        state.PauseTiming();
        start.Restore(*g);
        GenSeed(*g, 0);
        state.ResumeTiming();
        if (reference)
            ref::RunRecord(*g, record);
        else
            RunRecord(*g, record);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

}  // namespace orvane::gen::bench

// Registers a benchmark of one record of an operator (its name in the list, e.g. SineWarp) at
// 256 x 256 and 1024 x 1024.
#define ORVANE_OP_BENCHMARK(Name, Operator, ...)                                        \
    static void BM_##Name(benchmark::State& state) {                                    \
        orvane::gen::bench::RunRecordBenchmark(state, orvane::gen::Op::Operator,        \
                                               std::vector<std::int32_t>{__VA_ARGS__}); \
    }                                                                                   \
    BENCHMARK(BM_##Name)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond)

// Registers BM_Name (the library) and BM_Name_Reference (the plain reference version) at 256 x 256
// and 1024 x 1024: run in one program, their ratio is the speed-up (scripts/bench-report.sh).
#define ORVANE_PAIRED_BENCHMARK(Name, Operator, ...)                                          \
    ORVANE_OP_BENCHMARK(Name, Operator, __VA_ARGS__);                                         \
    static void BM_##Name##_Reference(benchmark::State& state) {                              \
        orvane::gen::bench::RunRecordBenchmark(state, orvane::gen::Op::Operator,              \
                                               std::vector<std::int32_t>{__VA_ARGS__}, true); \
    }                                                                                         \
    BENCHMARK(BM_##Name##_Reference)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond)
