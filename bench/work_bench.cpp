// The heaviest records the default work budget lets through at 1024 x 1024: for each kind of
// work, one word (a count, passes, a size) raised as far as the estimate stays within the budget.
// The time of each shows how long an accepted record can take; the counters give the estimate
// and the nanoseconds per unit of work.
#include "bench/bench_util.h"
#include "generator/program.h"

namespace {

using orvane::gen::Work;

constexpr std::int32_t kSize = 1024;

Work EstimateOf(orvane::gen::Op op, const std::vector<std::int32_t>& words) {
    const std::vector<std::uint8_t> record = orvane::gen::BuildRecord(op, words);
    const orvane::gen::OpArgs args{record.data() + 4, record.size() - 4, record.size() - 4};
    return orvane::gen::RecordWork(args, kSize, kSize);
}

// The words with payload word `grow` at the largest value whose estimate, with the driver's
// final pass, stays within the default budget.
std::vector<std::int32_t> AtTheBudget(orvane::gen::Op op, std::vector<std::int32_t> words, std::size_t grow) {
    const Work budget = orvane::gen::kDefaultWorkBudget - Work(kSize) * kSize;
    std::int64_t lo = 0, hi = INT32_MAX;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo + 1) / 2;
        words[grow - 2] = std::int32_t(mid);
        if (EstimateOf(op, words) <= budget)
            lo = mid;
        else
            hi = mid - 1;
    }
    words[grow - 2] = std::int32_t(lo);
    return words;
}

void RunAtTheBudget(benchmark::State& state, orvane::gen::Op op, const std::vector<std::int32_t>& words,
                    std::size_t grow) {
    const std::vector<std::int32_t> heavy = AtTheBudget(op, words, grow);
    auto g = orvane::gen::bench::MakeBenchGenerator(kSize);
    const std::vector<std::uint8_t> record = orvane::gen::BuildRecord(op, heavy);
    for (auto _ : state) {
        orvane::gen::RunRecord(*g, record);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
    const Work estimate = EstimateOf(op, heavy);
    state.counters["word"] = double(heavy[grow - 2]);
    state.counters["estimate"] = double(estimate);
    state.counters["ns_per_unit"] =
        benchmark::Counter(double(estimate) * double(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Registers a record at the budget: Name, operator, the payload word that grows, then the words.
#define ORVANE_BUDGET_BENCHMARK(Name, Operator, grow, ...)                                                 \
    void BM_AtBudget_##Name(benchmark::State& state) {                                                      \
        RunAtTheBudget(state, orvane::gen::Op::Operator, std::vector<std::int32_t>{__VA_ARGS__}, grow);        \
    }                                                                                                       \
    BENCHMARK(BM_AtBudget_##Name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)             \
        ->ReportAggregatesOnly(true)

ORVANE_BUDGET_BENCHMARK(FilledRectangles, BrushRectangles, 3, 388, 0, 1000, 1000, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(FilledRectanglesBigBrush, BrushRectangles, 3, 388, 0, 200, 200, 20, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(LinesOfSinglePixels, BrushLines, 3, 12, 0, 32767, 0, 1, 255, 255, 255, 255, 0, 0, 0, 0, 0, 40, 1);
ORVANE_BUDGET_BENCHMARK(LinesWalkedUnstamped, BrushLines, 3, 12, 0, 32767, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 0, 40, 0);
ORVANE_BUDGET_BENCHMARK(FilledCircles, BrushCircles, 5, 21, 1, 1, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_BUDGET_BENCHMARK(OutlineCircles, BrushCircles, 3, 21, 0, 1, 32767, 1, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Curves, BrushCurves, 6, 31, 1, 256, 256, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Walks, BrushWalks, 3, 41, 0, 32767, 5, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50);
ORVANE_BUDGET_BENCHMARK(SprayBrush128, BrushSpray, 3, 51, 0, 128, 255, 255, 255, 255, 0, 0, 0, 0, 40);
ORVANE_BUDGET_BENCHMARK(PatternBricks, BrushPattern, 2, 0, 1024, 3, 1, 200, 0, 0, 0, 50, 1);
ORVANE_BUDGET_BENCHMARK(Spots, SpotSpray, 3, 11, 0, 2048, 2048, 255, 255, 200, 255, 0, 0, 0, 0);
ORVANE_BUDGET_BENCHMARK(SoftenPasses, Soften, 2, 0, 0);
ORVANE_BUDGET_BENCHMARK(AveragePasses, Soften, 3, 0, 0);
ORVANE_BUDGET_BENCHMARK(DilatePasses, Dilate, 2, 0);
ORVANE_BUDGET_BENCHMARK(NoiseWarpPasses, NoiseWarp, 4, 42, 255, 0);
ORVANE_BUDGET_BENCHMARK(SharpenPasses, Sharpen, 3, 250, 0, 4);
ORVANE_BUDGET_BENCHMARK(CellMosaicPasses, CellMosaic, 5, 9, 1, 1, 0, 255, 220, 180, 255, 0, 0, 0, 0);
ORVANE_BUDGET_BENCHMARK(MotionBlurAslant, MotionBlur, 2, 0, 30);
ORVANE_BUDGET_BENCHMARK(KaleidoscopeCells, Kaleidoscope, 4, 90, 30, 0, 1);

}  // namespace
