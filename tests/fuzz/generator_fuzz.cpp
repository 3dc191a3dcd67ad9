// libFuzzer target: generator programs on canvases of many sizes, both wrap settings, patched or
// not; checked as the tools check them, then run under AddressSanitizer and UBSan. One generator
// serves every input, as one serves every scene of the saver (its tables are built once).
#include <memory>

#include "generator/generator.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto g = std::make_unique<orvane::gen::Generator>();
    orvane::fuzz::RunFuzzInput(*g, data, size);
    return 0;
}
