// LoadProgramFile: reads a program file and rejects malformed framing with one clear line.
#include "tools/program_file.h"

#include <fstream>
#include <iterator>

#include "generator/program.h"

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
    if (auto err = gen::ValidateProgram(out.bytes.data(), out.bytes.size(), width, height)) {
        const std::string what = err->record == 0 ? "header" : "record " + std::to_string(err->record);
        out.error = path + ": " + what + " at byte offset " + std::to_string(err->offset) + ": " + err->message;
    }
    return out;
}

}  // namespace orvane::tools
