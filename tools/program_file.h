// Reading a generator program file for the tools: the whole file, checked for well-formed framing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::tools {

struct LoadedProgram {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; otherwise one line naming the record and its offset
};

LoadedProgram LoadProgramFile(const std::string& path);

}  // namespace orvane::tools
