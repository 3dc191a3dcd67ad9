// The bilinear samplers of the displacement warps, shared with the kaleidoscope.
//
// Entry points:
//   SampleBilinearWrapped(g, sx, sy)   sample the LayerBuffer, far edges wrap around
//   SampleBilinearClamped(g, sx, sy)   sample the LayerBuffer, far edges repeat the last column/row
//   SampleRunWrapped(g, sx, sy, n, at) n wrapped samples into neighbouring pixels from byte `at`
//   SampleRunWrappedOnCanvas(v, ...)   the same for a run wholly on the canvas, cursor left alone
//   DrawTexturedTriangle(g, p, q, r)   (kaleidoscope.cpp) rasterise one triangle of wrapped samples
//   DrawTexturedSpan(g, xa, xb, ...)   (kaleidoscope.cpp) one row of such a triangle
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
// The bytes and the cursor of n SampleBilinearWrapped samples at (sx[k], sy[k]) with the cursor
// at `at` first: the pixels at, at + 4, ..., at + 4 (n - 1).
void SampleRunWrapped(Generator& g, const float* sx, const float* sy, std::int32_t n, std::int32_t at);
struct SampleView;
// Its bytes for a run wholly on the canvas (at >= 0, at + 4 n <= ByteCount), without the cursor:
// for loops that share rows over threads and set the cursor once (to the last run's at + 4 n).
void SampleRunWrappedOnCanvas(const SampleView& v, const float* sx, const float* sy, std::int32_t n, std::int32_t at);

// A corner of a textured triangle: destination pixel position (x, y) in the ImageBuffer and
// source position (u, v) in the LayerBuffer.
struct TexturedVertex {
    float x, y, u, v;
};

// Scan-line rasteriser of the kaleidoscope. Rows start at the top corner's own y (not aligned to
// pixel rows) and step by 1; rows at or below the bottom edge are not drawn, columns at or beyond
// the right edge continue once at the left edge. Every pixel is a SampleBilinearWrapped sample.
void DrawTexturedTriangle(Generator& g, TexturedVertex p, TexturedVertex q, TexturedVertex r);
// Pixels trunc(xa + i) for i = 0, 1, ... while i < xb - xa, on one row; (u, v) starts at (ua, va)
// and steps evenly towards (ub, vb).
void DrawTexturedSpan(Generator& g, float xa, float xb, float ua, float ub, float va, float vb, std::int32_t row);

}  // namespace orvane::gen
