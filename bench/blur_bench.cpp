// Sharpen, MedianCross, NoiseWarp and MotionBlur: one record per iteration at 256 x 256 and
// 1024 x 1024. MotionBlur's cost grows with its half length: a short, a long and a diagonal line.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(Sharpen, 35, 150, 2, 4);
ORVANE_OP_BENCHMARK(MedianCross, 36);
ORVANE_OP_BENCHMARK(NoiseWarp, 39, 42, 20, 3);
ORVANE_OP_BENCHMARK(MotionBlur4Vertical, 46, 4, 0);
ORVANE_OP_BENCHMARK(MotionBlur16Diagonal, 46, 16, 45);
ORVANE_OP_BENCHMARK(MotionBlur64At30, 46, 64, 30);
