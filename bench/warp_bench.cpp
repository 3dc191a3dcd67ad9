// Displacement warps: one record per iteration at 256 x 256 and 1024 x 1024, with the wrapped
// and the clamped sampler.
#include "bench/bench_util.h"

// The embedded program's record: amplitudes 32 and 24, three periods, phases 165 and 96, wrapped.
ORVANE_PAIRED_BENCHMARK(SineWarp, SineWarp, 32, 24, 3, 3, 165, 96, 1);
ORVANE_OP_BENCHMARK(SineWarpClamped, SineWarp, 32, 24, 3, 3, 165, 96, 0);
ORVANE_OP_BENCHMARK(LumaWarp, LumaWarp, 20, 16, 0, 0, 1);
ORVANE_PAIRED_BENCHMARK(RippleWarp, RippleWarp, 64, 40, 1, 0);
