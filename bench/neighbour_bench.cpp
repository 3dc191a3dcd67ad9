// Neighbourhood filters: one record per iteration at 256 x 256 and 1024 x 1024 (wrapping edges).
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(EdgeBoost, EdgeBoost, 15, 3, -2);
ORVANE_OP_BENCHMARK(Dilate, Dilate, 1);
ORVANE_OP_BENCHMARK(Erode, Erode, 1);
ORVANE_OP_BENCHMARK(EmbossOverlay, EmbossOverlay, 128, 2, 1);
