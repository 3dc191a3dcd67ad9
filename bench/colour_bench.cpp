// Colour adjustments: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(LumaTint, LumaTint, 300, 256, 200);
ORVANE_OP_BENCHMARK(InvertImage, InvertImage);
ORVANE_OP_BENCHMARK(LumaBand, LumaBand, 60, 190, 1);
ORVANE_OP_BENCHMARK(Contrast, Contrast, 150);
ORVANE_PAIRED_BENCHMARK(HsvScale, HsvScale, 150, 80, 120);
