// Every input the fuzzer ever found at fault, kept in tests/fuzz/regressions/, runs cleanly under
// the sanitizers; and the fuzz input's canvas sizes stay within what the generator promises.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "tests/fuzz/fuzz_input.h"

namespace orvane::fuzz {
namespace {

TEST(FuzzReplay, CanvasSidesStayInRange) {
    for (int s = 0; s < 256; ++s) {
        EXPECT_GE(CanvasSide(std::uint8_t(s)), gen::kMinCanvasSize) << s;
        EXPECT_LE(CanvasSide(std::uint8_t(s)), gen::kMaxCanvasSize) << s;
    }
}

TEST(FuzzReplay, RegressionInputsRunCleanly) {
    const std::string dir = std::string(ORVANE_SOURCE_DIR) + "/tests/fuzz/regressions";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int count = 0;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] == '.' || name == "README.md") continue;
        SCOPED_TRACE(name);
        std::ifstream in(dir + "/" + name, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto g = std::make_unique<gen::Generator>();
        RunFuzzInput(*g, bytes.data(), bytes.size());  // the sanitizers report any fault
        ++count;
    }
    closedir(d);
    RecordProperty("inputs", count);
}

}  // namespace
}  // namespace orvane::fuzz
