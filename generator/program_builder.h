// Building generator programs in memory: records and whole programs as bytes. Used by the
// assembler tool, the tests and the benchmarks; the saver itself only runs stored programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/ops/op_info.h"

namespace orvane::gen {

// Appends a 32-bit little-endian word.
inline void PutWord(std::vector<std::uint8_t>& out, std::int32_t w) {
    const auto u = std::uint32_t(w);
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(u >> (8 * i)));
}

// One operator record: size word, opcode, skip flag, parameter words, then raw bytes (an image
// carried in the record), padded with zeros to a multiple of 4.
inline std::vector<std::uint8_t> BuildRecord(std::int32_t opcode, const std::vector<std::int32_t>& params,
                                             std::int32_t skip = 0,
                                             const std::vector<std::uint8_t>& extra = {}) {
    std::vector<std::uint8_t> out;
    const std::size_t size = 12 + 4 * params.size() + ((extra.size() + 3) & ~std::size_t(3));
    PutWord(out, std::int32_t(size));
    PutWord(out, opcode);
    PutWord(out, skip);
    for (std::int32_t p : params) PutWord(out, p);
    out.insert(out.end(), extra.begin(), extra.end());
    out.resize(size, 0);
    return out;
}

inline std::vector<std::uint8_t> BuildRecord(Op op, const std::vector<std::int32_t>& params, std::int32_t skip = 0,
                                             const std::vector<std::uint8_t>& extra = {}) {
    return BuildRecord(std::int32_t(op), params, skip, extra);
}

// A 92-byte header ("ISF2", the record count, 256 x 256, a notice) followed by the records.
inline std::vector<std::uint8_t> BuildProgram(const std::vector<std::vector<std::uint8_t>>& records,
                                              const std::string& notice = "") {
    std::vector<std::uint8_t> out;
    PutWord(out, 92);
    out.insert(out.end(), {'I', 'S', 'F', '2'});
    PutWord(out, 200);
    PutWord(out, std::int32_t(records.size()));
    PutWord(out, 256);
    PutWord(out, 256);
    PutWord(out, 1);
    for (std::size_t i = 0; i < 64; ++i) out.push_back(i < notice.size() && i < 63 ? std::uint8_t(notice[i]) : 0);
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Runs one record against g (as the driver would, without the final alpha pass).
inline void RunRecord(Generator& g, const std::vector<std::uint8_t>& record) {
    OpArgs args;
    args.data = record.data() + 4;
    args.recordBytes = record.size() - 4;
    args.availableBytes = record.size() - 4;
    ExecuteOp(g, args);
}
inline void RunOp(Generator& g, Op op, const std::vector<std::int32_t>& params) {
    RunRecord(g, BuildRecord(op, params));
}

}  // namespace orvane::gen
