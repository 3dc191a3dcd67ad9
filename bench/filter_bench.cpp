// In-place filters: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_PAIRED_BENCHMARK(Soften, 7, 1, 0);
ORVANE_OP_BENCHMARK(SoftenAverage, 7, 0, 1);
ORVANE_OP_BENCHMARK(ClearImage, 8);
ORVANE_PAIRED_BENCHMARK(GammaCurve, 9, 104);
ORVANE_OP_BENCHMARK(ChannelLevels, 10, 150, 90, 40);
