// Plain reference versions of the generator routines that the library speeds up: each is written
// step by step as the routine is described, pixel by pixel and sample by sample, with no tables
// beyond the shared ones and no shortcuts. The tests compare the library against them byte for
// byte; the benchmarks time them beside the library to report the speed-up.
//
// Entry points (all in orvane::gen::ref, all working on a Generator like the library's own):
//   Stamp, Line, BrushRectangles          brush stamp, line walk and the rectangle operator
//   CompositeLayer, StoreImage, BlendStore, BlendIntoStore
//   SampleBilinear                        one bilinear sample (both samplers; the tile one too)
//   TwirlTiles, BulgeTiles, SineWarp, LumaWarp, RippleWarp
//   SoftenBuffer, NeighbourPass, Soften, GammaCurve, FlipImage, HsvScale
//   Sharpen, MedianCross, MotionBlur, NoiseWarp
//   RunRecord(g, record), ExecuteOp(g, args)   the reference of an opcode, else the library's
//   RunGenerator(g, program, size, patch)      the driver over the references
//
// The references take words inside each operator's domain (offsets within one canvas size,
// in-range counts and strengths); outside it the library clamps or skips as its comments say.
#pragma once

#include <cstdint>
#include <vector>

#include "generator/generator.h"

namespace orvane::gen::ref {

// ---- brush (brush_reference.cpp) ----
// Every mask entry in order, targets wrapped by whole canvas sizes or clipped.
void Stamp(Generator& g, std::int64_t x, std::int64_t y, bool wrap);
// The integer line walk: the start point, every BrushSpacing-th point, the end point again.
void Line(Generator& g, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool wrap);
void BrushRectangles(Generator& g, const OpArgs& args);

// ---- compositing and the store (composite_reference.cpp) ----
void CompositeLayer(Generator& g, CompositeSource source);
void StoreImage(Generator& g, const OpArgs& args);
void BlendStore(Generator& g, const OpArgs& args);
void BlendIntoStore(Generator& g, const OpArgs& args);

// ---- bilinear sampling and the operators built on it (sample_reference.cpp) ----
// The blend of the LayerBuffer at (sx, sy) into the three colour bytes at `out`. Wrapped: columns
// and rows at or beyond the far edge are reduced by whole sizes; clamped: they take the last one.
// Positions above -1 only.
void SampleBilinear(Generator& g, float sx, float sy, bool wrapped, std::uint8_t* out);
void TwirlTiles(Generator& g, const OpArgs& args);
void BulgeTiles(Generator& g, const OpArgs& args);
void SineWarp(Generator& g, const OpArgs& args);
void LumaWarp(Generator& g, const OpArgs& args);
void RippleWarp(Generator& g, const OpArgs& args);

// ---- pixel filters (filter_reference.cpp) ----
// One in-place pass: each byte becomes (byte + avg) / 2 (soften) or avg, avg = the mean of its
// four neighbours under the edge rule.
void NeighbourPass(Generator& g, std::uint8_t* buffer, bool soften);
void SoftenBuffer(Generator& g, std::uint8_t* buffer, std::int32_t passes);
void Soften(Generator& g, const OpArgs& args);
void GammaCurve(Generator& g, const OpArgs& args);
void FlipImage(Generator& g, const OpArgs& args);
void HsvScale(Generator& g, const OpArgs& args);
void Sharpen(Generator& g, const OpArgs& args);
void MedianCross(Generator& g, const OpArgs& args);
void MotionBlur(Generator& g, const OpArgs& args);
void NoiseWarp(Generator& g, const OpArgs& args);

// ---- the driver (program_reference.cpp) ----
// Runs the reference of the record's opcode, or the library's operator where there is none.
void ExecuteOp(Generator& g, const OpArgs& args);
void RunRecord(Generator& g, const std::vector<std::uint8_t>& record);
// Patches the first record, runs every record through ExecuteOp above, then alpha 64 everywhere.
void RunGenerator(Generator& g, std::uint8_t* program, std::size_t size, const ProgramPatch* patch);

}  // namespace orvane::gen::ref
