// orvane-gen as scripts call it: options, outputs, and rejection of malformed program files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generator/program.h"
#include "generator/program_builder.h"
#include "shell/scene.h"
#include "tests/tools/tool_runner.h"

namespace {

using orvane::gen::Op;
using orvane::tools::test::Result;

Result RunGen(const std::string& args) { return orvane::tools::test::RunTool(ORVANE_GEN_PATH, args); }

using OrvaneGen = orvane::tools::test::ToolTest;

// Each bad option must exit with status 2 and exactly one line of output. The cases are unknown
// flags, sizes one past the 16 and 1024 used elsewhere or lacking an x, trailing characters after
// a number, negatives, --threads 0 and 65, and options left without their value at the end.
TEST_F(OrvaneGen, HelpAndBadOptions) {
    const Result help = RunGen("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--dump-layer FILE"), std::string::npos);
    EXPECT_NE(help.output.find("--threads N"), std::string::npos);
    const char* bad[] = {"--bogus", "--size 15x16", "--size 1025x16", "--size 64", "--wrap 2", "--tick -1",
                         "--tick 12x", "--seed -1", "--fullness", "--png", "--threads 0", "--threads 65",
                         "--threads 2x", "--threads"};
    for (const char* args : bad) {
        const Result r = RunGen(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
    }
}

// The odd width of 37 checks that dumps have no row padding: each is 37 * 20 * 4 = 2960 bytes.
TEST_F(OrvaneGen, DumpsAreExactlyByteCountAndRepeatable) {
    ASSERT_EQ(RunGen("--tick 388 --fullness 60 --size 37x20 --dump-image " + Path("a.img") + " --dump-store " +
                  Path("a.store") + " --dump-layer " + Path("a.layer") + " --png " + Path("a.png"))
                  .status,
              0);
    EXPECT_EQ(Read("a.img").size(), 37u * 20u * 4u);
    EXPECT_EQ(Read("a.store").size(), 37u * 20u * 4u);
    EXPECT_EQ(Read("a.layer").size(), 37u * 20u * 4u);
    const std::vector<std::uint8_t> png = Read("a.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG signature starts with the byte 0x89 followed by 'P', 'N', 'G', so byte 1 is 'P'.
    EXPECT_EQ(png[1], 'P');
    const auto img = Read("a.img");
    // Byte 3 of every 4-byte pixel is alpha, which the generator leaves at 64.
    for (std::size_t i = 3; i < img.size(); i += 4) ASSERT_EQ(img[i], 64);

    // Omitting --fullness gives the same bytes as --fullness 60 above, which pins the default.
    ASSERT_EQ(RunGen("--tick 388 --size 37x20 --dump-image " + Path("b.img")).status, 0);
    EXPECT_EQ(Read("b.img"), img);  // fullness defaults to 60
}

// The shell scene, with InlineGeneration set so the first StepScene already returns the texture,
// must match orvane-gen byte for byte at the same tick and Fullness. The check runs at the default
// Fullness of 60 and at 1.
TEST_F(OrvaneGen, EmbeddedProgramMakesTheSaverScenesTexture) {
    for (std::int32_t fullness : {60, 1}) {
        orvane::shell::SaverSettings settings;
        settings.Fullness = fullness;
        orvane::shell::Scene scene;
        scene.InlineGeneration = true;
        ASSERT_TRUE(orvane::shell::OpenScene(scene, settings, 1234567));
        orvane::shell::StartFirstScene(scene, 1234567);
        const orvane::shell::SceneImage image = orvane::shell::StepScene(scene, 0, "", nullptr).texture;
        ASSERT_NE(image.pixels, nullptr);
        ASSERT_EQ(RunGen("--tick 1234567 --fullness " + std::to_string(fullness) + " --dump-image " + Path("s.img"))
                      .status,
                  0);
        EXPECT_EQ(Read("s.img"), std::vector<std::uint8_t>(image.pixels, image.pixels + 256 * 256 * 4)) << fullness;
    }
}

TEST_F(OrvaneGen, ProgramFileRunsAsStoredUnlessPatched) {
    using orvane::gen::BuildProgram;
    using orvane::gen::BuildRecord;
    // A record with opcode 99 runs nothing; patched or not, the image stays black with alpha 64.
    Write("p.isf", BuildProgram({BuildRecord(99, {1, 2, 3, 4, 5})}));
    ASSERT_EQ(RunGen("--program " + Path("p.isf") + " --size 16x16 --dump-image " + Path("p.img")).status, 0);
    const auto img = Read("p.img");
    ASSERT_EQ(img.size(), 16u * 16u * 4u);
    // Bytes 0 to 2 of each pixel are 0 and byte 3 (alpha) is 64.
    for (std::size_t i = 0; i < img.size(); ++i) ASSERT_EQ(img[i], i % 4 == 3 ? 64 : 0);
    // A --tick does not alter the image of a program file whose record runs nothing.
    ASSERT_EQ(RunGen("--program " + Path("p.isf") + " --tick 5 --size 16x16 --dump-image " + Path("q.img")).status, 0);
    EXPECT_EQ(Read("q.img"), img);
}

// a.isf (stored seed 1) run with --seed 4242 must match b.isf (stored seed 4242) run as is.
// Running a.isf without --seed must differ, which shows both that the seed word matters and that
// --seed is what changed it.
TEST_F(OrvaneGen, SeedGoesIntoTheFirstRecordsSeedWordOnly) {
    using orvane::gen::BuildProgram;
    using orvane::gen::BuildRecord;
    // --seed N runs the program that has N in its first record's seed word, as a saver runs a
    // program of its folder; the other words stay as stored.
    const auto twirl = [](std::int32_t seed) {
        // The seed is CellMosaic's first word; the TwirlTiles record after it is left as stored.
        return BuildProgram({BuildRecord(Op::CellMosaic, {seed, 8, 8, 0, 255, 255, 255, 255, 0, 0, 0, 0}),
                             BuildRecord(Op::TwirlTiles, {80, 3, 3, 7, 0})});
    };
    Write("a.isf", twirl(1));
    Write("b.isf", twirl(4242));
    ASSERT_EQ(RunGen("--program " + Path("a.isf") + " --seed 4242 --size 64x64 --dump-image " + Path("a.img")).status, 0);
    ASSERT_EQ(RunGen("--program " + Path("b.isf") + " --size 64x64 --dump-image " + Path("b.img")).status, 0);
    EXPECT_EQ(Read("a.img"), Read("b.img"));
    ASSERT_EQ(RunGen("--program " + Path("a.isf") + " --size 64x64 --dump-image " + Path("c.img")).status, 0);
    EXPECT_NE(Read("a.img"), Read("c.img"));
}

TEST_F(OrvaneGen, LayerOffsetOfAWholeCanvasWithoutWrappingChangesNothing) {
    using orvane::gen::BuildProgram;
    using orvane::gen::BuildRecord;
    // A plasma, then a radial gradient layer added at the given offsets (opcodes 5 and 48).
    const auto plasma = BuildRecord(Op::Plasma, {5, 60, 256, 256, 256, 255, 0, 0, 0, 1});
    // Rewrites p.isf and p.img on each call and returns the image, so results must be kept before
    // the next call.
    const auto image = [&](bool withLayer, std::int32_t ox, std::int32_t oy, int wrap) {
        std::vector<std::vector<std::uint8_t>> records = {plasma};
        if (withLayer) records.push_back(BuildRecord(Op::GradientLayer, {30, 160, 200, 256, 255, ox, oy, 0, 1}));
        Write("p.isf", BuildProgram(records));
        EXPECT_EQ(RunGen("--program " + Path("p.isf") + " --size 64x40 --wrap " + std::to_string(wrap) +
                         " --dump-image " + Path("p.img"))
                      .status,
                  0);
        return Read("p.img");
    };
    // Without wrapping: the image stays as the plasma left it.
    const auto before = image(false, 0, 0, 0);
    ASSERT_EQ(before.size(), 64u * 40u * 4u);
    // Without wrapping, each offset moves the layer wholly off the 64 x 40 canvas: ±64 across, ±40
    // down, or more.
    const std::int32_t whole[][2] = {{-64, 0}, {64, 0}, {0, -40}, {0, 40}, {-65, 0}, {1000, -1000}};
    for (const auto& o : whole) EXPECT_EQ(image(true, o[0], o[1], 0), before) << o[0] << ", " << o[1];
    // At -40 across, 24 columns still overlap; at -39 down, one row does.
    EXPECT_NE(image(true, -40, 0, 0), before);  // part of the layer still lands
    EXPECT_NE(image(true, 0, -39, 0), before);
    // Wrapping: a whole canvas size acts as no offset.
    const auto unshifted = image(true, 0, 0, 1);
    // With wrapping, offsets that are whole multiples of the canvas size, such as (64, -40), match
    // offset zero.
    const std::int32_t wrapped[][2] = {{-64, 0}, {0, 40}, {64, -40}};
    for (const auto& o : wrapped) EXPECT_EQ(image(true, o[0], o[1], 1), unshifted) << o[0] << ", " << o[1];
}

TEST_F(OrvaneGen, MalformedProgramsAreRejectedWithoutTouchingOutputs) {
    using orvane::gen::BuildProgram;
    using orvane::gen::BuildRecord;
    std::vector<std::uint8_t> shortHeader = {92, 0, 0, 0, 'I', 'S'};
    std::vector<std::uint8_t> tinyRecord = BuildProgram({BuildRecord(Op::Soften, {1, 0})});
    // The first record starts at byte 92, so this byte is the start of its size word.
    tinyRecord[92] = 3;  // record size below 4
    std::vector<std::uint8_t> pastEnd = BuildProgram({BuildRecord(Op::Soften, {1, 0})});
    // A size of 200 runs the record past the end of the file.
    pastEnd[92] = 200;
    std::vector<std::uint8_t> tooFew = BuildProgram({BuildRecord(Op::Soften, {1, 0})});
    // With a count of two, the second record is looked for at 112, which is 92 plus the first
    // record's 20 bytes, where the file ends.
    tooFew[12] = 2;  // the header counts two records
    const struct { const char* name; std::vector<std::uint8_t> bytes; const char* expect; } cases[] = {
        {"short", shortHeader, "header at byte offset 0"},
        {"tiny", tinyRecord, "record 1 at byte offset 92"},
        {"past", pastEnd, "record 1 at byte offset 92"},
        {"few", tooFew, "record 2 at byte offset 112"},
    };
    // existing.png is reset before each run and must keep its bytes, and new.img must not appear.
    // The program is rejected before any output is opened.
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        Write("existing.png", {1, 2, 3});
        const Result r = RunGen(std::string("--program ") + Path(c.name) + " --png " + Path("existing.png") +
                             " --dump-image " + Path("new.img"));
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.name << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(Read("existing.png"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_FALSE(Exists("new.img"));
    }
    const Result missing = RunGen("--program " + Path("absent.isf"));
    EXPECT_EQ(missing.status, 2);
}

TEST_F(OrvaneGen, WorkBudgetRefusesUpFrontAndMaxWorkLiftsIt) {
    using orvane::gen::BuildProgram;
    using orvane::gen::BuildRecord;
    // 2^31 - 1 rectangles: refused at once, outputs untouched; the same with a Fullness that
    // makes the embedded program's rectangles 32767 pixels wide (checked after the patch).
    Write("slow.isf", BuildProgram({BuildRecord(Op::BrushRectangles, {388, 2147483647, 65, 65, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1})}));
    // The first run rejects a stored count of 2^31 - 1 rectangles. The second gives the embedded
    // program a huge Fullness, refused only after the patch sets the rectangle size.
    for (const std::string& args : {"--program " + Path("slow.isf"), std::string("--fullness 2147483000")}) {
        Write("existing.png", {1, 2, 3});
        const Result r = RunGen(args + " --size 16x16 --png " + Path("existing.png"));
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("record 1 at byte offset 92: BrushRectangles: work estimate "), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("(--max-work raises it)"), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(Read("existing.png"), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    // The budget's edge is the program's estimate: one unit less refuses it, the estimate runs it.
    const std::vector<std::uint8_t> p = BuildProgram({BuildRecord(Op::Soften, {3, 0})});
    Write("p.isf", p);
    // ProgramWork gives the same estimate the tool checks against --max-work, so estimate - 1 must
    // be refused and estimate accepted.
    const auto estimate = orvane::gen::ProgramWork(p.data(), p.size(), 16, 16);
    const std::string run = "--program " + Path("p.isf") + " --size 16x16 --max-work ";
    EXPECT_EQ(RunGen(run + std::to_string(estimate - 1)).status, 2);
    EXPECT_EQ(RunGen(run + std::to_string(estimate)).status, 0);
    // The single quotes make the shell pass the empty string as an argument. 99999999999999999999
    // exceeds even an unsigned 64-bit value, and 1e9 is refused as not plain digits.
    for (const char* bad : {"-1", "1e9", "", "99999999999999999999"}) EXPECT_EQ(RunGen(run + "'" + bad + "'").status, 2) << bad;

    // The README states the default budget.
    std::string budget = std::to_string(orvane::gen::kDefaultWorkBudget);
    // Groups digits in threes from the right. For 1000000: at 7 a comma goes in at 4 ("1000,000"),
    // at 4 one goes in at 1 ("1,000,000"), and at 1 the loop stops.
    for (std::size_t at = budget.size(); at > 3; at -= 3) budget.insert(at - 3, ",");
    std::ifstream readme(std::string(ORVANE_SOURCE_DIR) + "/README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(budget + " units by default"), std::string::npos) << budget;
}

TEST_F(OrvaneGen, StandardStreams) {
    ASSERT_EQ(RunGen("--tick 388 --size 20x17 --dump-image " + Path("ref.img")).status, 0);
    const std::vector<std::uint8_t> ref = Read("ref.img");
    const std::string refText(ref.begin(), ref.end());
    // "-", and a link to /dev/stdout (which must stay a link), write to standard output.
    symlink("/dev/stdout", Path("stdout").c_str());
    for (const std::string& out : {std::string("-"), Path("stdout")}) {
        const Result r = RunGen("--tick 388 --size 20x17 --dump-image " + out);
        EXPECT_EQ(r.status, 0) << out;
        EXPECT_EQ(r.output, refText) << out;
    }
    struct stat st;
    ASSERT_EQ(lstat(Path("stdout").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // "-" as the program reads standard input.
    Write("p.isf", orvane::gen::BuildProgram({orvane::gen::BuildRecord(Op::ClearImage, {})}));
    ASSERT_EQ(RunGen("--program " + Path("p.isf") + " --size 16x16 --dump-image " + Path("a.img")).status, 0);
    // "-" as the program reads it from standard input, and "-" as the dump sends the image to
    // standard output, which must equal the file written from the same program.
    const Result piped = RunGen("--program - --size 16x16 --dump-image - < " + Path("p.isf"));
    EXPECT_EQ(piped.status, 0);
    const std::vector<std::uint8_t> img = Read("a.img");
    EXPECT_EQ(piped.output, std::string(img.begin(), img.end()));
}

TEST_F(OrvaneGen, UnusablePathsFailWithOneLineAndTouchNothing) {
    mkdir(Path("folder").c_str(), 0755);
    mkfifo(Path("fifo").c_str(), 0600);
    Write("huge.isf", {});
    // Extends the empty file with zero bytes to one byte over 64 MiB (67108865). Both the path and
    // standard-input forms must hit the 67108864-byte limit.
    truncate(Path("huge.isf").c_str(), (64 << 20) + 1);
    const struct { std::string args, expect; } cases[] = {
        {"--program " + Path("folder"), "is a folder"},
        {"--program " + Path("fifo"), "not a regular file"},
        {"--program " + Path("huge.isf"), "larger than 67108864 bytes"},
        {"--program - < " + Path("huge.isf"), "larger than 67108864 bytes"},
        {"--png " + Path("folder"), "is a folder"},
        {"--dump-image " + Path("absent/x.img"), "No such file"},
    };
    for (const auto& c : cases) {
        Write("existing.png", {1, 2, 3});
        // existing.png comes first on the command line, and a fault in any later path must still
        // leave it untouched with a single line of output.
        const Result r = RunGen("--size 16x16 --png " + Path("existing.png") + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(Read("existing.png"), (std::vector<std::uint8_t>{1, 2, 3})) << c.args;
    }
}

}  // namespace
