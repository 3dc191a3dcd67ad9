// Writes the fuzz target's seed corpus and dictionary: the embedded program and each program file
// named on the command line, in fuzz-input form on a few canvases; a dictionary of every opcode
// word (from the opcode table) and of extreme parameter words.
//   usage: fuzz_seeds CORPUS_DIR DICTIONARY_FILE [PROGRAM.isf ...]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generator/ops/ops.h"
#include "generator/program_builder.h"
#include "resources/generator_program.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The fuzz target's -max_len (scripts/fuzz.sh); larger program files are left out.
constexpr std::size_t kMaxSeedBytes = 16384;

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string DictWord(std::uint32_t w) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "\"\\x%02X\\x%02X\\x%02X\\x%02X\"", w & 255u, (w >> 8) & 255u, (w >> 16) & 255u,
                  w >> 24);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR DICTIONARY_FILE [PROGRAM.isf ...]\n");
        return 2;
    }
    const std::string corpus = argv[1];
    // Each program on a small odd non-square canvas without wrapping and on a square wrapping one.
    auto seed = [&](const std::string& name, const std::vector<std::uint8_t>& program) {
        WriteFile(corpus + "/" + name + "-21x38", orvane::fuzz::MakeInput(5, 22, false, program));
        WriteFile(corpus + "/" + name + "-32x32w", orvane::fuzz::MakeInput(16, 16, true, program));
    };
    const std::vector<std::uint8_t> embedded(orvane::res::kGeneratorProgram,
                                             orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    seed("embedded", embedded);
    // The embedded program as a scene runs it: 256 x 256, wrapping, patched with tick and Fullness.
    std::vector<std::uint8_t> scene = orvane::fuzz::MakeInput(248, 248, true, embedded);
    scene[2] |= 2;
    scene[4] = 0x84;  // tick 388
    scene[5] = 0x01;
    scene[8] = 60;    // Fullness 60
    WriteFile(corpus + "/embedded-scene", scene);
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> program{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (program.size() + orvane::fuzz::kPrefixBytes > kMaxSeedBytes) continue;  // the fuzzer would cut it
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        seed(name.substr(0, name.find('.')), program);
    }
    // A record carrying an image must hold a whole canvas: a 48 x 48 one, small enough to mutate.
    std::vector<std::uint8_t> image(48 * 48 * 4);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 37 / 5);
    const auto imageLayer = orvane::gen::BuildProgram({orvane::gen::BuildRecord(40, {16, 255, 3, 5, 1}, 0, image)});
    WriteFile(corpus + "/ImageLayer-21x38", orvane::fuzz::MakeInput(5, 22, false, imageLayer));
    WriteFile(corpus + "/ImageLayer-48x48w", orvane::fuzz::MakeInput(32, 32, true, imageLayer));

    std::ofstream dict(argv[2]);
    dict << "# Opcode words, from the opcode table\n";
    for (std::int32_t op = 1; op <= 49; ++op)
        dict << orvane::gen::FindOp(op)->name << op << "=" << DictWord(std::uint32_t(op)) << "\n";
    dict << "# Record sizes, the header's magic, extreme and boundary parameter words\n";
    const std::uint32_t words[] = {12,    16,    28,     92,     0,          1,          2,          3,
                                   255,   256,   1023,   1024,   1025,       0x7fff,     0x8000,     0xffff,
                                   0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffffe, 0xffff8000, 0xffff0000};
    for (std::uint32_t w : words) dict << "w" << w << "=" << DictWord(w) << "\n";
    dict << "magic=\"ISF2\"\n";
    return dict ? 0 : 1;
}
