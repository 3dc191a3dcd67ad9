// CheckProgramBytes: ValidateProgram's finding as one line naming the file, the record and its offset.
#include "tools/program_check.h"

#include "generator/program.h"

namespace orvane::tools {

std::string CheckProgramBytes(const std::string& name, const std::uint8_t* bytes, std::size_t size, int width,
                              int height) {
    const auto err = gen::ValidateProgram(bytes, size, width, height);
    if (!err) return {};
    const std::string what = err->record == 0 ? "header" : "record " + std::to_string(err->record);
    return name + ": " + what + " at byte offset " + std::to_string(err->offset) + ": " + err->message;
}

}  // namespace orvane::tools
