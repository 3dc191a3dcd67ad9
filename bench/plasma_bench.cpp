// Plasma: one record per iteration at 256 and 1024 squared, grey and with the random palette.
#include "bench/bench_util.h"

namespace {

ORVANE_OP_BENCHMARK(PlasmaGrey, 5, 1234, 60, 512, 256, 128, 255, 0, 0, 0, 1);
ORVANE_OP_BENCHMARK(PlasmaPalette, 5, 1234, 60, 256, 256, 256, 255, 0, 0, 0, 0);

}  // namespace
