// The curated collection in resources/programs/ and its contact sheet: every program file is what
// its text assembles to, validates and leaves three quarters of the work budget at 256 x 256;
// and orvane-sheet lays out exactly orvane-gen's pictures.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "generator/program.h"
#include "tests/tools/tool_runner.h"
#include "tools/program_text.h"

namespace {

using orvane::tools::test::Result;

// Built from the ORVANE_SOURCE_DIR definition, so the tests read the collection in the source tree
// whatever folder they run from.
const std::string kCollection = std::string(ORVANE_SOURCE_DIR) + "/resources/programs";

// Returns the base names of the collection's files that end in suffix, with the suffix cut off;
// for example "plasma.isf" with ".isf" gives "plasma". A file named just ".txt" is skipped by the
// strict length test, and a folder that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& suffix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(kCollection.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name.substr(0, name.size() - suffix.size()));
        }
        closedir(d);
    }
    // readdir yields entries in no set order; sorting lets the .txt and .isf lists be compared
    // with == and makes names[0] and names[1] the same two programs on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which then
// fails the comparison that uses it.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each .txt must assemble to exactly the bytes of its same-named .isf. The resulting program must
// then validate on a 256 x 256 canvas with only a quarter of kDefaultWorkBudget, so its work
// estimate leaves three quarters of the default budget spare. At least 16 pairs are required, so
// an unreadable or emptied folder fails here rather than passing vacuously.
TEST(Collection, EveryProgramIsCurrentValidAndWellWithinTheBudget) {
    const std::vector<std::string> texts = Names(".txt");
    ASSERT_GE(texts.size(), 16u);
    EXPECT_EQ(Names(".isf"), texts) << "every program file has its text and every text its program file";
    for (const std::string& name : texts) {
        const std::vector<std::uint8_t> text = ReadFile(kCollection + "/" + name + ".txt");
        const auto assembled = orvane::text::AssembleProgram(std::string(text.begin(), text.end()));
        // The streamed message dereferences error, but gtest evaluates it only when the assertion
        // fails, that is, when an error is present; the same holds for fault below.
        ASSERT_FALSE(assembled.error) << name << ".txt:" << assembled.error->line << ": " << assembled.error->message;
        EXPECT_EQ(assembled.bytes, ReadFile(kCollection + "/" + name + ".isf"))
            << name << ".isf is stale (run resources/programs/build.sh)";
        const auto& p = assembled.bytes;
        const auto fault = orvane::gen::ValidateProgram(p.data(), p.size(), 256, 256, orvane::gen::kDefaultWorkBudget / 4);
        EXPECT_FALSE(fault) << name << ": record " << fault->record << ": " << fault->message;
    }
}

using OrvaneSheet = orvane::tools::test::ToolTest;

// Two of the collection's programs in one column of 128-pixel tiles: each tile pixel is the mean
// of the four pixels of orvane-gen's picture that it covers, rounded; the ground is grey.
TEST_F(OrvaneSheet, TilesAreTheMeansOfOrvaneGensPictures) {
    const std::vector<std::string> names = Names(".isf");
    // The sheet needs two programs, so with fewer the index below would run past the list.
    ASSERT_GE(names.size(), 2u);
    const std::string a = kCollection + "/" + names[0] + ".isf";
    const std::string b = kCollection + "/" + names[1] + ".isf";
    ASSERT_EQ(orvane::tools::test::RunTool(ORVANE_SHEET_PATH, "--columns 1 --tile 128 " + Path("s.png") + " " + a +
                                                                  " " + b)
                  .status,
              0);
    const std::vector<std::uint8_t> png = Read("s.png");
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes stb return packed RGB whatever the PNG holds; channels receives
    // the file's own count and is not used.
    stbi_uc* rgb = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 3);
    ASSERT_NE(rgb, nullptr);
    // One column with a 4-pixel ground border around and between tiles: 4 + 128 + 4 = 136 wide,
    // and 4 + 128 + 4 + 128 + 4 = 268 high for two tiles.
    EXPECT_EQ(w, 4 + 128 + 4);
    EXPECT_EQ(h, 4 + 128 + 4 + 128 + 4);
    const std::string programs[] = {a, b};
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(orvane::tools::test::RunTool(ORVANE_GEN_PATH, "--program " + programs[n] + " --dump-image " +
                                                                    Path("i.raw"))
                      .status,
                  0);
        const std::vector<std::uint8_t> bgra = Read("i.raw");
        // Without --size the dump is 256 x 256 BGRA, twice the tile size each way, so each tile
        // pixel covers a 2 x 2 block of the picture.
        ASSERT_EQ(bgra.size(), 256u * 256u * 4u);
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int d = 0; d < 4; ++d)
                        sum += bgra[(std::size_t(2 * y + d / 2) * 256 + std::size_t(2 * x + d % 2)) * 4 + std::size_t(2 - c)];
                    // Tile n starts 4 pixels in and 132 rows (128 + 4) further down per tile, so
                    // tile 1's first row is 136.
                    const int sx = 4 + x, sy = 4 + n * 132 + y;
                    // Rounded mean: a sum of 5 gives (5 + 2) / 4 = 1 (1.25), and a sum of 6 gives
                    // 2 (1.5 rounds up).
                    wrong += rgb[(sy * w + sx) * 3 + c] != (sum + 2) / 4;
                }
        EXPECT_EQ(wrong, 0) << programs[n];
    }
    // Red bytes of three ground pixels: (0,0), (2,2) inside the top border, and (50,132) in the
    // 4-row gap between the two tiles.
    for (const int at : {0, (w * 2 + 2) * 3, ((4 + 128) * w + 50) * 3}) EXPECT_EQ(rgb[at], 32) << at;
    stbi_image_free(rgb);
}

// A fault is one line and exit status 2, and the sheet is not written.
TEST_F(OrvaneSheet, FaultsWriteNothing) {
    // Seven bytes, too short for a complete header, so the sheet faults while reading it.
    Write("bad.isf", {92, 0, 0, 0, 'I', 'S', 'F'});
    // .at(0) throws on an empty list, so a missing collection fails the test instead of indexing
    // past the end.
    const std::string good = kCollection + "/" + Names(".isf").at(0) + ".isf";
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {Path("out") + " " + Path("bad.isf"), "bad.isf: header"},
        {Path("out") + " " + good + " " + Path("absent.isf"), "orvane-sheet: cannot read"},
        {"--tile 100 " + Path("out") + " " + good, "orvane-sheet: --tile needs"},
        {"--columns 0 " + Path("out") + " " + good, "orvane-sheet: --columns needs"},
        {Path("out"), "usage: orvane-sheet"},
    };
    // Each case must exit 2, mention its text somewhere in the output, and leave "out" uncreated.
    for (const auto& c : cases) {
        const Result r = orvane::tools::test::RunTool(ORVANE_SHEET_PATH, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
        EXPECT_FALSE(Exists("out")) << c.args;
    }
}

}  // namespace
