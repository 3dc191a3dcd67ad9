// Colour adjustments: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(LumaTint, 28, 300, 256, 200);
ORVANE_OP_BENCHMARK(InvertImage, 29);
ORVANE_OP_BENCHMARK(LumaBand, 30, 60, 190, 1);
ORVANE_OP_BENCHMARK(Contrast, 31, 150);
ORVANE_PAIRED_BENCHMARK(HsvScale, 32, 150, 80, 120);
