// LoadProgramFile reads a program file safely; CheckProgram turns the generator's verdict on a
// program into one clear line.
#include "tools/program_file.h"

#include "generator/program.h"
#include "tools/safe_file.h"

namespace orvane::tools {

LoadedProgram LoadProgramFile(const std::string& path) {
    InputFile in = ReadInputFile(path);
    return LoadedProgram{std::move(in.bytes), std::move(in.error)};
}

std::string CheckProgram(const std::string& source, const std::vector<std::uint8_t>& program, int width, int height,
                         std::uint64_t workBudget) {
    const auto err = gen::ValidateProgram(program.data(), program.size(), width, height, workBudget);
    if (!err) return std::string();
    const std::string what = err->record == 0 ? "header" : "record " + std::to_string(err->record);
    return source + ": " + what + " at byte offset " + std::to_string(err->offset) + ": " + err->message +
           (err->overBudget ? " (--max-work raises it)" : "");
}

}  // namespace orvane::tools
