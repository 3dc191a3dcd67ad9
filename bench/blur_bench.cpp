// Sharpen, MedianCross, NoiseWarp and MotionBlur: one record per iteration at 256 x 256 and
// 1024 x 1024 (Sharpen, NoiseWarp and MotionBlur at 30 degrees beside their references). MotionBlur: straight vertical and horizontal lines keep running sums, so their cost
// does not grow with the half length; other angles up to 128 a side take prefix sums along a step
// of the line (a few dozen terms a pixel at 64), longer ones a source row per distinct offset.
#include "bench/bench_util.h"

ORVANE_PAIRED_BENCHMARK(Sharpen, Sharpen, 150, 2, 4);
ORVANE_OP_BENCHMARK(MedianCross, MedianCross);
ORVANE_PAIRED_BENCHMARK(NoiseWarp, NoiseWarp, 42, 20, 3);
ORVANE_OP_BENCHMARK(MotionBlur4Vertical, MotionBlur, 4, 0);
ORVANE_OP_BENCHMARK(MotionBlur64Vertical, MotionBlur, 64, 0);
ORVANE_OP_BENCHMARK(MotionBlur64Horizontal, MotionBlur, 64, 90);
ORVANE_OP_BENCHMARK(MotionBlur16Diagonal, MotionBlur, 16, 45);
ORVANE_PAIRED_BENCHMARK(MotionBlur64At30, MotionBlur, 64, 30);
