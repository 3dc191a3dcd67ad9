// The heaviest records the default work budget lets through at 1024 x 1024: for each kind of
// work, one word (a count, passes, a size) raised as far as the estimate stays within the budget.
// The time of each shows how long an accepted record can take; the counters give the estimate
// and the nanoseconds per unit of work.
#include "bench/bench_util.h"
#include "generator/program.h"

namespace {

using orvane::gen::Work;

constexpr std::int32_t kSize = 1024;

Work EstimateOf(std::int32_t opcode, const std::vector<std::int32_t>& words) {
    const std::vector<std::uint8_t> record = orvane::gen::BuildRecord(opcode, words);
    const orvane::gen::OpArgs args{record.data() + 4, record.size() - 4, record.size() - 4};
    return orvane::gen::RecordWork(args, kSize, kSize);
}

// The words with payload word `grow` at the largest value whose estimate, with the driver's
// final pass, stays within the default budget.
std::vector<std::int32_t> AtTheBudget(std::int32_t opcode, std::vector<std::int32_t> words, std::size_t grow) {
    const Work budget = orvane::gen::kDefaultWorkBudget - Work(kSize) * kSize;
    std::int64_t lo = 0, hi = INT32_MAX;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo + 1) / 2;
        words[grow - 2] = std::int32_t(mid);
        if (EstimateOf(opcode, words) <= budget)
            lo = mid;
        else
            hi = mid - 1;
    }
    words[grow - 2] = std::int32_t(lo);
    return words;
}

void RunAtTheBudget(benchmark::State& state, std::int32_t opcode, const std::vector<std::int32_t>& words,
                    std::size_t grow) {
    const std::vector<std::int32_t> heavy = AtTheBudget(opcode, words, grow);
    auto g = orvane::gen::bench::MakeBenchGenerator(kSize);
    const std::vector<std::uint8_t> record = orvane::gen::BuildRecord(opcode, heavy);
    for (auto _ : state) {
        orvane::gen::RunRecord(*g, record);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
    const Work estimate = EstimateOf(opcode, heavy);
    state.counters["word"] = double(heavy[grow - 2]);
    state.counters["estimate"] = double(estimate);
    state.counters["ns_per_unit"] =
        benchmark::Counter(double(estimate) * double(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registers a record at the budget: Name, opcode, the payload word that grows, then the words.
#define ORVANE_BUDGET_BENCHMARK(Name, opcode, grow, ...)                                                   \
    void BM_AtBudget_##Name(benchmark::State& state) {                                                      \
        RunAtTheBudget(state, opcode, std::vector<std::int32_t>{__VA_ARGS__}, grow);                        \
    }                                                                                                       \
    BENCHMARK(BM_AtBudget_##Name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)             \
        ->ReportAggregatesOnly(true)

ORVANE_BUDGET_BENCHMARK(FilledRectangles, 3, 3, 388, 0, 1000, 1000, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(FilledRectanglesBigBrush, 3, 3, 388, 0, 200, 200, 20, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(LinesOfSinglePixels, 1, 3, 12, 0, 32767, 0, 1, 255, 255, 255, 255, 0, 0, 0, 0, 0, 40, 1);
ORVANE_BUDGET_BENCHMARK(LinesWalkedUnstamped, 1, 3, 12, 0, 32767, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 0, 40, 0);
ORVANE_BUDGET_BENCHMARK(FilledCircles, 2, 5, 21, 1, 1, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(OutlineCircles, 2, 3, 21, 0, 1, 32767, 1, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Curves, 4, 6, 31, 1, 256, 256, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Walks, 37, 3, 41, 0, 32767, 5, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50);
ORVANE_BUDGET_BENCHMARK(SprayBrush128, 43, 3, 51, 0, 128, 255, 255, 255, 255, 0, 0, 0, 0, 40);
ORVANE_BUDGET_BENCHMARK(PatternBricks, 42, 2, 0, 1024, 3, 1, 200, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Spots, 20, 3, 11, 0, 2048, 2048, 255, 255, 200, 255, 0, 0, 0, 0);
ORVANE_BUDGET_BENCHMARK(SoftenPasses, 7, 2, 0, 0);
ORVANE_BUDGET_BENCHMARK(AveragePasses, 7, 3, 0, 0);
ORVANE_BUDGET_BENCHMARK(DilatePasses, 25, 2, 0);
ORVANE_BUDGET_BENCHMARK(NoiseWarpPasses, 39, 4, 42, 255, 0);
ORVANE_BUDGET_BENCHMARK(SharpenPasses, 35, 3, 250, 0, 4);
ORVANE_BUDGET_BENCHMARK(CellMosaicPasses, 21, 5, 9, 1, 1, 0, 255, 220, 180, 255, 0, 0, 0, 0);
ORVANE_BUDGET_BENCHMARK(MotionBlurAslant, 46, 2, 0, 30);
ORVANE_BUDGET_BENCHMARK(KaleidoscopeCells, 49, 4, 90, 30, 0, 1);

}  // namespace
