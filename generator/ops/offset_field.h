// NoiseWarp's OffsetField: the x and y displacement of every pixel, kept as one stream of byte
// pairs in row order (byte 2i is DX[i], byte 2i + 1 is DY[i], the order of their draws), and the
// three stages that fill it, smooth it and move the image by it.
//
// Entry points:
//   kOffsetFieldSlack                       cells of zeroed slack the caller keeps before and after
//                                           the field (the smoothing's vector loads reach into it)
//   DrawOffsets(g, field, draws, range)     field[n] = r / 2 - GenRandom(r) for n < draws, in order
//   SmoothOffsets(field, width, height, wrap)  one smoothing pass in place; true when a value changed
//   CopyAndWarp(c, field, reach)            the image copied into the layer, then image pixel (x, y)
//                                           takes the copy's (x - DX, y - DY)
#pragma once

#include <cstddef>
#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

constexpr std::size_t kOffsetFieldSlack = 32;

// Makes `draws` draws of GenRandom(range) and stores range / 2 minus each as its low eight bits,
// leaving g.RandomState as that many GenRandom calls would. Any range (GenRandom reads its low
// 16 bits).
void DrawOffsets(Generator& g, std::int8_t* field, std::size_t draws, std::int32_t range);

// One pass in row order: each cell of both fields becomes ((down + up + right + left) / 4 + itself)
// / 2, quotients truncated toward zero, the left and upper neighbours read as this pass left them.
// Edges wrap with `wrap`, else a missing neighbour is the cell itself. Returns whether any value
// changed (a pass that changes nothing would change nothing again).
bool SmoothOffsets(std::int8_t* field, std::int32_t width, std::int32_t height, bool wrap);

// Copies the ImageBuffer into the LayerBuffer and sets bytes 0..2 of every ImageBuffer pixel
// (x, y) from the copy's pixel (x - DX, y - DY): wrapped into the canvas with WrapEdges = 1, else
// pixels displaced beyond an edge keep their value. Alpha is never written. `reach` bounds |DY|
// (any negative value: unknown); the copy is made row by row just ahead of the rows that read it.
void CopyAndWarp(Canvas& c, const std::int8_t* field, std::int32_t reach);

}  // namespace orvane::gen
