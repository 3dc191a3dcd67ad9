// Generator programs for the tools: reading a program file (the check every tool makes before it
// runs one: program_check.h).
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

}  // namespace orvane::tools
