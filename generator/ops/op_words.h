// Named views of operator records' parameter words, generated from the list in op_list.h, so that
// an operator and its work estimate say `w.brushSize` where the record has a word. Header only;
// reads the record through OpArgs and nothing else.
//
// Entry points:
//   Words<Op::Name>(args)    every parameter word of the record, by the list's names; a word
//                            past the program's end reads 0, as OpArgs::Word has it
//   OpWords<Op::Name>        the view's type (a second opcode has its operator's view)
//   CompositeOf(w)           the composite words of a view that has them, as one value
//   RgbOf(w)                 the colour words likewise
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "generator/op_args.h"
#include "generator/ops/op_info.h"

namespace orvane::gen {

namespace op_words {
using namespace word_domains;

// A word's type: unsigned where its domain reaches above INT32_MAX (the operator reads it
// unsigned), else signed.
template <std::int64_t hi>
using WordType = std::conditional_t<(hi > INT32_MAX), std::uint32_t, std::int32_t>;

// One struct per operator, its words as members in record order (payload word 2 first) ...
#define ORVANE_VIEW_MEMBER(name, domain) WordType<(domain).hi> name;
#define ORVANE_VIEW_STRUCT(opcode, Name, items)       \
    struct Name {                                     \
        items static Name Read(const OpArgs& record); \
    };
ORVANE_OP_LIST(ORVANE_VIEW_STRUCT, ORVANE_NO_ALIAS, ORVANE_VIEW_MEMBER, ORVANE_NO_DATA)
#undef ORVANE_VIEW_STRUCT
#undef ORVANE_VIEW_MEMBER

// ... read word by word from payload word 2 on (a braced list runs its reads in order).
#define ORVANE_VIEW_READ(name, domain) WordType<(domain).hi>(record.Word(at++)),
#define ORVANE_VIEW_READER(opcode, Name, items)                     \
    inline Name Name::Read([[maybe_unused]] const OpArgs& record) { \
        [[maybe_unused]] std::size_t at = 2;                        \
        return Name{items};                                         \
    }
ORVANE_OP_LIST(ORVANE_VIEW_READER, ORVANE_NO_ALIAS, ORVANE_VIEW_READ, ORVANE_NO_DATA)
#undef ORVANE_VIEW_READER
#undef ORVANE_VIEW_READ

// Which view an opcode has: its own, or for a second opcode that of the operator it repeats.
template <Op op>
struct ViewOf;
#define ORVANE_VIEW_OF_OP(opcode, Name, items) \
    template <>                                \
    struct ViewOf<Op::Name> {                  \
        using type = Name;                     \
    };
#define ORVANE_VIEW_OF_ALIAS(opcode, Name, Of) \
    template <>                                \
    struct ViewOf<Op::Name> {                  \
        using type = Of;                       \
    };
ORVANE_OP_LIST(ORVANE_VIEW_OF_OP, ORVANE_VIEW_OF_ALIAS, ORVANE_NO_WORD, ORVANE_NO_DATA)
#undef ORVANE_VIEW_OF_OP
#undef ORVANE_VIEW_OF_ALIAS

// Each view holds its words and nothing else: one 32-bit member a word.
#define ORVANE_VIEW_SIZE(opcode, Name, items)                                                              \
    static_assert(std::is_trivially_copyable_v<Name> &&                                                    \
                      (InfoOf(Op::Name).wordCount == 0 || sizeof(Name) == 4 * InfoOf(Op::Name).wordCount), \
                  #Name ": one 32-bit member per word");
ORVANE_OP_LIST(ORVANE_VIEW_SIZE, ORVANE_NO_ALIAS, ORVANE_NO_WORD, ORVANE_NO_DATA)
#undef ORVANE_VIEW_SIZE

}  // namespace op_words

template <Op op>
using OpWords = typename op_words::ViewOf<op>::type;

template <Op op>
inline OpWords<op> Words(const OpArgs& args) {
    return OpWords<op>::Read(args);
}

// The word groups that many layouts share (ORVANE_RGB_WORDS, ORVANE_COMPOSITE_WORDS in op_list.h),
// taken whole from any view that has them.
struct RgbWords {
    std::int32_t red, green, blue;
};
struct CompositeWords {
    std::int32_t blendAmount, offsetX, offsetY, blendMode;
};
template <class View>
constexpr RgbWords RgbOf(const View& w) {
    return {w.red, w.green, w.blue};
}
template <class View>
constexpr CompositeWords CompositeOf(const View& w) {
    return {w.blendAmount, w.offsetX, w.offsetY, w.blendMode};
}

}  // namespace orvane::gen
