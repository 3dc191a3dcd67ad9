// The dispatch table, generated from the list in op_list.h: each opcode's routine and record check.
#include <initializer_list>

#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// Takes the first record check an operator lists, or nullptr when it lists none; any checks after
// the first are not used here.
constexpr OpCheck FirstCheck(std::initializer_list<OpCheck> checks) {
    return checks.size() == 0 ? nullptr : *checks.begin();
}

#define ORVANE_TABLE_OP(opcode, Name, items) OpEntry{opcode, #Name, &Name, FirstCheck({items})},
// A second opcode runs and is named after the operator it repeats; its check starts as nullptr and
// BuildTable fills it in.
#define ORVANE_TABLE_ALIAS(opcode, Name, Of) OpEntry{opcode, #Of, &Of, nullptr},
#define ORVANE_TABLE_CHECK(name, offsetWord, check) &check,
constexpr OpEntry kListed[] = {ORVANE_OP_LIST(ORVANE_TABLE_OP, ORVANE_TABLE_ALIAS, ORVANE_NO_WORD, ORVANE_TABLE_CHECK)};
#undef ORVANE_TABLE_OP
#undef ORVANE_TABLE_ALIAS
#undef ORVANE_TABLE_CHECK

// A second opcode takes the record check of the operator it repeats.
constexpr std::array<OpEntry, kOpCount> BuildTable() {
    std::array<OpEntry, kOpCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = kListed[i];
        // sameAs is the 1-based opcode of the repeated operator (0: none), so sameAs 40 copies
        // kListed[39].check.
        if (const std::int32_t of = op_list_detail::kEntries[i].sameAs; of != 0) out[i].check = kListed[of - 1].check;
    }
    return out;
}

// Keeps BuildTable's loop from reading past kListed.
static_assert(std::size(kListed) == std::size_t(kOpCount));

}  // namespace

constexpr std::array<OpEntry, kOpCount> kOpTable = BuildTable();

static_assert(kOpTable[std::size_t(Op::ImageLayer47) - 1].run == &ImageLayer &&
                  kOpTable[std::size_t(Op::ImageLayer47) - 1].check == kOpTable[std::size_t(Op::ImageLayer) - 1].check,
              "opcodes 40 and 47 both run ImageLayer");

const OpEntry* FindOp(std::int32_t opcode) {
    // Rejects zero, negative and too-large opcodes before indexing; opcode 1 maps to index 0.
    if (opcode < 1 || opcode > kOpCount) return nullptr;
    return &kOpTable[std::size_t(opcode - 1)];
}

}  // namespace orvane::gen
