// The program driver, the dispatch and the framing check of program files.
#include <algorithm>
#include <cstring>
#include <vector>

#include "generator/ops/ops.h"
#include "generator/program.h"
#include "resources/generator_program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// Copies four bytes starting at offset into an int32 with memcpy, so no alignment is needed and
// the host's byte order applies; offset + 4 must not pass p.size().
std::int32_t WordAt(const std::vector<std::uint8_t>& p, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, &p[offset], 4);
    return v;
}

// The header is 92 bytes: word 0 holds 92, bytes 4 to 7 hold the tag, and the word at byte 12
// holds the record count, 10 here. Records start at byte 92, each holding its size, then word 0
// (the opcode), then word 1 (zero in every record here). The ten sizes sum to 304, so the walk
// ends at 92 + 304 = 396, the file's length.
TEST(Program, EmbeddedProgramLayout) {
    std::vector<std::uint8_t> p(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
    ASSERT_EQ(p.size(), 396u);
    EXPECT_EQ(WordAt(p, 0), 92);
    EXPECT_EQ(std::memcmp(&p[4], "ISF2", 4), 0);
    EXPECT_EQ(WordAt(p, 12), 10);
    const struct { std::int32_t size, opcode; } records[] = {
        {76, 3}, {32, 6}, {16, 12}, {20, 41}, {28, 15}, {40, 13}, {28, 33}, {28, 15}, {16, 9}, {20, 7},
    };
    std::size_t at = 92;
    for (const auto& r : records) {
        EXPECT_EQ(WordAt(p, at), r.size);
        EXPECT_EQ(WordAt(p, at + 4), r.opcode);
        EXPECT_EQ(WordAt(p, at + 8), 0);
        at += std::size_t(r.size);
    }
    EXPECT_EQ(at, 396u);
    // Byte 92 + 12 is word 2 of the first record, the word that the driver's patch overwrites.
    EXPECT_EQ(WordAt(p, 92 + 12), 388);
    // ValidateProgram returns an error only when the framing is wrong; this program has none.
    EXPECT_FALSE(ValidateProgram(p.data(), p.size(), 256, 256).has_value());
}

TEST(Program, OpcodeTableIsComplete) {
    // Opcodes run from 1 to kOpCount with no gaps. Each has an entry whose opcode matches, whose
    // run is set, and whose name is the routine listed in its OpInfo.
    for (std::int32_t op = 1; op <= kOpCount; ++op) {
        const OpEntry* e = FindOp(op);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->opcode, op);
        EXPECT_NE(e->run, nullptr);
        EXPECT_STREQ(e->name, FindOpInfo(op)->routine);
        // A second opcode runs the routine of the operator it repeats.
        EXPECT_EQ(e->run, FindOp(FindOpInfo(FindOpInfo(op)->routine)->opcode)->run);
    }
    // The table stops exactly at both ends: 0 and kOpCount + 1 find nothing.
    EXPECT_EQ(FindOp(0), nullptr);
    EXPECT_EQ(FindOp(kOpCount + 1), nullptr);
    // Opcodes 40 and 47 share both their run routine and their check routine.
    EXPECT_EQ(FindOp(40)->run, FindOp(47)->run);
    EXPECT_EQ(FindOp(40)->check, FindOp(47)->check);
    EXPECT_EQ(FindOpInfo("SineWarp")->opcode, 13);
}

// The list's layouts hold every word an operator reads: words after them change nothing. Two
// generators run every operator in step, one with zeros after the layout, one with other words.
TEST(Program, OperatorsReadNoWordBeyondTheirLayout) {
    // Both generators last across the whole loop, so each operator starts from whatever the
    // earlier ones left. That state stays equal in a and b as long as every earlier operator
    // matched.
    auto a = MakeGenerator(16, 16), b = MakeGenerator(16, 16);
    for (std::int32_t op = 1; op <= kOpCount; ++op) {
        const OpInfo& info = *FindOpInfo(op);
        std::vector<std::int32_t> words;
        for (std::size_t i = 0; i < info.wordCount; ++i)
            words.push_back(std::int32_t(std::clamp<std::int64_t>(3, info.words[i].domain.lo, info.words[i].domain.hi)));
        std::vector<std::uint8_t> data;
        // For an operator with a data block, the word at offsetWord is set to 4 × (wordCount −
        // offsetWord + 1), and 1024 bytes of 90 (16 × 16 pixels of 4 bytes) are carried. The words
        // vector starts at word 2, hence the index offsetWord − 2.
        if (info.data.name != nullptr) {
            words[info.data.offsetWord - 2] = std::int32_t(4 * (info.wordCount - info.data.offsetWord + 1));
            data.assign(16 * 16 * 4, 90);
        }
        std::vector<std::uint64_t> result[2];
        for (Generator* g : {a.get(), b.get()}) {
            // a gets zeros after the layout and b gets −7, so any read of those words shows up as
            // a difference.
            const std::int32_t after = g == a.get() ? 0 : -7;
            FillPattern(*g, g->canvas.ImageBuffer.get(), 1);
            FillPattern(*g, g->canvas.StoreBuffer.get(), 2);
            std::vector<std::int32_t> record = words;
            std::vector<std::uint8_t> carried = data;
            // The four extra words go straight after the layout when there is no data; otherwise
            // they go after the data block, which itself follows the layout.
            for (int i = 0; i < 4; ++i) {
                if (data.empty()) record.push_back(after);
                else PutWord(carried, after);
            }
            RunRecord(*g, BuildRecord(op, record, 0, carried));
            const Canvas& c = g->canvas;
            // Slot 0 holds a's result and slot 1 holds b's. The random state is included so that a
            // stray read which only changes the draws is caught too.
            result[g == b.get()] = {Hash(*g, c.ImageBuffer.get()), Hash(*g, c.LayerBuffer.get()),
                                    Hash(*g, c.StoreBuffer.get()), g->RandomState};
        }
        EXPECT_EQ(result[0], result[1]) << info.name;
    }
}

TEST(Program, DriverPatchesTheFirstRecordAndSetsAlpha) {
    // The driver writes the patch into the caller's bytes, so the checks below read p after the
    // run.
    std::vector<std::uint8_t> p(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
    auto g = MakeGenerator();
    ProgramPatch patch{123456, 60};
    RunGenerator(*g, p.data(), p.size(), &patch);
    // Word 2 takes the patch's first value, and words 4 and 5 both read 65 for the second value
    // 60, while every pixel's alpha ends at 64.
    EXPECT_EQ(WordAt(p, 92 + 12), 123456);
    EXPECT_EQ(WordAt(p, 92 + 20), 65);
    EXPECT_EQ(WordAt(p, 92 + 24), 65);
    for (std::int32_t i = 3; i < g->canvas.ByteCount; i += 4) ASSERT_EQ(g->canvas.ImageBuffer.get()[i], 64);
}

TEST(Program, PatchStaysInsideTheFirstRecord) {
    // A first record of 28 bytes or more takes the patch; a shorter one, and the record after
    // it, are left as they are, so the program that runs is the program that was checked.
    ProgramPatch patch{123456, 60};
    // A built record is 12 bytes of size, opcode and flag plus 4 bytes per word, so four words
    // make exactly 28 bytes and three words make 24.
    const struct { const char* name; std::vector<std::int32_t> words; bool patched; } cases[] = {
        {"exactly words 2 to 5", {1, 2, 3, 4}, true},
        {"longer", {1, 2, 3, 4, 5, 6}, true},
        {"words 2 to 4 only", {1, 2, 3}, false},
        {"no parameters", {}, false},
    };
    for (const auto& c : cases) {
        const auto first = BuildRecord(99, c.words);
        const auto p = BuildProgram({first, BuildRecord(7, {1, 0, 9, 9})});
        auto patched = p;
        PatchProgram(patched.data(), patched.size(), patch);
        // next is the byte where the second record begins; from there to the end no byte may
        // change in any case.
        const std::size_t next = 92 + first.size();
        EXPECT_TRUE(std::equal(p.begin() + std::ptrdiff_t(next), p.end(), patched.begin() + std::ptrdiff_t(next)))
            << c.name;
        if (c.patched) {
            EXPECT_EQ(WordAt(patched, 92 + 12), 123456) << c.name;
            // Word 3 keeps the case's own value 2, so only words 2, 4 and 5 are written.
            EXPECT_EQ(WordAt(patched, 92 + 16), 2) << c.name;
            EXPECT_EQ(WordAt(patched, 92 + 20), 65) << c.name;
            EXPECT_EQ(WordAt(patched, 92 + 24), 65) << c.name;
        } else {
            EXPECT_EQ(patched, p) << c.name;
        }
        // The driver patches the same way.
        auto run = p;
        auto g = MakeGenerator(16, 16);
        // Running the driver on a fresh copy must leave exactly the bytes that PatchProgram wrote.
        RunGenerator(*g, run.data(), run.size(), &patch);
        EXPECT_EQ(run, patched) << c.name;
    }
}


TEST(Program, SeedPatchWritesOnlyTheFirstRecordsSeedWord) {
    // The seed word is found by name in the operator list, wherever the layout puts it; without
    // one, or in a record too short to hold it, the program stays exactly as it was.
    const struct { const char* name; std::vector<std::uint8_t> first; std::size_t word; } cases[] = {
        {"Plasma, word 2", BuildRecord(Op::Plasma, {5, 40, 256, 256, 256, 255, 0, 0, 0, 1}), 2},
        {"TwirlTiles, word 5", BuildRecord(Op::TwirlTiles, {174, 1, 1, 50, 1}), 5},
        {"skipped NoiseWarp, word 2", BuildRecord(Op::NoiseWarp, {42, 255, 10}, 1), 2},
        {"TwirlTiles cut before its seed", BuildRecord(Op::TwirlTiles, {174, 1, 1}), 0},
        {"SineWarp has none", BuildRecord(Op::SineWarp, {32, 24, 3, 3, 165, 96, 1}), 0},
        {"an unknown opcode", BuildRecord(99, {1, 2, 3, 4}), 0},
    };
    // Each case is followed by a Plasma record, whose own seed word must stay as it was.
    for (const auto& c : cases) {
        const auto p = BuildProgram({c.first, BuildRecord(Op::Plasma, {7, 40, 256, 256, 256, 255, 0, 0, 0, 1})});
        // FirstRecordSeedWord gives the seed's word index in the first record, or 0 where there is
        // none. TwirlTiles cut to words 2 to 4 lacks word 5, SineWarp has no seed, opcode 99 has
        // no layout, and a skipped record still counts.
        EXPECT_EQ(FirstRecordSeedWord(p.data(), p.size()), c.word) << c.name;
        auto patched = p;
        // PatchSeed reports whether it wrote, which happens exactly when a seed word was found.
        EXPECT_EQ(PatchSeed(patched.data(), patched.size(), 0xDEADBEEF), c.word != 0) << c.name;
        if (c.word == 0) {
            EXPECT_EQ(patched, p) << c.name;
            continue;
        }
        // A record's word k sits at byte 4 + 4k of that record, after the size word; for
        // TwirlTiles' word 5 that is byte 92 + 24 = 116.
        EXPECT_EQ(std::uint32_t(WordAt(patched, 92 + 4 + 4 * c.word)), 0xDEADBEEFu) << c.name;
        auto restored = patched;
        // Putting back the four original seed bytes must give the unpatched program again.
        for (std::size_t i = 0; i < 4; ++i) restored[92 + 4 + 4 * c.word + i] = p[92 + 4 + 4 * c.word + i];
        EXPECT_EQ(restored, p) << c.name << ": a byte outside the seed word changed";
    }
    // A program with no records, and one cut to 15 bytes, both make the patch report failure.
    std::vector<std::uint8_t> none = BuildProgram({});
    EXPECT_FALSE(PatchSeed(none.data(), none.size(), 1));
    EXPECT_FALSE(PatchSeed(none.data(), 15, 1));
}
TEST(Program, EmptyProgramGivesBlackWithAlpha64) {
    auto p = BuildProgram({});
    auto g = MakeGenerator(16, 16);
    RunGenerator(*g, p.data(), p.size(), nullptr);
    const std::uint8_t* img = g->canvas.ImageBuffer.get();
    for (std::int32_t i = 0; i < g->canvas.ByteCount; ++i) ASSERT_EQ(img[i], i % 4 == 3 ? 64 : 0);
}

TEST(Program, SkippedAndUnknownRecordsChangeNothing) {
    // A skipped ClearImage, then opcodes 0, one past the last and -1: nothing but the driver
    // registers changes.
    auto p = BuildProgram({BuildRecord(Op::ClearImage, {1, 2, 3}, 1), BuildRecord(0, {1}), BuildRecord(kOpCount + 1, {1}),
                           BuildRecord(-1, {})});
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get());
    FillPattern(*g, g->canvas.StoreBuffer.get(), 2);
    const std::uint64_t store = Hash(*g, g->canvas.StoreBuffer.get());
    // The run must end with RandomState at 77, the value GenSeed left, so any draw by a record
    // that should do nothing would show.
    GenSeed(*g, 77);
    RunGenerator(*g, p.data(), p.size(), nullptr);
    EXPECT_EQ(Hash(*g, g->canvas.StoreBuffer.get()), store);
    EXPECT_EQ(g->RandomState, 77u);
    // CurrentOpcode keeps the last record's opcode, −1, even though that record ran nothing, and
    // DrawTarget ends on the layer buffer.
    EXPECT_EQ(g->CurrentOpcode, -1);
    EXPECT_EQ(g->DrawTarget, g->canvas.LayerBuffer.get());
}

// Two fresh generators given the same program and patch must produce byte-identical images, so no
// part of the result may depend on anything but those inputs.
TEST(Program, SameTickSameImage) {
    std::vector<std::uint8_t> p(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
    auto a = MakeGenerator();
    auto b = MakeGenerator();
    ProgramPatch patch{1000, 60};
    RunGenerator(*a, p.data(), p.size(), &patch);
    RunGenerator(*b, p.data(), p.size(), &patch);
    EXPECT_EQ(Hash(*a, a->canvas.ImageBuffer.get()), Hash(*b, b->canvas.ImageBuffer.get()));
}

// Packs each word with PutWord in order, for hand-built programs.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words) {
    std::vector<std::uint8_t> out;
    for (std::int32_t w : words) PutWord(out, w);
    return out;
}

TEST(Program, FramingErrors) {
    // A 16-byte header holds its size, two zero words and the record count. record is 0 for a
    // header fault and otherwise the 1-based index of the bad record, with offset at the byte
    // where it starts. In "size past end", the first 12-byte record ends at 28, where a 40-byte
    // record would overrun. In "missing record", the count promises 3 but the bytes stop after
    // one.
    const struct { const char* name; std::vector<std::uint8_t> bytes; std::int64_t record; std::size_t offset; } cases[] = {
        {"short header", {92, 0, 0}, 0, 0},
        {"header past end", Words({92, 0, 0, 0}), 0, 0},
        {"size below 4", Words({16, 0, 0, 1, 3, 8, 0}), 1, 16},
        {"size past end", Words({16, 0, 0, 2, 12, 8, 0, 40, 8, 0}), 2, 28},
        {"missing record", Words({16, 0, 0, 3, 12, 8, 0}), 2, 28},
    };
    for (const auto& c : cases) {
        auto err = ValidateProgram(c.bytes.data(), c.bytes.size(), 256, 256);
        ASSERT_TRUE(err.has_value()) << c.name;
        EXPECT_EQ(err->record, c.record) << c.name;
        EXPECT_EQ(err->offset, c.offset) << c.name;
        // The driver never reads beyond such a program either.
        auto g = MakeGenerator(16, 16);
        std::vector<std::uint8_t> copy = c.bytes;
        ProgramPatch patch{};
        // The patch is value-initialised. This run has no expectation; it only has to finish
        // without reading past copy.
        RunGenerator(*g, copy.data(), copy.size(), &patch);
    }
    // Opcode 99 has no operator, yet the program validates, because the check covers framing only.
    const auto good = Words({16, 0, 0, 1, 12, 99, 0});
    EXPECT_FALSE(ValidateProgram(good.data(), good.size(), 256, 256).has_value());
}

TEST(Program, ShortRecordReadsZeroBeyondTheProgram) {
    // A record that ends the program without parameters: its operator reads zeros past the end.
    auto record = BuildRecord(Op::BrushRectangles, {});
    // The pointer skips the size word, so Word(0) is the opcode and Word(1) is the flag; the
    // length after the size word is given for both lengths.
    OpArgs args{record.data() + 4, record.size() - 4, record.size() - 4};
    EXPECT_EQ(args.Word(1), 0);
    // Word 2 lies past the record's 12 bytes and reads 0, and so does a far index.
    EXPECT_EQ(args.Word(2), 0);
    EXPECT_EQ(args.Word(1000000), 0);
    // Every operator then runs with no parameters at all and must finish, reading zeros for each
    // word.
    for (std::int32_t op = 1; op <= kOpCount; ++op) {
        auto g = MakeGenerator(16, 16);
        auto p = BuildProgram({BuildRecord(op, {})});
        RunGenerator(*g, p.data(), p.size(), nullptr);
    }
}

}  // namespace
}  // namespace orvane::gen::test
