// Every input the fuzzer ever found at fault, kept in tests/fuzz/regressions/, runs cleanly, under
// the sanitizers and guard bytes; and the fuzz input's canvas sizes stay within what the
// generator promises.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/generator/test_util.h"

namespace orvane::fuzz {
namespace {

TEST(FuzzReplay, CanvasSidesStayInRange) {
    for (int s = 0; s < 256; ++s) {
        EXPECT_GE(CanvasSide(std::uint8_t(s)), gen::kMinCanvasSize) << s;
        EXPECT_LE(CanvasSide(std::uint8_t(s)), gen::kMaxCanvasSize) << s;
    }
}

// What each input must come to: a run that stays inside its buffers (guard bytes around each,
// with or without the sanitizers), ends (alpha 64 everywhere) and makes the same image each time;
// or a refusal by the program check, as for a program whose work passes the budget.
struct Expected {
    const char* input;
    bool runs;
};
constexpr Expected kExpected[] = {
    {"brush-walks-of-long-steps", false},  // ran for minutes: its work passes any budget
};

TEST(FuzzReplay, RegressionInputsRunCleanly) {
    const std::string dir = std::string(ORVANE_SOURCE_DIR) + "/tests/fuzz/regressions";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int count = 0;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] == '.' || name == "README.md") continue;
        SCOPED_TRACE(name);
        const auto expected = std::find_if(std::begin(kExpected), std::end(kExpected),
                                           [&](const Expected& x) { return name == x.input; });
        ASSERT_NE(expected, std::end(kExpected)) << "add what the input must come to to kExpected";
        std::ifstream in(dir + "/" + name, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        gen::test::GuardedBuffers guarded;
        const gen::BufferSource source = guarded.Source();
        auto g = std::make_unique<gen::Generator>();
        ASSERT_EQ(RunFuzzInput(*g, bytes.data(), bytes.size(), &source), expected->runs);
        EXPECT_TRUE(guarded.Intact());
        if (expected->runs) {
            const gen::Canvas& c = g->canvas;
            const std::vector<std::uint8_t> image(c.ImageBuffer.get(), c.ImageBuffer.get() + c.ByteCount);
            for (std::size_t i = 3; i < image.size(); i += 4) ASSERT_EQ(image[i], 64) << i;
            auto again = std::make_unique<gen::Generator>();
            ASSERT_TRUE(RunFuzzInput(*again, bytes.data(), bytes.size()));
            EXPECT_TRUE(std::equal(image.begin(), image.end(), again->canvas.ImageBuffer.get()));
        }
        ++count;
    }
    closedir(d);
    EXPECT_EQ(count, int(std::size(kExpected)));
    RecordProperty("inputs", count);
}

}  // namespace
}  // namespace orvane::fuzz
