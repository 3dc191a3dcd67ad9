// orvane-asm: generator programs from their text form into program files (.isf), and back.
//   orvane-asm IN.txt OUT.isf                  assemble
//   orvane-asm --disassemble IN.isf OUT.txt    disassemble
// The text form is in README.md and tools/program_text.h. A fault is one line on stderr,
// "IN:LINE: message" for a fault in the text, and exit status 2; then no output is written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/image_writer.h"
#include "tools/program_text.h"

namespace {

constexpr const char kUsage[] =
    "usage: orvane-asm IN.txt OUT.isf\n"
    "       orvane-asm --disassemble IN.isf OUT.txt\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "orvane-asm: %s\n", message.c_str());
    return 2;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool disassemble = !args.empty() && args[0] == "--disassemble";
    if (args.size() != (disassemble ? 3u : 2u) || (!disassemble && !args[0].empty() && args[0][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& in = args[disassemble ? 1 : 0];
    const std::string& out = args[disassemble ? 2 : 1];
    std::string input;
    if (!ReadFile(in, input)) return Fail("cannot read " + in);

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
    if (!orvane::tools::WriteRaw(out, output.data(), output.size())) return Fail("cannot write " + out);
    return 0;
}
