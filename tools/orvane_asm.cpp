// orvane-asm: generator programs from their text form into program files (.isf), and back.
//   orvane-asm IN.txt OUT.isf                  assemble
//   orvane-asm --disassemble IN.isf OUT.txt    disassemble
//   orvane-asm --info IN                       records, work and seed of a program or its text
// The text form is in README.md and tools/program_text.h. A fault is one line on stderr,
// "IN:LINE: message" for a fault in the text, and exit status 2; then no output is written.
// IN and OUT may be - (standard input, standard output); paths are read and written safely
// (tools/safe_file.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "generator/ops/op_info.h"
#include "generator/program.h"
#include "tools/program_check.h"
#include "tools/program_text.h"
#include "tools/safe_file.h"
#include "tools/tool_main.h"

namespace {

constexpr const char kUsage[] =
    "usage: orvane-asm IN.txt OUT.isf\n"
    "       orvane-asm --disassemble IN.isf OUT.txt\n"
    "       orvane-asm --info IN\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "orvane-asm: %s\n", message.c_str());
    return 2;
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::string Percent(orvane::gen::Work work) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * double(work) / double(orvane::gen::kDefaultWorkBudget));
    return text;
}

// --info: what a saver would make of the program (a program file, or text that assembles to one):
// its records, its work at the saver's canvas and the largest, and whether each showing differs.
int Info(const std::string& in, const std::string& input) {
    namespace gen = orvane::gen;
    std::vector<std::uint8_t> program(input.begin(), input.end());
    if (input.size() < 8 || std::memcmp(input.data() + 4, "ISF2", 4) != 0) {
        auto result = orvane::text::AssembleProgram(input);
        if (result.error) {
            std::fprintf(stderr, "%s:%d: %s\n", in.c_str(), result.error->line, result.error->message.c_str());
            return 2;
        }
        program = std::move(result.bytes);
    }
    const std::string fault = orvane::tools::CheckProgram(in, program.data(), program.size(), 256, 256, gen::kWorkMax);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        return 2;
    }
    const std::uint32_t count = ReadLe32(program.data() + 12);  // the checked header holds it
    std::printf("records: %u\n", unsigned(count));
    for (const int side : {256, 1024}) {
        const gen::Work work = gen::ProgramWork(program.data(), program.size(), side, side);
        std::printf("work %dx%d: %llu units, %s of the budget%s\n", side, side, static_cast<unsigned long long>(work),
                    Percent(work).c_str(), work > gen::kDefaultWorkBudget ? " (over it: refused)" : "");
    }
    // The checked program's first record lies inside it, opcode word included (a record too short
    // for its opcode reads 0 there, as the driver does).
    const std::size_t first = ReadLe32(program.data()) & ~3u;
    const std::uint32_t opcode =
        count > 0 && ReadLe32(program.data() + first) >= 8 ? ReadLe32(program.data() + first + 4) : 0;
    const gen::OpInfo* op = gen::FindOpInfo(std::int32_t(opcode));
    const std::string name = op != nullptr ? op->name : "opcode " + std::to_string(opcode);
    if (gen::FirstRecordSeedWord(program.data(), program.size()) != 0)
        std::printf("seed: record 1 (%s) gets the scene's tick in its seed word, so each showing differs\n",
                    name.c_str());
    else
        std::printf("seed: none (%s): the program runs as stored, the same at each showing\n",
                    count == 0 ? "no records" : ("record 1 is " + name + ", without a seed word").c_str());
    return 0;
}

// The whole run; main() only adds the last word on exceptions.
int Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.empty() && args[0] == "--info") {
        if (args.size() != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const orvane::tools::InputFile read = orvane::tools::ReadInputFile(args[1]);
        if (!read.error.empty()) return Fail(read.error);
        return Info(args[1], std::string(read.bytes.begin(), read.bytes.end()));
    }
    const bool disassemble = !args.empty() && args[0] == "--disassemble";
    if (args.size() != (disassemble ? 3u : 2u) || (!disassemble && args[0].size() > 1 && args[0][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& in = args[disassemble ? 1 : 0];
    const std::string& out = args[disassemble ? 2 : 1];
    const orvane::tools::InputFile read = orvane::tools::ReadInputFile(in);
    if (!read.error.empty()) return Fail(read.error);
    const std::string input(read.bytes.begin(), read.bytes.end());

    std::vector<std::uint8_t> output;
    if (disassemble) {
        const auto result =
            orvane::text::DisassembleProgram(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        if (result.error) {
            std::fprintf(stderr, "%s: %s\n", in.c_str(), result.error->c_str());
            return 2;
        }
        output.assign(result.text.begin(), result.text.end());
    } else {
        auto result = orvane::text::AssembleProgram(input);
        if (result.error) {
            std::fprintf(stderr, "%s:%d: %s\n", in.c_str(), result.error->line, result.error->message.c_str());
            return 2;
        }
        output = std::move(result.bytes);
    }
    const std::string error = orvane::tools::WriteOutputs({{out, output.data(), output.size()}});
    if (!error.empty()) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return orvane::tools::GuardedMain("orvane-asm", 2, Run, argc, argv); }
