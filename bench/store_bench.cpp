// Store buffer operators: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_OP_BENCHMARK(StoreImage, StoreImage, 0);
ORVANE_PAIRED_BENCHMARK(BlendStore, BlendStore, 255, 193, 98, 2);
ORVANE_PAIRED_BENCHMARK(BlendIntoStore, BlendIntoStore, 255, 73, 117, 6);
ORVANE_OP_BENCHMARK(SwapStore, SwapStore);
