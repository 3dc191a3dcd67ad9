// The bilinear sampler of the tile twirl and bulge.
//
// Entry points:
//   SampleBilinearAt(g, sx, sy, x, y)   LayerBuffer at (sx, sy) -> colour bytes of image pixel (x, y)
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

// Samples the LayerBuffer bilinearly at (sx, sy) and writes bytes 0..2 (blue, green, red) of
// ImageBuffer pixel (x, y); alpha is left alone. Coordinates at or beyond the canvas size wrap
// back into it; the right and bottom neighbours are clamped to the last column and row, not
// wrapped. Callers pass sx, sy >= 0 (anything less, or not a number, samples column/row 0), and
// x, y inside the canvas.
void SampleBilinearAt(Generator& g, float sx, float sy, std::int32_t x, std::int32_t y);

}  // namespace orvane::gen
