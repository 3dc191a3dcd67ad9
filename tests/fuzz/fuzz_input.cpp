// The fuzz input's decoding and run, shared by the libFuzzer target and the regression replay.
#include "tests/fuzz/fuzz_input.h"

#include <algorithm>

#include "generator/generator.h"
#include "generator/program.h"

namespace orvane::fuzz {
namespace {

std::uint32_t ReadWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::int32_t CanvasSide(std::uint8_t s) {
    static const std::int32_t kLarge[8] = {256, 1024, 1023, 17, 1000, 512, 768, 999};
    // Selectors 0..191 map to 16 + s % 48, that is 16..63; selector 5 gives 21 and 22 gives 38.
    if (s < 192) return 16 + s % 48;
    // Selectors 192..247 step by 8 from 65 up to 505; 200 gives 129.
    if (s < 248) return 65 + (s - 192) * 8;
    // The last eight selectors index kLarge, so 248 gives 256.
    return kLarge[s - 248];
}

std::vector<std::uint8_t> MakeInput(std::uint8_t widthSelector, std::uint8_t heightSelector, bool wrap,
                                    const std::vector<std::uint8_t>& program) {
    // The prefix starts zeroed: bit 1 of byte 2 stays clear, so the patch words are never used.
    std::vector<std::uint8_t> out(kPrefixBytes + program.size(), 0);
    out[0] = widthSelector;
    out[1] = heightSelector;
    out[2] = wrap ? 1 : 0;
    std::copy(program.begin(), program.end(), out.begin() + kPrefixBytes);
    return out;
}

bool RunFuzzInput(gen::Generator& g, const std::uint8_t* data, std::size_t size, const gen::BufferSource* source) {
    if (size < kPrefixBytes) return false;
    const std::int32_t width = CanvasSide(data[0]), height = CanvasSide(data[1]);
    std::vector<std::uint8_t> program(data + kPrefixBytes, data + size);
    // The patch goes in before validation, so the check judges the program that will actually run.
    if ((data[2] & 2) != 0) {
        gen::ProgramPatch patch;
        patch.tick = ReadWord(data + 4);
        patch.fullness = std::int32_t(ReadWord(data + 8));
        gen::PatchProgram(program.data(), program.size(), patch);
    }
    // A nonzero validation result means the program is refused and is not run.
    if (gen::ValidateProgram(program.data(), program.size(), width, height)) return false;
    gen::GenSeed(g, 0);
    if (gen::AllocateCanvas(g, width, height, source != nullptr ? *source : gen::BufferSource{})) return false;
    // Only bit 0 of byte 2 sets wrapping; bit 1 chose the patch above.
    g.canvas.WrapEdges = data[2] & 1;
    gen::RunGenerator(g, program.data(), program.size(), nullptr);
    return true;
}

}  // namespace orvane::fuzz
