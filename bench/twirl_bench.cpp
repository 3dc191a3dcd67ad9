// Tile twirl and bulge: one record per iteration at 256 x 256 and 1024 x 1024.
#include "bench/bench_util.h"

ORVANE_PAIRED_BENCHMARK(TwirlTiles, TwirlTiles, 174, 1, 1, 50, 1);
ORVANE_OP_BENCHMARK(TwirlTilesRandomGrid, TwirlTiles, 40, 4, 4, 9, 0);
ORVANE_PAIRED_BENCHMARK(BulgeTiles, BulgeTiles, 300, 3, 2, 5, 1);
