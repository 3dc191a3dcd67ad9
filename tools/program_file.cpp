// LoadProgramFile reads a program file safely (the verdict on its bytes: program_check.h).
#include "tools/program_file.h"

#include <utility>

#include "tools/safe_file.h"

namespace orvane::tools {

LoadedProgram LoadProgramFile(const std::string& path) {
    InputFile in = ReadInputFile(path);
    return LoadedProgram{std::move(in.bytes), std::move(in.error)};
}

}  // namespace orvane::tools
