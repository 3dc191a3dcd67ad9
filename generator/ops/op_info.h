// What every opcode is, as programs, tools and editors see it: enum class Op, kOpCount and each
// opcode's name and word layout, all generated from the list in op_list.h. Header only and free of
// operator code, so the text form of programs can use it without linking the generator.
//
// Entry points:
//   Op, kOpCount                    opcodes 1..kOpCount by name (Op::SineWarp)
//   kOpInfo[opcode - 1]             name, routine, parameter words and carried data of an opcode
//   FindOpInfo(opcode | name)       the same, or nullptr
//   FindWord(info, name)            payload index of a named parameter word
//   DomainText(domain)              a word's domain for people ("0..255", ">= 1", "any", a note)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "generator/ops/op_list.h"

namespace orvane::gen {

// The values a parameter word is meant to take. The operators clamp or skip what lies outside;
// the domain documents and never rejects.
struct WordDomain {
    std::int64_t lo;       // lowest in-domain value on any canvas
    std::int64_t hi;       // highest; above INT32_MAX for a word the operator reads unsigned
    const char* meaning;   // what the values mean, or the exact bounds where the canvas size enters them
};

// Domains as the list in op_list.h writes them.
namespace word_domains {
inline constexpr WordDomain Any{INT32_MIN, INT32_MAX, nullptr};
inline constexpr WordDomain Flag{INT32_MIN, INT32_MAX, "0: off, non-zero: on"};
inline constexpr WordDomain Unsigned{0, UINT32_MAX, "any, read unsigned"};
constexpr WordDomain Range(std::int64_t lo, std::int64_t hi) { return {lo, hi, nullptr}; }
constexpr WordDomain AtLeast(std::int64_t lo) { return {lo, INT32_MAX, nullptr}; }
constexpr WordDomain Switch(const char* meaning) { return {INT32_MIN, INT32_MAX, meaning}; }
constexpr WordDomain Note(std::int64_t lo, std::int64_t hi, const char* text) { return {lo, hi, text}; }
}  // namespace word_domains

struct ParamWord {
    const char* name;  // identifier in the text form: name=value
    WordDomain domain;
};

// Data carried in the record after the parameter words (ImageLayer's image).
struct OpData {
    const char* name = nullptr;  // nullptr: the record carries no data
    std::size_t offsetWord = 0;  // payload index of the word that places the data: the data starts
                                 // (its value with the two low bits cleared) bytes after that word
};

struct OpInfo {
    std::int32_t opcode;
    const char* name;        // name in the text form of programs and in Op
    const char* routine;     // the operator's routine; differs from name only for a second opcode
    const ParamWord* words;   // parameter words, payload word 2 first
    std::size_t wordCount;
    OpData data;
};

#define ORVANE_NO_ALIAS(opcode, Name, Of)
#define ORVANE_NO_WORD(name, domain)
#define ORVANE_NO_DATA(name, offsetWord, check)

#define ORVANE_ENUM_ENTRY(opcode, Name, ...) Name = opcode,
enum class Op : std::int32_t { ORVANE_OP_LIST(ORVANE_ENUM_ENTRY, ORVANE_ENUM_ENTRY, ORVANE_NO_WORD, ORVANE_NO_DATA) };
#undef ORVANE_ENUM_ENTRY

namespace op_list_detail {
using namespace word_domains;

// Every operator's words, one operator after the other in list order (aliases add none).
#define ORVANE_WORDS_OF(opcode, Name, items) items
#define ORVANE_WORD_ENTRY(name, domain) ParamWord{#name, domain},
inline constexpr ParamWord kWords[] = {
    ORVANE_OP_LIST(ORVANE_WORDS_OF, ORVANE_NO_ALIAS, ORVANE_WORD_ENTRY, ORVANE_NO_DATA)};
#undef ORVANE_WORDS_OF
#undef ORVANE_WORD_ENTRY

struct ListedData {
    const char* name = nullptr;
    const char* offsetWord = nullptr;
};
constexpr ListedData FirstData(std::initializer_list<ListedData> d) { return d.size() == 0 ? ListedData{} : *d.begin(); }

// Per opcode, in list order: name and the opcode it repeats (0: none), word count, data.
struct Entry {
    std::int32_t opcode;
    const char* name;
    std::int32_t sameAs;
};
#define ORVANE_ENTRY_OP(opcode, Name, items) Entry{opcode, #Name, 0},
#define ORVANE_ENTRY_ALIAS(opcode, Name, Of) Entry{opcode, #Name, std::int32_t(Op::Of)},
inline constexpr Entry kEntries[] = {
    ORVANE_OP_LIST(ORVANE_ENTRY_OP, ORVANE_ENTRY_ALIAS, ORVANE_NO_WORD, ORVANE_NO_DATA)};
#undef ORVANE_ENTRY_OP
#undef ORVANE_ENTRY_ALIAS

#define ORVANE_COUNT_OP(opcode, Name, items) std::size_t(0 items),
#define ORVANE_COUNT_ALIAS(opcode, Name, Of) std::size_t(0),
#define ORVANE_COUNT_WORD(name, domain) +1
inline constexpr std::size_t kWordCounts[] = {
    ORVANE_OP_LIST(ORVANE_COUNT_OP, ORVANE_COUNT_ALIAS, ORVANE_COUNT_WORD, ORVANE_NO_DATA)};
#undef ORVANE_COUNT_OP
#undef ORVANE_COUNT_ALIAS
#undef ORVANE_COUNT_WORD

#define ORVANE_DATA_OP(opcode, Name, items) FirstData({items}),
#define ORVANE_DATA_ALIAS(opcode, Name, Of) ListedData{},
#define ORVANE_DATA_ENTRY(name, offsetWord, check) ListedData{#name, #offsetWord},
inline constexpr ListedData kData[] = {ORVANE_OP_LIST(ORVANE_DATA_OP, ORVANE_DATA_ALIAS, ORVANE_NO_WORD, ORVANE_DATA_ENTRY)};
#undef ORVANE_DATA_OP
#undef ORVANE_DATA_ALIAS
#undef ORVANE_DATA_ENTRY

constexpr bool Same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace op_list_detail

// Opcodes run from 1 to kOpCount, each with exactly one entry.
inline constexpr std::int32_t kOpCount = std::int32_t(std::size(op_list_detail::kEntries));

namespace op_list_detail {

constexpr std::array<OpInfo, kOpCount> BuildOpInfo() {
    std::array<OpInfo, kOpCount> out{};
    std::size_t first = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Entry& e = kEntries[i];
        out[i] = OpInfo{e.opcode, e.name, e.name, kWords + first, kWordCounts[i], OpData{}};
        if (kData[i].name != nullptr) {
            out[i].data.name = kData[i].name;
            for (std::size_t w = 0; w < kWordCounts[i]; ++w)
                if (Same(kWords[first + w].name, kData[i].offsetWord)) out[i].data.offsetWord = w + 2;
        }
        first += kWordCounts[i];
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Entry& e = kEntries[i];
        if (e.sameAs == 0) continue;
        out[i] = out[std::size_t(e.sameAs - 1)];
        out[i].opcode = e.opcode;
        out[i].name = e.name;
    }
    return out;
}

}  // namespace op_list_detail

// kOpInfo[opcode - 1] describes that opcode.
inline constexpr std::array<OpInfo, kOpCount> kOpInfo = op_list_detail::BuildOpInfo();

constexpr const OpInfo* FindOpInfo(std::int32_t opcode) {
    return opcode >= 1 && opcode <= kOpCount ? &kOpInfo[std::size_t(opcode - 1)] : nullptr;
}
inline const OpInfo* FindOpInfo(std::string_view name) {
    for (const OpInfo& op : kOpInfo)
        if (name == op.name) return &op;
    return nullptr;
}
constexpr const OpInfo& InfoOf(Op op) { return kOpInfo[std::size_t(std::int32_t(op) - 1)]; }

// Payload index (2...) of a parameter word by name, or 0 when the operator has no such word.
inline std::size_t FindWord(const OpInfo& op, std::string_view name) {
    for (std::size_t i = 0; i < op.wordCount; ++i)
        if (name == op.words[i].name) return i + 2;
    return 0;
}

inline std::string DomainText(const WordDomain& d) {
    if (d.meaning != nullptr) return d.meaning;
    if (d.lo <= INT32_MIN && d.hi >= INT32_MAX) return "any";
    if (d.hi == INT32_MAX) return ">= " + std::to_string(d.lo);
    return std::to_string(d.lo) + ".." + std::to_string(d.hi);
}

namespace op_list_detail {

constexpr bool ListIsComplete() {
    for (std::int32_t i = 0; i < kOpCount; ++i) {
        const OpInfo& op = kOpInfo[std::size_t(i)];
        if (op.opcode != i + 1) return false;  // opcodes 1..kOpCount in order, none missing
        for (std::int32_t j = 0; j < i; ++j)
            if (Same(op.name, kOpInfo[std::size_t(j)].name)) return false;  // names unique
        for (std::size_t w = 0; w < op.wordCount; ++w)
            for (std::size_t v = 0; v < w; ++v)
                if (Same(op.words[w].name, op.words[v].name)) return false;  // word names unique
        if (op.data.name != nullptr && op.data.offsetWord == 0) return false;  // data placed by a word
    }
    return true;
}
static_assert(ListIsComplete(), "op_list.h: opcodes 1..N in order, unique names, data placed by one of its words");
static_assert(InfoOf(Op::ImageLayer47).words == InfoOf(Op::ImageLayer).words, "40 and 47 share ImageLayer");

}  // namespace op_list_detail

}  // namespace orvane::gen
