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

// The program will run on a width x height canvas (records carrying images are checked against it).
LoadedProgram LoadProgramFile(const std::string& path, int width, int height);

}  // namespace orvane::tools
