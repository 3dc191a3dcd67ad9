// Generator programs for the tools: reading a program file, and the check every tool makes
// before it runs a program (framing and the records' own checks, see ValidateProgram).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::tools {

struct LoadedProgram {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; otherwise one line naming the path
};

// The whole program file ("-": standard input), read through ReadInputFile (safe_file.h).
LoadedProgram LoadProgramFile(const std::string& path);

// Empty when the program may run on a width x height canvas within the work budget; otherwise
// one line starting with `source` and naming the record and its byte offset.
std::string CheckProgram(const std::string& source, const std::vector<std::uint8_t>& program, int width, int height,
                         std::uint64_t workBudget);

}  // namespace orvane::tools
