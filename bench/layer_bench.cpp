// BrushPattern, GradientLayer and ImageLayer: one record per iteration at 256 and 1024 squared.
#include <cstdint>
#include <vector>

#include "bench/bench_util.h"

namespace {

// Checkerboard of 8 x 8 periods with single pixels: one line per pixel row of every band.
ORVANE_OP_BENCHMARK(BrushPatternChecker, BrushPattern, 8, 8, 1, 0, 255, 0, 0, 0, 50, 1);
// Bricks, 4 x 8, with a soft brush of radius 3.
ORVANE_OP_BENCHMARK(BrushPatternBricks, BrushPattern, 4, 8, 3, 1, 255, 0, 0, 0, 50, 1);
ORVANE_OP_BENCHMARK(GradientLayerFrame, GradientLayer, 128, 256, 160, 64, 255, 0, 0, 0, 0);
ORVANE_OP_BENCHMARK(GradientLayerRadial, GradientLayer, 100, 160, 200, 256, 255, 0, 0, 0, 1);

// ImageLayer carries an image of the canvas's own size, so its record is built per size.
void BM_ImageLayer(benchmark::State& state) {
    const auto size = std::int32_t(state.range(0));
    auto g = orvane::gen::bench::MakeBenchGenerator(size);
    std::vector<std::uint8_t> image(std::size_t(size) * std::size_t(size) * 4);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 7 + i / 1021);
    const std::vector<std::uint8_t> record = orvane::gen::BuildRecord(orvane::gen::Op::ImageLayer, {16, 255, 0, 0, 1}, 0, image);
    for (auto _ : state) {
        orvane::gen::RunRecord(*g, record);
        benchmark::DoNotOptimize(g->canvas.ImageBuffer.get()[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_ImageLayer)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
