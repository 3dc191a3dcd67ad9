// LoadProgramFile: reads a program file and rejects malformed framing with one clear line.
#include "tools/program_file.h"

#include <fstream>
#include <iterator>

#include "tools/program_check.h"

namespace orvane::tools {

LoadedProgram LoadProgramFile(const std::string& path, int width, int height) {
    LoadedProgram out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = path + ": cannot open the program file";
        return out;
    }
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        out.error = path + ": cannot read the program file";
        return out;
    }
    out.error = CheckProgramBytes(path, out.bytes.data(), out.bytes.size(), width, height);
    return out;
}

}  // namespace orvane::tools
