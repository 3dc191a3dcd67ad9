// OpArgs: read-only view of one operator record's payload (opcode, skip flag, parameters).
// Words are 32-bit signed little-endian. Reading past the end of the program yields 0, so
// a short record in a program file can never make an operator read outside the program.
// Operators read their parameter words by name, through the views of generator/ops/op_words.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::gen {

struct OpArgs {
    const std::uint8_t* data = nullptr;  // payload start (record start + 4)
    std::size_t recordBytes = 0;         // payload bytes of this record (size word excluded)
    std::size_t availableBytes = 0;      // payload bytes up to the end of the program

    // Payload word i (0 opcode, 1 skip flag, 2... parameters); 0 beyond the program's end.
    std::int32_t Word(std::size_t i) const {
        const std::size_t at = i * 4;
        if (data == nullptr || at + 4 > availableBytes) return 0;
        const std::uint32_t v = std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
                                std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
        return std::int32_t(v);
    }
    // The same word read as unsigned (percentages, counts the operators read unsigned).
    std::uint32_t UWord(std::size_t i) const { return std::uint32_t(Word(i)); }
};

}  // namespace orvane::gen
