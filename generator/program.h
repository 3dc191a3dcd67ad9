// Program files: checking that a byte sequence is a well-formed generator program, with work
// that fits a budget, before it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "generator/work.h"

namespace orvane::gen {

constexpr std::size_t kHeaderMinBytes = 16;  // size word, magic, unused word, record count

struct ProgramError {
    std::int64_t record;  // 0 the header, 1.. the operator records
    std::size_t offset;   // byte offset of that record in the program
    std::string message;  // what is wrong, one line
    bool overBudget = false;  // the framing is sound; the work estimate passes the budget
};

// The work a program may ask for unless its user lifts the budget (orvane-gen --max-work): about
// half a second of the slowest operators at 1024 x 1024 on a desktop core. The embedded program
// and the examples stay far below it (see the tests).
constexpr Work kDefaultWorkBudget = 500000000;

struct ProgramPatch;

// A first operator record shorter than this (payload words 2 to 5) is not patched.
constexpr std::size_t kPatchedRecordMinBytes = 28;

// Writes the patch (payload word 2 the tick, words 4 and 5 fullness + 5) into the first operator
// record, only when that record holds all three words; otherwise the program is left as it is.
// Tools patch first and validate after, so the program that runs is the one that was checked.
void PatchProgram(std::uint8_t* program, std::size_t size, const ProgramPatch& patch);

// The payload index (2...) of the `seed` word of the first operator record, when that record's
// operator has one in its layout (op_list.h) and the record holds it; 0 otherwise.
std::size_t FirstRecordSeedWord(const std::uint8_t* program, std::size_t size);
// A program of the user's runs as stored but for that seed, which gets the scene's tick, so that it
// looks different at each showing. Returns false, changing nothing, when the program has none.
bool PatchSeed(std::uint8_t* program, std::size_t size, std::uint32_t tick);

// The first fault of a program that will run on a width x height canvas (header shorter than its
// fields, a record size below 4 or reaching past the end, fewer records than the header counts, a
// record too short for the data its operator carries), or the record where the program's work
// estimate passes workBudget; nothing when the program may run.
std::optional<ProgramError> ValidateProgram(const std::uint8_t* program, std::size_t size, std::int32_t width,
                                            std::int32_t height, Work workBudget = kDefaultWorkBudget);

// The work estimate of one record on a width x height canvas (either edge mode): its operator's
// estimate, none for a skipped record or an unknown opcode, and the driver's step.
Work RecordWork(const OpArgs& args, std::int32_t width, std::int32_t height);
// The estimate of a whole well-formed program, its final alpha pass included.
Work ProgramWork(const std::uint8_t* program, std::size_t size, std::int32_t width, std::int32_t height);

}  // namespace orvane::gen
