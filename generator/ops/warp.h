// The bilinear samplers of the displacement warps, shared with the kaleidoscope.
//
// Entry points:
//   SampleBilinearWrapped(g, sx, sy)   sample the LayerBuffer, far edges wrap around
//   SampleBilinearClamped(g, sx, sy)   sample the LayerBuffer, far edges repeat the last column/row
//
// Both write bytes 0..2 (blue, green, red) of the ImageBuffer pixel at byte g.SampleCursor and
// advance g.SampleCursor by 4; alpha is never written. Callers set g.SampleCursor first (0 for a
// whole-image pass in row order, or the byte offset of a single pixel).
//
// Positions: the integer part (truncated toward zero) picks the pixel, the rest of the unreduced
// position is the blend fraction. Columns (rows) at or beyond the far edge are reduced by whole
// widths (heights) or clamped to the last one; the last column (row) is its own right (lower)
// neighbour, so no sample ever blends across the seam. A position between -1 and 0 uses index 0
// with a negative fraction and extrapolates; the low 8 bits of the result are stored.
// Any float is accepted: see warp.cpp for positions of -1 and below and non-finite ones.
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

void SampleBilinearWrapped(Generator& g, float sx, float sy);
void SampleBilinearClamped(Generator& g, float sx, float sy);

}  // namespace orvane::gen
