// ColourGrid: one record per iteration at 256 and 1024 squared, linear and eased, 64-pixel cells
// and cells that do not divide the canvas.
#include "bench/bench_util.h"

namespace {

ORVANE_OP_BENCHMARK(ColourGridLinear, ColourGrid, 42, 64, 64, 255, 200, 160, 255, 0, 0, 0, 0, 0);
ORVANE_OP_BENCHMARK(ColourGridEased, ColourGrid, 42, 100, 100, 255, 200, 160, 255, 0, 0, 0, 1, 1);

}  // namespace
