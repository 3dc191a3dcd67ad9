// The programs folder: each program once before any repeats, the embedded one among them or left
// out, hostile files skipped with one log line each, the tick in a program's seed word only, and a
// folder that vanishes or holds too much never leaving a scene without a program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "generator/program.h"
#include "generator/program_builder.h"
#include "shell/program_folder.h"
#include "shell/scene.h"
#include "tests/tools/temp_dir.h"

namespace orvane::shell {
namespace {

using gen::BuildProgram;
using gen::BuildRecord;
using gen::Op;

// A private folder, removed at the end (Path, Write, dir), and text written into one of its files.
using Folder = tools::test::TempDir;
void WriteText(const Folder& f, const std::string& name, const std::string& text) {
    f.Write(name, {text.begin(), text.end()});
}

// A small valid program whose first record has a seed word (Plasma), or none (SineWarp first).
std::vector<std::uint8_t> Seeded(std::int32_t seed) {
    return BuildProgram({BuildRecord(Op::Plasma, {seed, 40, 256, 256, 256, 255, 0, 0, 0, 1})});
}
std::vector<std::uint8_t> Unseeded() {
    return BuildProgram({BuildRecord(Op::SineWarp, {8, 8, 2, 2, 0, 0, 1}),
                         BuildRecord(Op::Plasma, {3, 40, 256, 256, 256, 255, 0, 0, 0, 1})});
}

ProgramDeck Deck(const std::string& folder, bool withEmbedded, std::uint32_t seed) {
    ProgramDeck deck;
    deck.folder = folder;
    deck.withEmbedded = withEmbedded;
    SeedDeck(deck, seed);
    return deck;
}

ProgramRequest Request(std::uint32_t tick = 1000) {
    ProgramRequest r;
    r.budget = gen::kDefaultWorkBudget;
    r.tick = tick;
    return r;
}

// The folder of the saver tests: two good programs, and the files a saver must skip.
void WriteHostileFolder(const Folder& f) {
    f.Write("a.isf", Seeded(5));
    WriteText(f, "b.txt", "SineWarp 8 8 2 2 0 0 1\nPlasma 3 40 256 256 256 255 0 0 0 1\n");
    f.Write("malformed.isf", {92, 0, 0, 0, 'I', 'S', 'F', '2', 0, 0, 0, 0, 3, 0, 0, 0});
    f.Write("heavy.isf", BuildProgram({BuildRecord(Op::Dilate, {100000})}));
    WriteText(f, "typo.txt", "Plasma 1 2 3\n");
    // 100 MB without writing them: a sparse file.
    std::ofstream(f.Path("huge.isf")).close();
    ASSERT_EQ(truncate(f.Path("huge.isf").c_str(), 100 << 20), 0);
    mkdir(f.Path("folder.isf").c_str(), 0755);
    mkfifo(f.Path("pipe.isf").c_str(), 0600);  // no writer: a plain open would wait for ever
    WriteText(f, "notes.md", "not a program\n");
}

TEST(ProgramFolder, EachProgramOnceBeforeAnyRepeatsAndOnlyGoodOnes) {
    Folder f;
    WriteHostileFolder(f);
    for (const auto& [withEmbedded, seed] : {std::pair{true, 77u}, {true, 2024u}, {false, 77u}, {false, 5u}}) {
        ProgramDeck deck = Deck(f.dir(), withEmbedded, seed);
        const std::set<std::string> good = withEmbedded ? std::set<std::string>{"a.isf", "b.txt", kEmbeddedProgramName}
                                                        : std::set<std::string>{"a.isf", "b.txt"};
        std::string previous;
        for (int round = 0; round < 6; ++round) {
            std::set<std::string> seen;
            for (std::size_t i = 0; i < good.size(); ++i) {
                const ChosenProgram c = NextProgram(deck, Request(1000 + std::uint32_t(i)));
                ASSERT_FALSE(c.bytes.empty()) << c.name;
                EXPECT_TRUE(good.count(c.name)) << c.name;
                EXPECT_TRUE(seen.insert(c.name).second) << "round " << round << " repeats " << c.name;
                EXPECT_NE(c.name, previous) << "twice in a row across rounds";
                previous = c.name;
            }
        }
        // Each fault once in the log, each line naming its file, however often it was tried (a
        // folder is no program file and is passed over without a word).
        const std::map<std::string, std::string> faults = {
            {"malformed.isf", "header size 92 does not fit"}, {"heavy.isf", "exceeds the work budget"},
            {"typo.txt", "typo.txt:1: too few words"},        {"huge.isf", "larger than 67108864 bytes"},
            {"pipe.isf", "not a regular file"},
        };
        EXPECT_EQ(deck.log.size(), faults.size()) << ::testing::PrintToString(deck.log);
        for (const auto& [file, says] : faults) {
            const auto n = std::count_if(deck.log.begin(), deck.log.end(), [&](const std::string& line) {
                return line.rfind("skipped ", 0) == 0 && line.find(f.Path(file)) != std::string::npos &&
                       line.find(says) != std::string::npos;
            });
            EXPECT_EQ(n, 1) << file << " in " << ::testing::PrintToString(deck.log);
        }
    }
}

// The embedded program is patched as ever; a file runs as stored but for its first record's seed.
TEST(ProgramFolder, TheTickGoesIntoTheSeedWordOnly) {
    Folder f;
    f.Write("seeded.isf", Seeded(5));
    f.Write("plain.isf", Unseeded());
    ProgramDeck deck = Deck(f.dir(), true, 3);
    std::map<std::string, ChosenProgram> by;
    for (int i = 0; i < 3; ++i) {
        ChosenProgram c = NextProgram(deck, Request(0xBEEF));
        by[c.name] = std::move(c);
    }
    ASSERT_EQ(by.size(), 3u);
    std::vector<std::uint8_t> seeded = Seeded(5);
    gen::PatchSeed(seeded.data(), seeded.size(), 0xBEEF);
    EXPECT_EQ(by["seeded.isf"].bytes, seeded);
    EXPECT_NE(by["seeded.isf"].bytes, Seeded(5));
    EXPECT_EQ(by["plain.isf"].bytes, Unseeded());
    std::vector<std::uint8_t> embedded = EmbeddedProgram();
    gen::PatchProgram(embedded.data(), embedded.size(), ScenePatch(0xBEEF, 60));
    EXPECT_EQ(by[kEmbeddedProgramName].bytes, embedded);
}

// No folder, an empty one, one that goes away and comes back, one with too many entries: every
// scene still gets a program, and each state of the folder is logged once.
TEST(ProgramFolder, AFolderThatVanishesOrOverflowsLeavesTheEmbeddedProgram) {
    ProgramDeck none;
    EXPECT_EQ(NextProgram(none, Request()).name, kEmbeddedProgramName);
    EXPECT_TRUE(none.log.empty());

    Folder f;
    const std::string dir = f.Path("programs");
    mkdir(dir.c_str(), 0755);
    ProgramDeck deck = Deck(dir, false, 9);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(NextProgram(deck, Request()).name, kEmbeddedProgramName);
    ASSERT_EQ(deck.log.size(), 1u);
    EXPECT_NE(deck.log[0].find("no .isf or .txt files"), std::string::npos) << deck.log[0];

    f.Write("programs/a.isf", Seeded(1));
    EXPECT_EQ(NextProgram(deck, Request()).name, "a.isf");
    std::system(("rm -rf '" + dir + "'").c_str());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(NextProgram(deck, Request()).name, kEmbeddedProgramName);
    ASSERT_EQ(deck.log.size(), 2u);
    EXPECT_NE(deck.log[1].find("cannot list " + dir), std::string::npos) << deck.log[1];
    mkdir(dir.c_str(), 0755);
    f.Write("programs/a.isf", Seeded(1));
    EXPECT_EQ(NextProgram(deck, Request()).name, "a.isf");
    // A program file named instead of its folder (a settings screen whose chooser picks files).
    ProgramDeck byFile = Deck(dir + "/a.isf", false, 9);
    f.Write("programs/b.isf", Seeded(2));
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i) names.insert(NextProgram(byFile, Request()).name);
    EXPECT_EQ(names, (std::set<std::string>{"a.isf", "b.isf"}));
    EXPECT_TRUE(byFile.log.empty()) << ::testing::PrintToString(byFile.log);

    // More entries than are read: the scene still comes from the folder, and it is said once.
    for (std::size_t i = 0; i < kMaxFolderEntries + 10; ++i) f.Write("programs/n" + std::to_string(i) + ".dat", {});
    deck.log.clear();
    for (int i = 0; i < 3; ++i) NextProgram(deck, Request());
    EXPECT_EQ(std::count_if(deck.log.begin(), deck.log.end(),
                            [](const std::string& l) { return l.find("only the first") != std::string::npos; }),
              1)
        << ::testing::PrintToString(deck.log);
}

// A budget that the embedded program does not fit either leaves the scene without a program.
TEST(ProgramFolder, NothingWhenEvenTheEmbeddedProgramFailsItsCheck) {
    ProgramDeck deck;
    ProgramRequest r = Request();
    r.budget = 1000;
    EXPECT_TRUE(NextProgram(deck, r).bytes.empty());
}

}  // namespace
}  // namespace orvane::shell
