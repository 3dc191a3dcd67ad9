// Reading inputs and writing outputs that a user names on a tool's command line, so that no path
// can hang a tool or damage what it names. POSIX and Windows implementations in safe_file.cpp.
//
//   ReadInputFile(path, max)   a regular file, or "-" for standard input, of at most max bytes
//   ListFolder(path, max)      the names in a folder, at most max of them read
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

struct FolderListing {
    std::vector<std::string> names;  // entries other than folders, in the order the system gives them
    bool truncated = false;          // the folder held more entries than were read
    std::string error;               // empty on success; otherwise one line naming the path
};

// The names in the folder `path` (no . and .., no subfolders where the system says so without a
// look at each entry). At most maxEntries entries are read, whatever their kind, so a folder of
// any size costs no more than that.
FolderListing ListFolder(const std::string& path, std::size_t maxEntries);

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
