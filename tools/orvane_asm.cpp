// orvane-asm: turns a generator program written as text into a program file (.isf).
//
// One record per line:   OperatorName word word ...   (parameter words, decimal or 0x hex)
//   skip OperatorName ...   the same record with its skip flag set
//   op:N word ...           a record with a bare opcode N (unknown opcodes pass without effect)
//   data b b b ...          appends raw bytes (0..255) to the previous record, e.g. an image
//   # ...                   a comment; blank lines are ignored
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/ops/ops.h"
#include "generator/program_builder.h"

namespace {

struct PendingRecord {
    std::int32_t opcode = 0;
    std::int32_t skip = 0;
    std::vector<std::int32_t> words;
    std::vector<std::uint8_t> data;
};

bool ParseNumber(const std::string& token, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), &end, 0);
    if (token.empty() || errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: orvane-asm PROGRAM.txt PROGRAM.isf\n");
        return argc == 2 ? 0 : 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "orvane-asm: cannot open %s\n", argv[1]);
        return 2;
    }
    std::vector<PendingRecord> records;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream tokens(line);
        std::string head;
        if (!(tokens >> head)) continue;
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "orvane-asm: %s:%d: %s\n", argv[1], lineNo, why.c_str());
            return 2;
        };
        std::string token;
        long long v = 0;
        if (head == "data") {
            if (records.empty()) return fail("data before any record");
            while (tokens >> token) {
                if (!ParseNumber(token, 0, 255, v)) return fail("data byte '" + token + "' is not 0..255");
                records.back().data.push_back(std::uint8_t(v));
            }
            continue;
        }
        PendingRecord r;
        if (head == "skip") {
            r.skip = 1;
            if (!(tokens >> head)) return fail("skip needs an operator");
        }
        if (head.rfind("op:", 0) == 0) {
            if (!ParseNumber(head.substr(3), INT32_MIN, INT32_MAX, v)) return fail("bad opcode '" + head + "'");
            r.opcode = std::int32_t(v);
        } else if (const auto* op = orvane::gen::FindOpByName(head.c_str())) {
            r.opcode = op->opcode;
        } else {
            return fail("unknown operator '" + head + "'");
        }
        while (tokens >> token) {
            if (!ParseNumber(token, INT32_MIN, 4294967295LL, v)) return fail("bad word '" + token + "'");
            r.words.push_back(std::int32_t(std::uint32_t(v)));
        }
        records.push_back(std::move(r));
    }
    std::vector<std::vector<std::uint8_t>> built;
    for (const PendingRecord& r : records) built.push_back(orvane::gen::BuildRecord(r.opcode, r.words, r.skip, r.data));
    const std::vector<std::uint8_t> program = orvane::gen::BuildProgram(built, "Orvane example");
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
    if (!out) {
        std::fprintf(stderr, "orvane-asm: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
