// The softening pass shared with other operator families, and the ToneTables it sits beside.
//
// Entry points:
//   SoftenBuffer(g, buffer, passes)   in-place softening passes over a canvas-sized buffer
//
// ToneTables (Generator::ToneTables[0] blue, [1] green, [2] red) are 256-entry byte curves that
// GammaCurve and ChannelLevels rebuild on every run; no other operator relies on what they leave.
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

// Runs `passes` softening passes over `buffer` (the canvas's size and RowOffsets, all four
// bytes of every pixel), in place: each byte b becomes floor((b + avg) / 2), avg being the
// floor of the mean of the same channel in the four neighbouring pixels. Neighbours already
// visited in the pass (left, above) are read with their new values. Edges wrap or clamp
// after g.canvas.WrapEdges. Nothing happens for passes <= 0 or a null buffer.
void SoftenBuffer(Generator& g, std::uint8_t* buffer, std::int32_t passes);
// Work units of one softening pass, per pixel.
constexpr Work SoftenPassWork = 5;

}  // namespace orvane::gen
