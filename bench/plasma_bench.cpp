// Plasma: one record per iteration at 256 and 1024 squared, grey and with the random palette.
#include "bench/bench_util.h"

namespace {

ORVANE_OP_BENCHMARK(PlasmaGrey, Plasma, 1234, 60, 512, 256, 128, 255, 0, 0, 0, 1);
ORVANE_OP_BENCHMARK(PlasmaPalette, Plasma, 1234, 60, 256, 256, 256, 255, 0, 0, 0, 0);

}  // namespace
