// The one-line verdict on a program's bytes that orvane-gen prints for a malformed program file
// and the web playground shows for a file it opens. No file I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane::tools {

// Empty when the program is well formed for a width x height canvas; otherwise
// "NAME: record N at byte offset X: what is wrong" (or "NAME: header at byte offset 0: ...").
std::string CheckProgramBytes(const std::string& name, const std::uint8_t* bytes, std::size_t size, int width,
                              int height);

}  // namespace orvane::tools
