// The one-line verdict on a program's bytes that the tools print for a program they refuse and
// the web playground shows for a file it opens. No file I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "generator/program.h"

namespace orvane::tools {

// Empty when the program may run on a width x height canvas within the work budget; otherwise
// "SOURCE: record N at byte offset X: what is wrong" (or "SOURCE: header at byte offset 0: ...").
// `budgetHint` is appended when only the work estimate is over budget (how this caller lifts it).
std::string CheckProgram(const std::string& source, const std::uint8_t* bytes, std::size_t size, int width, int height,
                         gen::Work workBudget = gen::kDefaultWorkBudget, const std::string& budgetHint = "");
// That line for a fault ValidateProgram has found already.
std::string DescribeProgramError(const std::string& source, const gen::ProgramError& err,
                                 const std::string& budgetHint = "");

}  // namespace orvane::tools
