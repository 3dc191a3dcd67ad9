// Kaleidoscope: one record per iteration at 256 x 256 and 1024 x 1024; one cell and a 6 x 6 grid
// of each pattern. Every pixel is one bilinear sample, so the cost follows the canvas.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(KaleidoscopeSquare1, Kaleidoscope, 40, 60, 1, 0);
ORVANE_OP_BENCHMARK(KaleidoscopeSquare6, Kaleidoscope, 40, 60, 6, 0);
ORVANE_OP_BENCHMARK(KaleidoscopeTriangle1, Kaleidoscope, 40, 60, 1, 1);
ORVANE_OP_BENCHMARK(KaleidoscopeTriangle6, Kaleidoscope, 40, 60, 6, 1);
