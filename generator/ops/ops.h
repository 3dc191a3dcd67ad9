// Every generator operator's routine and the dispatch table, both generated from the one list in
// op_list.h. An operator reads its words by name first (Words<Op::Name>(args), op_words.h), clamps
// or skips out-of-domain words there, then works on g.canvas and the registers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "generator/generator.h"
#include "generator/ops/op_info.h"
#include "generator/ops/op_words.h"

namespace orvane::gen {

using OpFunction = void (*)(Generator& g, const OpArgs& args);
// The work estimate of a record of the operator on a canvas (generator/work.h): NameWork, defined
// next to the operator's routine in its family file.
using OpWork = Work (*)(const OpArgs& args, const WorkCanvas& canvas);
// Extra check of a record in a program file that will run on a width x height canvas:
// nullptr when fine, else a short message.
using OpCheck = const char* (*)(const OpArgs& args, std::int32_t width, std::int32_t height);

// One routine and one work estimate per operator (the family files of generator/ops/ define them) ...
#define ORVANE_DECLARE_OPERATOR(opcode, Name, items) \
    void Name(Generator& g, const OpArgs& args);     \
    Work Name##Work(const OpArgs& args, const WorkCanvas& canvas);
ORVANE_OP_LIST(ORVANE_DECLARE_OPERATOR, ORVANE_NO_ALIAS, ORVANE_NO_WORD, ORVANE_NO_DATA)
#undef ORVANE_DECLARE_OPERATOR

// ... and a record check for each operator that carries data in its record.
#define ORVANE_DECLARE_CHECKS(opcode, Name, items) items
#define ORVANE_DECLARE_CHECK(name, offsetWord, check) \
    const char* check(const OpArgs& args, std::int32_t width, std::int32_t height);
ORVANE_OP_LIST(ORVANE_DECLARE_CHECKS, ORVANE_NO_ALIAS, ORVANE_NO_WORD, ORVANE_DECLARE_CHECK)
#undef ORVANE_DECLARE_CHECKS
#undef ORVANE_DECLARE_CHECK

// Loads the composite registers from an operator's composite words.
inline void SetComposite(Generator& g, const CompositeWords& c) {
    SetComposite(g, c.blendAmount, c.offsetX, c.offsetY, c.blendMode);
}

// The colour words clamped to 0..255, for operators that make bytes of them directly.
inline RgbWords ClampedColour(const RgbWords& c) {
    return {std::clamp(c.red, 0, 255), std::clamp(c.green, 0, 255), std::clamp(c.blue, 0, 255)};
}

struct OpEntry {
    std::int32_t opcode;
    const char* name;  // the operator's name (ImageLayer for both 40 and 47)
    OpFunction run;
    OpCheck check;  // nullptr: nothing to check
    OpWork work;    // the record's work estimate
};

// kOpTable[opcode - 1] for opcodes 1..kOpCount.
extern const std::array<OpEntry, kOpCount> kOpTable;

// The entry of an opcode, or nullptr outside 1..kOpCount.
const OpEntry* FindOp(std::int32_t opcode);

}  // namespace orvane::gen
