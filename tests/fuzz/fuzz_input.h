// One fuzz input, as the fuzz target and the regression replay both run it: a short prefix
// choosing the canvas, wrap flag and first-record patch, then the program bytes. The program is
// patched and checked exactly as the tools do it, and runs only when the check accepts it.
//
//   prefix byte 0, 1   canvas width and height selectors (see CanvasSide)
//   prefix byte 2      bit 0: WrapEdges; bit 1: patch the first record
//   prefix byte 3      unused
//   prefix bytes 4..11 patch tick and Fullness, 32-bit little-endian each
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::gen {
struct Generator;
struct BufferSource;
}

namespace orvane::fuzz {

constexpr std::size_t kPrefixBytes = 12;

// A canvas side from a selector byte: mostly small (16..63, odd and even, so often non-square),
// sometimes up to about 500, rarely one of the large or round sizes up to 1024.
std::int32_t CanvasSide(std::uint8_t selector);

// The prefix that runs `program` as a plain program file on a width x height canvas.
std::vector<std::uint8_t> MakeInput(std::uint8_t widthSelector, std::uint8_t heightSelector, bool wrap,
                                    const std::vector<std::uint8_t>& program);

// Patches, checks and (when accepted) runs one input on g, after a fresh seed and canvas (its
// buffers from `source` when given), as the saver does at every scene; returns true when the
// program ran.
bool RunFuzzInput(gen::Generator& g, const std::uint8_t* data, std::size_t size,
                  const gen::BufferSource* source = nullptr);

}  // namespace orvane::fuzz
