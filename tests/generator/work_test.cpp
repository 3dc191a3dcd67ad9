// Work estimates and the work budget of the program check: real programs stay far below the
// budget, records that once ran for hours are refused up front, estimates saturate instead of
// wrapping, and the budget's edge falls exactly on the program's estimate.
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "generator/ops/ops.h"
#include "generator/program.h"
#include "resources/generator_program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

TEST(Work, RealProgramsStayFarBelowTheBudget) {
    // The saver's scene at every Fullness the dialog offers, and every example (all made for
    // 256 x 256); there with a margin of twenty, and still with a margin of three at 1024 x 1024.
    std::vector<std::vector<std::uint8_t>> programs;
    for (ExampleProgram& e : ExamplePrograms()) programs.push_back(std::move(e.bytes));
    ASSERT_GE(programs.size(), 40u);
    for (std::int32_t fullness = 1; fullness <= 128; ++fullness) {
        std::vector<std::uint8_t> p(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
        PatchProgram(p.data(), p.size(), ProgramPatch{388, fullness});
        programs.push_back(p);
    }
    for (const auto& p : programs) {
        EXPECT_LE(ProgramWork(p.data(), p.size(), 256, 256) * 20, kDefaultWorkBudget);
        EXPECT_LE(ProgramWork(p.data(), p.size(), 1024, 1024) * 3, kDefaultWorkBudget);
        EXPECT_FALSE(ValidateProgram(p.data(), p.size(), 256, 256).has_value());
    }
}

// The embedded program's first record with some words replaced.
std::vector<std::int32_t> Rectangles(std::int32_t count, std::int32_t w, std::int32_t h) {
    return {388, count, w, h, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1};
}

TEST(Work, RecordsThatRanForHoursAreRefused) {
    const struct {
        const char* what;
        std::int32_t size;  // square canvas
        Op op;
        std::vector<std::int32_t> words;
    } cases[] = {
        {"65535 rectangles on the smallest canvas", 16, Op::BrushRectangles, Rectangles(65535, 65, 65)},
        {"2^31 - 1 rectangles", 16, Op::BrushRectangles, Rectangles(INT32_MAX, 65, 65)},
        {"a filled rectangle of 32767 x 32767", 256, Op::BrushRectangles, Rectangles(1, 32767, 32767)},
        {"2^31 - 1 lines", 16, Op::BrushLines, {12, INT32_MAX, 40, 0, 4, 255, 255, 255, 255, 0, 0, 0, 0, 0, 40, 2}},
        {"65535 circles", 16, Op::BrushCircles, {21, 65535, 12, 6, 2, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1}},
        {"filled circles of raw 16-bit radii", 256, Op::BrushCircles, {21, 10, -1, 0, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1}},
        {"2^31 - 1 sprayed stamps", 16, Op::BrushSpray, {51, INT32_MAX, 6, 255, 255, 255, 255, 0, 0, 0, 0, 40}},
        {"2^31 - 1 spots", 16, Op::SpotSpray, {11, INT32_MAX, 80, 15, 255, 255, 200, 255, 0, 0, 0, 0}},
        {"2^31 - 1 walks", 16, Op::BrushWalks, {41, INT32_MAX, 800, 5, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50}},
        {"Dilate 2^31 - 1 passes", 1024, Op::Dilate, {INT32_MAX}},
        {"Soften 2^31 - 1 passes", 256, Op::Soften, {INT32_MAX, INT32_MAX}},
        {"NoiseWarp 2^31 - 1 passes", 256, Op::NoiseWarp, {42, 255, INT32_MAX}},
        {"BrushPattern of one-pixel periods and brush 128", 256, Op::BrushPattern, {256, 256, 128, 1, 200, 0, 0, 0, 50, 1}},
        {"MotionBlur at its longest, aslant", 1024, Op::MotionBlur, {16384, 30}},
        {"Kaleidoscope of one-pixel cells", 1024, Op::Kaleidoscope, {90, 30, INT32_MAX, 1}},
        {"curves of 256 points far apart", 256, Op::BrushCurves, {31, 100, 256, 256, 32767, 3, 255, 255, 255, 255, 0, 0, 0, 0, 50, 1}},
    };
    for (const auto& c : cases) {
        const auto p = BuildProgram({BuildRecord(c.op, c.words)});
        const auto err = ValidateProgram(p.data(), p.size(), c.size, c.size);
        ASSERT_TRUE(err.has_value()) << c.what;
        EXPECT_TRUE(err->overBudget) << c.what;
        EXPECT_EQ(err->record, 1) << c.what;
        EXPECT_EQ(err->offset, 92u) << c.what;
        EXPECT_NE(err->message.find(std::string(InfoOf(c.op).name) + ": work estimate "), std::string::npos)
            << err->message;
        // Skipped, the same record costs nothing but the driver's step.
        const auto skipped = BuildProgram({BuildRecord(c.op, c.words, 1)});
        EXPECT_FALSE(ValidateProgram(skipped.data(), skipped.size(), c.size, c.size).has_value()) << c.what;
    }
}

TEST(Work, EstimatesGrowWithCountsAndPassesAndSaturate) {
    // Every word that counts repetitions (named so in the operator list) raised through a ladder
    // of values, the other words at one extreme or another: an estimate that wrapped round
    // instead of saturating would fall somewhere along the ladder.
    const std::string_view growing[] = {"count", "passes", "averagePasses", "halfLength", "cells"};
    const std::int32_t ladder[] = {0, 1, 2, 255, 1024, 32767, 65535, 1 << 24, INT32_MAX};
    int checked = 0;
    for (const OpInfo& info : kOpInfo) {
        for (const std::string_view name : growing) {
            const std::size_t word = FindWord(info, name);
            if (word == 0) continue;
            ++checked;
            for (std::int32_t base : {0, 1, 1000, INT32_MAX}) {
                Work last = 0;
                for (std::int32_t v : ladder) {
                    std::vector<std::int32_t> words(16, base);
                    words[word - 2] = v;
                    const auto record = BuildRecord(info.opcode, words);
                    const OpArgs args{record.data() + 4, record.size() - 4, record.size() - 4};
                    const Work w = RecordWork(args, 1024, 1024);
                    EXPECT_GE(w, last) << info.name << " " << name << " = " << v << ", others " << base;
                    last = w;
                }
            }
        }
    }
    EXPECT_GE(checked, 17);
}

TEST(Work, TheBudgetEdgeIsTheProgramsEstimate) {
    const auto p = BuildProgram({BuildRecord(Op::Plasma, {77, 120, 256, 256, 256, 255, 0, 0, 1, 0}),
                                 BuildRecord(Op::Soften, {2, 0}), BuildRecord(Op::BrushRectangles, Rectangles(5, 65, 65))});
    const Work total = ProgramWork(p.data(), p.size(), 64, 48);
    EXPECT_FALSE(ValidateProgram(p.data(), p.size(), 64, 48, total).has_value());
    const auto err = ValidateProgram(p.data(), p.size(), 64, 48, total - 1);
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->overBudget);
    EXPECT_EQ(err->record, 3);
    EXPECT_EQ(err->offset, 92u + 52u + 20u);
    EXPECT_NE(err->message.find("takes the program's total to " + std::to_string(total)), std::string::npos)
        << err->message;
}

}  // namespace
}  // namespace orvane::gen::test
