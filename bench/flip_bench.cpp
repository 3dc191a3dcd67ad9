// Flips and shifts: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_PAIRED_BENCHMARK(FlipImage, FlipImage, 1, 1);
ORVANE_OP_BENCHMARK(ShiftImage, ShiftImage, -100, 40);
ORVANE_OP_BENCHMARK(ShiftChannels, ShiftChannels, -6, 0, 0, 0, 6, -4);
