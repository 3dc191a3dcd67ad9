// Writing canvas buffers to files: a true-colour PNG of a BGRA buffer, or the raw bytes.
// Each writer writes to a private temporary file beside the target and renames it, so a failed
// write never leaves a truncated file behind; a target that is not a regular file (a device, a
// pipe, a folder, a link) is refused and left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane::tools {

// Writes a width x height BGRA buffer (rows of width*4 bytes) as an 8-bit RGB PNG.
bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height);
// Writes exactly `count` bytes.
bool WriteRaw(const std::string& path, const std::uint8_t* bytes, std::size_t count);

}  // namespace orvane::tools
