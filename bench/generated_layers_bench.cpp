// SpotSpray, CellMosaic and WaveGrid: one record per iteration at 256 and 1024 squared.
#include "bench/bench_util.h"

namespace {

// 100 spots of 21 to 80 pixels.
ORVANE_OP_BENCHMARK(SpotSpray, SpotSpray, 11, 100, 60, 20, 255, 255, 200, 255, 0, 0, 0, 0);
// Cells of 16 x 16, two softening passes.
ORVANE_OP_BENCHMARK(CellMosaic, CellMosaic, 9, 16, 16, 2, 255, 220, 180, 255, 0, 0, 0, 0);
ORVANE_OP_BENCHMARK(WaveGrid, WaveGrid, 3, 2, 128, 128, 255, 180, 90, 255, 0, 0, 0);

}  // namespace
