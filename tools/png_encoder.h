// PNG encoding of a canvas buffer in memory, without file I/O: the tools write it to files, the
// web playground hands it to the browser for download. Same bytes on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::tools {

// A width x height BGRA buffer (rows of width*4 bytes) as an 8-bit RGB PNG; empty on failure.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* bgra, int width, int height);

}  // namespace orvane::tools
