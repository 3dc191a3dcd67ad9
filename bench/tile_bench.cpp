// Tiling and mirroring: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(ShrinkTile, ShrinkTile, 1, 2);
ORVANE_OP_BENCHMARK(QuadMirror, QuadMirror, 20, 40);
