// Reading inputs and writing outputs that a user names on a tool's command line, so that no path
// can hang a tool or damage what it names. POSIX and Windows implementations in safe_file.cpp.
//
//   ReadInputFile(path, max)   a regular file, or "-" for standard input, of at most max bytes
//   WriteOutputs(outputs)      every output, or none replaced when one cannot be written
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::tools {

// Program files and texts larger than this are refused rather than read.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t(64) << 20;

struct InputFile {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; otherwise one line naming the path
};

// The whole content of `path` ("-": standard input). Folders, devices, pipes and anything else
// that is not a regular file are refused without being read, as is more than maxBytes.
InputFile ReadInputFile(const std::string& path, std::uint64_t maxBytes = kMaxInputBytes);

struct OutputFile {
    std::string path;  // "-": standard output
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;
};

// Writes every output. A regular file (or a new one; symbolic links are followed) is written to
// a private temporary file in its folder and moved over the target only once every output has
// been opened and every temporary file written; anything else that exists (a device, a pipe, a
// terminal, standard output) is written directly and never removed. Folders are refused.
// Returns an empty string on success, else one line naming the path that failed; when the
// failure came before the moves, no target was changed.
std::string WriteOutputs(const std::vector<OutputFile>& outputs);

}  // namespace orvane::tools
