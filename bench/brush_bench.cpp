// The brush stroke operators, walks and spray: one record per iteration at 256 and 1024 squared.
// The work scales with the strokes, not the canvas; the canvas size shows in the layer clear and
// the composite.
#include "bench/bench_util.h"

namespace {

// As the embedded program's first record runs it with Fullness 60: five filled 65 x 65 squares.
ORVANE_PAIRED_BENCHMARK(BrushRectangles, BrushRectangles, 388, 5, 65, 65, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_OP_BENCHMARK(BrushRectanglesOutline, BrushRectangles, 388, 40, 120, 90, 6, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 2);
ORVANE_OP_BENCHMARK(BrushLines, BrushLines, 5, 200, 60, 0, 4, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1);
ORVANE_OP_BENCHMARK(BrushCircles, BrushCircles, 5, 50, 30, 10, 3, 255, 255, 255, 255, 0, 0, 0, 0, 0, 50, 1);
ORVANE_OP_BENCHMARK(BrushCirclesFilled, BrushCircles, 5, 10, 20, 5, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1);
ORVANE_OP_BENCHMARK(BrushCurves, BrushCurves, 5, 20, 8, 64, 40, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50, 1);
ORVANE_OP_BENCHMARK(BrushWalks, BrushWalks, 5, 30, 400, 3, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50);
ORVANE_OP_BENCHMARK(BrushSpray, BrushSpray, 5, 2000, 4, 255, 255, 255, 255, 0, 0, 0, 0, 50);

}  // namespace
