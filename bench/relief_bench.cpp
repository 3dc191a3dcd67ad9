// Relief shading: one record per iteration at 256 x 256 and 1024 x 1024 (wrapping edges).
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(ExtrudeBars, ExtrudeBars, 3, 0);
// Heights from the store, which stays busy; the image only darkens from run to run.
ORVANE_OP_BENCHMARK(BumpLight, BumpLight, 10, 135, 45, 1, 1);
