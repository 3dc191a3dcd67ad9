// In-place filters: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_PAIRED_BENCHMARK(Soften, Soften, 1, 0);
ORVANE_OP_BENCHMARK(SoftenAverage, Soften, 0, 1);
ORVANE_OP_BENCHMARK(ClearImage, ClearImage);
ORVANE_PAIRED_BENCHMARK(GammaCurve, GammaCurve, 104);
ORVANE_OP_BENCHMARK(ChannelLevels, ChannelLevels, 150, 90, 40);
