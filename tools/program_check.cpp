// CheckProgram: ValidateProgram's finding as one line naming the source, the record and its offset.
#include "tools/program_check.h"

namespace orvane::tools {

std::string CheckProgram(const std::string& source, const std::uint8_t* bytes, std::size_t size, int width, int height,
                         gen::Work workBudget, const std::string& budgetHint) {
    // ValidateProgram yields a fault only when the program is refused; otherwise the empty string
    // signals acceptance.
    const auto err = gen::ValidateProgram(bytes, size, width, height, workBudget);
    return err ? DescribeProgramError(source, *err, budgetHint) : std::string();
}

std::string DescribeProgramError(const std::string& source, const gen::ProgramError& err,
                                 const std::string& budgetHint) {
    // Record 0 stands for the header; record 3 at offset 120 reads "prog.bin: record 3 at byte
    // offset 120: message".
    const std::string what = err.record == 0 ? "header" : "record " + std::to_string(err.record);
    // The hint is appended only for a fault flagged overBudget.
    return source + ": " + what + " at byte offset " + std::to_string(err.offset) + ": " + err.message +
           (err.overBudget ? budgetHint : std::string());
}

}  // namespace orvane::tools
