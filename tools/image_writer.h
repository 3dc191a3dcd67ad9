// Images for the tools: a true-colour PNG of a BGRA canvas buffer, encoded in memory (the
// bytes are then written through safe_file.h like every other output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::tools {

// A width x height BGRA buffer (rows of width*4 bytes) as an 8-bit RGB PNG; empty on failure.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* bgra, int width, int height);
// EncodePng written to one path (see WriteOutputs); false with a line on stderr on failure.
bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height);

}  // namespace orvane::tools
