// MotionBlur's sums for aslant lines by prefix sums along a step of the line, and the exact
// division of those 16-bit sums that its output shares with the tests.
//
// Entry points:
//   BlurAlongLine(g, samples)   the means of the BlurOffsets samples into the ImageBuffer
//   LineMeanDivider(samples)    floor(sum / samples) for sums of at most 255 per sample
//
// Reads the LayerBuffer and BlurOffsets, writes bytes 0..2 of every ImageBuffer pixel.
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

// The most samples whose sums, 255 at most each, fit the 16-bit prefix sums.
constexpr std::int32_t kLineSumMaxSamples = 256;

// floor(v / samples) for an even samples of 2 .. kLineSumMaxSamples and v up to 255 * samples:
// ((v >> pre) * magic) >> (16 + post), a multiply-high of 16-bit lanes.
struct LineMeanDivider {
    std::uint32_t pre = 0, magic = 0, post = 0;
    explicit LineMeanDivider(std::int32_t samples);
    std::uint32_t operator()(std::uint32_t v) const { return (((v >> pre) * magic) >> 16) >> post; }
};

// Writes into bytes 0..2 of every ImageBuffer pixel the mean of the LayerBuffer at the first
// `samples` entries of BlurOffsets, sampled as MotionBlur samples (edges wrap or clamp after
// WrapEdges, each offset at most one canvas size when wrapping): the same bytes as sample by
// sample. False, with nothing written, when samples is odd or outside 2 .. kLineSumMaxSamples.
bool BlurAlongLine(Generator& g, std::int32_t samples);

}  // namespace orvane::gen
