// orvane-asm as scripts call it: both directions through files, faults that leave no output, and
// --info on what a saver makes of a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace {

using orvane::tools::test::Result;

Result RunAsm(const std::string& args) { return orvane::tools::test::RunTool(ORVANE_ASM_PATH, args); }

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

using OrvaneAsm = orvane::tools::test::ToolTest;

TEST_F(OrvaneAsm, AssemblesAndDisassemblesThroughFiles) {
    Write("p.txt", Text("# two records\nStoreImage 0\nskip BlendStore 255 0 0 2\n"));
    ASSERT_EQ(RunAsm(Path("p.txt") + " " + Path("p.isf")).status, 0);
    const auto program = Read("p.isf");
    ASSERT_EQ(program.size(), 92u + 16u + 28u);
    ASSERT_EQ(RunAsm("--disassemble " + Path("p.isf") + " " + Path("q.txt")).status, 0);
    const auto text = Read("q.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "StoreImage unused=0\nskip BlendStore blendAmount=255 offsetX=0 offsetY=0 blendMode=2\n");
    ASSERT_EQ(RunAsm(Path("q.txt") + " " + Path("q.isf")).status, 0);
    EXPECT_EQ(Read("q.isf"), program);
    EXPECT_EQ(RunAsm("--help").status, 0);
    // "-" is standard input and output, both ways.
    const Result piped = RunAsm("- - < " + Path("p.txt") + " | " + ORVANE_ASM_PATH + " --disassemble - -");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.output, std::string(text.begin(), text.end()));
}

// A fault is one line and exit status 2; no output appears and an existing one stays as it was.
TEST_F(OrvaneAsm, FaultsWriteNothing) {
    Write("bad.txt", Text("StoreImage 0\nSineWarp 1 2 3\n"));
    Write("bad.isf", {92, 0, 0, 0, 'I', 'S', 'F'});
    Write("good.txt", Text("ClearImage\n"));
    // A byte-order mark and lone CRs as line ends; the NUL is shown, and the message goes on after it.
    Write("nul.txt", Text(std::string("\xEF\xBB\xBFStoreImage 0\r\rFoo\0Bar 1\r", 27)));
    const struct {
        std::string args;
        std::string says;
        std::string output;
    } cases[] = {
        {Path("bad.txt") + " " + Path("out"), Path("bad.txt") + ":2: too few words: SineWarp takes 7", "out"},
        {Path("nul.txt") + " " + Path("out"), Path("nul.txt") + ":3: unknown operator 'Foo\\x00Bar'\n", "out"},
        {"--disassemble " + Path("bad.isf") + " " + Path("out"), Path("bad.isf") + ": header is 7 bytes", "out"},
        {Path("absent.txt") + " " + Path("out"), "orvane-asm: cannot read", "out"},
        {Path("good.txt") + " " + Path("no/such/folder/out"), "orvane-asm: cannot write", "no/such/folder/out"},
        {Path("good.txt"), "usage: orvane-asm", "out"},
        {"--bogus " + Path("good.txt") + " " + Path("out"), "usage: orvane-asm", "out"},
    };
    for (const auto& c : cases) {
        Write("out", {7, 7, 7});
        const Result r = RunAsm(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.output.rfind(c.says, 0), 0u) << c.args << ": " << r.output;
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 3) << r.output;  // usage is three lines
        EXPECT_EQ(Read("out"), (std::vector<std::uint8_t>{7, 7, 7})) << c.args;
    }
    const Result textFault = RunAsm(cases[0].args);
    EXPECT_EQ(std::count(textFault.output.begin(), textFault.output.end(), '\n'), 1) << textFault.output;
}

// What a saver will do with a program of its folder: run it within the budget, the scene's tick
// in its first record's seed word when that operator has one, and as stored otherwise.
TEST_F(OrvaneAsm, InfoTellsWorkAndSeed) {
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"Plasma 1 2 256 256 256 255 0 0 0 1\n", "seed: record 1 (Plasma) gets the scene's tick"},
        {"TwirlTiles 174 1 1 50 1\n", "seed: record 1 (TwirlTiles) gets the scene's tick"},
        {"SineWarp 1 1 1 1 0 0 1\nPlasma 1 2 256 256 256 255 0 0 0 1\n", "seed: none (record 1 is SineWarp"},
        {"header count=0\n", "seed: none (no records)"},
        {"Dilate 100000\n", "(over it: refused)"},
    };
    for (const auto& c : cases) {
        Write("p.txt", {c.text.begin(), c.text.end()});
        const Result r = RunAsm("--info " + Path("p.txt"));
        EXPECT_EQ(r.status, 0) << c.text;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.text << r.output;
        EXPECT_NE(r.output.find("work 256x256: "), std::string::npos) << r.output;
    }
    Write("bad.isf", {92, 0, 0, 0, 'I', 'S', 'F', '2', 0, 0, 0, 0, 1, 0, 0, 0});
    const Result bad = RunAsm("--info " + Path("bad.isf"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("header"), std::string::npos) << bad.output;
}

}  // namespace
