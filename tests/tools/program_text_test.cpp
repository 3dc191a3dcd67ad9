// The text form of programs: assembling checked against the word layouts, and disassembly that
// assembles back to the same bytes for every program whose header frames.
#include "tools/program_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "generator/ops/op_info.h"
#include "generator/program.h"
#include "generator/program_builder.h"
#include "resources/generator_program.h"

#if defined(__SANITIZE_ADDRESS__)
// Defined when the build uses AddressSanitizer, detected by GCC's macro or by Clang's feature
// test. Only then do HeapPeak's hooks exist; in other builds HeapPeak reports its peak as unknown.
#define ORVANE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_HEAP_HOOKS 1
#endif
#endif
#ifdef ORVANE_HEAP_HOOKS
// The sanitizer runtime's allocator hooks (not every compiler ships their header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
// The free hook is given no size, so OnFree asks the allocator how large the freed block is.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

namespace orvane::text {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a 32-bit word in host byte order. Because memcpy is used, the offset can be any byte,
// aligned or not. The caller must keep at + 4 within the vector.
std::uint32_t WordAt(const Bytes& p, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, &p[at], 4);
    return v;
}
// Writes a word the same way, with the same bound that at + 4 stays within the vector.
void SetWord(Bytes& p, std::size_t at, std::uint32_t v) { std::memcpy(&p[at], &v, 4); }

// A failure marks the test failed, because this is an EXPECT and not an ASSERT, and the bytes are
// still returned. The streamed message dereferences error only when the expectation fails, that
// is, only when an error is set.
Bytes Assemble(const std::string& text) {
    const Assembled a = AssembleProgram(text);
    EXPECT_FALSE(a.error) << "line " << a.error->line << ": " << a.error->message << "\n" << text;
    return a.bytes;
}

// Disassembles, checks that the text assembles to the same bytes, and returns the text.
std::string RoundTrip(const Bytes& program) {
    // If disassembly refuses, the empty text it returns makes any later search of the text fail as
    // well.
    const Disassembled d = DisassembleProgram(program.data(), program.size());
    if (d.error) {
        ADD_FAILURE() << *d.error;
        return {};
    }
    const Assembled a = AssembleProgram(d.text);
    if (a.error) {
        // Only the first 2000 characters of the text are printed, so failures from large programs
        // stay readable.
        ADD_FAILURE() << "line " << a.error->line << ": " << a.error->message << "\n" << d.text.substr(0, 2000);
        return d.text;
    }
    // This byte-for-byte equality is the round-trip property that every caller relies on.
    EXPECT_EQ(a.bytes, program) << d.text.substr(0, 2000);
    return d.text;
}

// A program as the text form writes it by default (BuildProgram's notice is empty).
Bytes Program(const std::vector<Bytes>& records) { return gen::BuildProgram(records, "Orvane example"); }

// Copies the embedded generator program out of its resource array into a vector.
Bytes Embedded() { return Bytes(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize); }

// directory_iterator yields files in no particular order. Sorting makes the run order, and the
// names in traces, the same on every run.
std::vector<std::filesystem::path> ExamplePrograms() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ORVANE_SOURCE_DIR) + "/examples"))
        if (e.path().extension() == ".isf") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Reads the whole file as raw bytes. If the file cannot be opened, the stream fails and the result
// is an empty vector.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An ImageLayer record (opcode 40 or 47) with o and a 16 x 16 image after `gap` bytes.
Bytes ImageRecord(gen::Op op, std::int32_t o, std::size_t gap) {
    // The gap is filled with 0xEE, so gap words disassemble as 0xEEEEEEEE read signed, which is
    // -286331154. The image is 1024 bytes with byte i equal to i * 7 truncated, so for example i =
    // 37 gives 259, stored as 3.
    Bytes data(gap, 0xEE);
    for (int i = 0; i < 16 * 16 * 4; ++i) data.push_back(std::uint8_t(i * 7));
    // Writes the five words o, 200, 1, 2 and 3 with skip word 0, followed by the gap and then the
    // image.
    return gen::BuildRecord(op, {o, 200, 1, 2, 3}, 0, data);
}

TEST(ProgramText, EveryExampleAndTheEmbeddedProgramRoundTrip) {
    const auto examples = ExamplePrograms();
    // Requiring at least 40 files means an empty or misplaced examples directory cannot pass
    // vacuously.
    ASSERT_GE(examples.size(), 40u);
    for (const auto& path : examples) {
        SCOPED_TRACE(path.filename().string());
        RoundTrip(ReadFile(path));
    }
    const std::string text = RoundTrip(Embedded());
    // The embedded program's text starts with a header line, because its notice differs from the
    // default.
    EXPECT_EQ(text.substr(0, text.find('\n')), "header notice=\"Orvane texture program\"");
    EXPECT_NE(text.find("BrushRectangles seed=388 count=5 width=64 height=64 brushSize=3 "), std::string::npos);
}

// Each raw escape of the text form, shown in the text and reassembled byte for byte.
TEST(ProgramText, UnusualProgramsRoundTripThroughTheirEscapes) {
    // A record's first word is its size, so this overwrites the size and leaves the rest of the
    // record as it was.
    auto withSize = [](Bytes record, std::uint32_t size) {
        SetWord(record, 0, size);
        return record;
    };
    Bytes shortHeader = Program({gen::BuildRecord(gen::Op::InvertImage, {})});
    // Cuts the header down to its first 20 bytes, which keeps words 0 to 4, and sets its size word
    // to match.
    shortHeader.erase(shortHeader.begin() + 20, shortHeader.begin() + 92);
    SetWord(shortHeader, 0, 20);
    Bytes longHeader = Program({});
    // An empty program is only its 92-byte header, so a size of 100 takes in the 8 bytes appended
    // next as the header's extra words 1 and 2.
    SetWord(longHeader, 0, 100);
    longHeader.insert(longHeader.end(), {1, 0, 0, 0, 2, 0, 0, 0});
    Bytes oddHeader = gen::BuildProgram({gen::BuildRecord(gen::Op::ClearImage, {})}, "note \"x\"\\\x01");
    // The magic occupies bytes 4 to 7. Putting a NUL and 0xFF in it forces the escapes in the
    // magic string.
    std::memcpy(&oddHeader[4], "AB\0\xff", 4);
    SetWord(oddHeader, 8, 7);
    // Offsets 8 and 24 hold header words 2 and 6, which the expected text shows as word2 and
    // word6.
    SetWord(oddHeader, 24, 0xFFFFFFFF);
    // A byte after the notice's terminating zero must also survive the round trip, so the text has
    // to carry the notice's later bytes.
    oddHeader[80] = 'z';  // after the notice's first zero
    Bytes countZero = Program({gen::BuildRecord(gen::Op::ClearImage, {})});
    // The header count sits at offset 12. With a count of 0, the one 12-byte record is no longer
    // stepped over and comes back as tail bytes.
    SetWord(countZero, 12, 0);
    Bytes countHigh = Program({gen::BuildRecord(gen::Op::ClearImage, {})});
    // The count promises 5 records but only one frames; the 3 bytes appended after it are too
    // short to frame another, so they stay tail.
    SetWord(countHigh, 12, 5);
    countHigh.insert(countHigh.end(), {9, 9, 9});

    const struct {
        const char* name;
        Bytes program;
        std::string shows;
    } cases[] = {
        {"size word with low bits", Program({withSize(gen::BuildRecord(gen::Op::Contrast, {150}), 19)}), "\nsize 19\n"},
        {"unknown opcode", Program({gen::BuildRecord(gen::kOpCount + 1, {1, -2}), gen::BuildRecord(0, {})}),
         "op:" + std::to_string(gen::kOpCount + 1) + " 1 -2"},
        {"skip flag other than 1", Program({gen::BuildRecord(gen::Op::Dilate, {2}, 7)}), "skip=7 Dilate passes=2"},
        {"skip flag 1", Program({gen::BuildRecord(gen::Op::Dilate, {2}, 1)}), "skip Dilate passes=2"},
        {"extra words", Program({gen::BuildRecord(gen::Op::BlendStore, {255, 0, 0, 2, 5, -6})}),
         "blendMode=2\nextra 5 -6\n"},
        {"record shorter than its layout", Program({gen::BuildRecord(gen::Op::BlendStore, {255})}), "op:15 255"},
        {"record of a size word alone", Program({Bytes{4, 0, 0, 0}}), "record\n"},
        {"record without a skip word", Program({Bytes{8, 0, 0, 0, 3, 0, 0, 0}}), "record\nextra 3\n"},
        {"short header", shortHeader, "header size=20\n"},
        {"long header", longHeader, "header\nextra 1 2\n"},
        {"header fields", oddHeader,
         "magic=\"AB\\x00\\xff\" word2=7 word6=4294967295 notice=\"note \\\"x\\\"\\\\\\x01"},
        {"count of 0: records become tail bytes", countZero, "tail 12 0 0 0 8 0 0 0 0 0 0 0\n"},
        {"count beyond the records", countHigh, "header count=5\nClearImage\ntail 9 9 9\n"},
        {"second ImageLayer opcode", Program({ImageRecord(gen::Op::ImageLayer47, 16, 0)}),
         "ImageLayer47 imageOffset=16 blendAmount=200"},
        {"image after a gap", Program({ImageRecord(gen::Op::ImageLayer, 27, 8)}),
         "imageOffset=27 blendAmount=200 offsetX=1 offsetY=2 blendMode=3\nextra -286331154 -286331154\ndata 0 7"},
        {"image inside the words", Program({ImageRecord(gen::Op::ImageLayer, 8, 0)}), "op:40 8 200 1 2 3"},
        {"unsigned word", Program({gen::BuildRecord(gen::Op::GammaCurve, {-1})}), "GammaCurve power=4294967295"},
    };
    // Each case must round-trip and must also show its escape somewhere in the text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = RoundTrip(c.program);
        EXPECT_NE(text.find(c.shows), std::string::npos) << text.substr(0, 600);
    }
}

// Where a record of the program starts, as the driver steps over them (the counted ones that frame).
std::vector<std::size_t> RecordStarts(const Bytes& p) {
    std::vector<std::size_t> out;
    // The record walk starts at the header size with its low two bits cleared, the same masking
    // that makes "size 19" step 16 bytes. The caller must supply at least 16 bytes, since the
    // count word at offset 12 is read here.
    std::size_t at = WordAt(p, 0) & ~3u;
    for (std::uint32_t i = 0, n = WordAt(p, 12); i < n && at + 4 <= p.size(); ++i) {
        const std::size_t step = WordAt(p, at) & ~3u;
        // The walk stops early on a step under 4, which would not reach past the size word, or on
        // a step that runs past the end. For example, at 92 in a 100-byte program, a step of 12
        // stops.
        if (step < 4 || step > p.size() - at) break;
        out.push_back(at);
        at += step;
    }
    return out;
}

// Mutated programs: any program whose header frames disassembles, and its text assembles to the
// same bytes; one whose header does not frame is refused.
TEST(ProgramText, MutatedProgramsRoundTrip) {
    // The seeds are the embedded program, an image record program, the examples under 4096 bytes
    // and one record per opcode.
    std::vector<Bytes> seeds = {Embedded(), gen::BuildProgram({ImageRecord(gen::Op::ImageLayer, 16, 0)})};
    for (const auto& path : ExamplePrograms())
        if (Bytes p = ReadFile(path); p.size() < 4096) seeds.push_back(p);
    std::vector<Bytes> everyOp;
    for (std::int32_t op = 1; op <= gen::kOpCount; ++op)
        everyOp.push_back(gen::BuildRecord(op, std::vector<std::int32_t>(gen::FindOpInfo(op)->wordCount, 3)));
    seeds.push_back(gen::BuildProgram(everyOp));

    // A fixed seed makes any failing round reproducible.
    std::mt19937 rng(1234);
    // Returns a value in [0, n). For n = 0 it takes a modulus of 1 and returns 0, so an empty
    // range never divides by zero.
    auto pick = [&rng](std::size_t n) { return std::size_t(rng() % std::max<std::size_t>(n, 1)); };
    int framed = 0, refused = 0, valid = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes p = seeds[pick(seeds.size())];
        // Each round applies 1 to 3 mutations. It stops once the program is under 16 bytes,
        // because RecordStarts reads the header count word.
        for (int m = 0, n = 1 + int(pick(3)); m < n && p.size() >= 16; ++m) {
            // The records are found again after each mutation, since an earlier mutation may have
            // moved or broken them.
            const auto records = RecordStarts(p);
            // When no record frames, rec is 0; every case that uses rec first checks that records
            // is not empty.
            const std::size_t rec = records.empty() ? 0 : records[pick(records.size())];
            switch (pick(9)) {
                case 0: p[pick(p.size())] = std::uint8_t(rng()); break;
                case 1:
                    // Sets low bits 1 to 3 in a size word; the record walk masks these bits away,
                    // so framing is unchanged.
                    if (!records.empty()) SetWord(p, rec, WordAt(p, rec) | std::uint32_t(1 + pick(3)));
                    break;
                case 2:
                    for (std::size_t k = 1 + pick(9); k > 0; --k) p.push_back(std::uint8_t(rng()));
                    break;
                // Truncates the program to any length from 0 to its full size, which can cut a
                // record or the header.
                case 3: p.resize(pick(p.size() + 1)); break;
                case 4:  // extra words inside a record
                    if (!records.empty()) {
                        // Inserts 1 to 3 words of one repeated random byte at the record's end,
                        // then grows the size word by 4 per word so the record still frames. For
                        // example, a size of 16 with 2 words becomes 24.
                        const std::size_t words = 1 + pick(3), end = rec + (WordAt(p, rec) & ~3u);
                        p.insert(p.begin() + std::ptrdiff_t(end), 4 * words, std::uint8_t(rng()));
                        SetWord(p, rec, WordAt(p, rec) + std::uint32_t(4 * words));
                    }
                    break;
                // A header size from 12 to 111 can fall under 16 or beyond the program, and such
                // programs should be refused.
                case 5: SetWord(p, 0, std::uint32_t(12 + pick(100))); break;
                // The count changes by -1, 0 or +1. Because the word is unsigned, a count of 0
                // wraps to 0xFFFFFFFF.
                case 6: SetWord(p, 12, WordAt(p, 12) + std::uint32_t(pick(3)) - 1); break;
                case 7: {  // another opcode, known or not
                    const std::int32_t codes[] = {
                        0, gen::kOpCount + 1, -1, 40, 47, 8, std::int32_t(1 + pick(gen::kOpCount))};
                    // The opcode word at rec + 4 is written only if the record holds at least 8
                    // bytes, so the write stays inside the record.
                    if (!records.empty() && (WordAt(p, rec) & ~3u) >= 8)
                        SetWord(p, rec + 4, std::uint32_t(codes[pick(7)]));
                    break;
                }
                case 8:
                    if (!records.empty() && (WordAt(p, rec) & ~3u) >= 12)
                        SetWord(p, rec + 8, std::uint32_t(pick(3) == 0 ? rng() : pick(2)));
                    break;
            }
        }
        SCOPED_TRACE(round);
        // This condition mirrors the refusal rule under test. The program must have at least 16
        // bytes, and its masked header size must lie from 16 up to the program size.
        const bool headerFrames = p.size() >= 16 && (WordAt(p, 0) & ~3u) >= 16 && (WordAt(p, 0) & ~3u) <= p.size();
        if (!headerFrames) {
            EXPECT_TRUE(DisassembleProgram(p.data(), p.size()).error);
            ++refused;
            continue;
        }
        // Counts the mutated programs in which ValidateProgram reports nothing.
        valid += !gen::ValidateProgram(p.data(), p.size(), 16, 16).has_value();
        ++framed;
        RoundTrip(p);
        // Ends the loop at the first failure, so one fault does not flood the output over
        // thousands of rounds.
        if (HasFailure()) break;
    }
    // The thresholds show that the rounds really reach framed, valid and refused programs.
    EXPECT_GT(framed, 2000);  // the mutations mostly keep the header and often the whole program valid
    EXPECT_GT(valid, 1000);
    EXPECT_GT(refused, 20);
}

TEST(ProgramText, NamedAndPositionalWordsMix) {
    // The expected bytes are a BlendStore with four words, then an ImageLayer47 with skip flag 1
    // and four data bytes.
    const Bytes expected = Program({gen::BuildRecord(gen::Op::BlendStore, {255, 7, 0, 2}),
                                    gen::BuildRecord(gen::Op::ImageLayer47, {16, 1, 2, 3, 4}, 1, {9, 8, 7, 6})});
    // Named words fill their own slots, and positional words fill the remaining slots in layout
    // order. In the third text, 0xff goes to blendAmount; offsetX and offsetY are named, so the
    // final 2 lands in blendMode.
    const std::string texts[] = {
        "BlendStore 255 7 0 2\nskip ImageLayer47 16 1 2 3 4\ndata 9 8 7 6\n",
        "BlendStore blendMode=2 blendAmount=255 7 0  # a comment\n"
        "skip ImageLayer47 blendAmount=1 2 3 4 imageOffset=0x10\n  data 9 8 7 6",
        "# the same, spelled otherwise\nBlendStore 0xff offsetX=7 offsetY=0 2\nskip=1 op:47 16 1 2 3 4\ndata 9 8 7 6\n",
    };
    for (const std::string& text : texts) EXPECT_EQ(Assemble(text), expected) << text;
    // Words may be written unsigned or signed; a header line changes the fields it names only.
    EXPECT_EQ(Assemble("Contrast 4294967295"), Assemble("Contrast -1"));
    Bytes noticed = gen::BuildProgram({}, "hello");
    // Only the count is patched, so the line below must leave every other header field at its
    // default while setting the notice and count.
    SetWord(noticed, 12, 3);
    EXPECT_EQ(Assemble("header notice=\"hello\" count=3"), noticed);
}

// Where each record was written, for a finding about a record (ValidateProgram names records).
TEST(ProgramText, RecordLinesPointAtEachRecord) {
    const Assembled plain = AssembleProgram("# no header\n\nBlendStore 255 7 0 2\nskip Soften 1 0\n");
    EXPECT_EQ(plain.recordLines, (std::vector<int>{1, 3, 4}));
    const Assembled full = AssembleProgram("\nheader notice=\"x\"\nPlasma 1 2 3 4 5 6 7 8 9 10\n"
                                           "ImageLayer47 16 1 2 3 4\ndata 9 8 7 6\nop:50\n");
    ASSERT_FALSE(full.error) << full.error->message;
    EXPECT_EQ(full.recordLines, (std::vector<int>{2, 3, 4, 6}));
    // After an error, no record lines are returned.
    EXPECT_TRUE(AssembleProgram("Nonsense 1\n").recordLines.empty());
}

TEST(ProgramText, ErrorsNameTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"Plasma 1 2 3 4 5 6 7 8 9 10\nFooBar 1", 2, "unknown operator 'FooBar'"},
        {"BlendStore 1 2 3 4 5", 1, "too many words: BlendStore takes 4 (blendAmount offsetX offsetY blendMode)"},
        {"ClearImage 0", 1, "too many words: ClearImage takes none"},
        {"\nBlendStore 1 blendMode=3", 2,
         "too few words: BlendStore takes 4 (blendAmount offsetX offsetY blendMode), missing offsetX offsetY"},
        {"Contrast 4294967296", 1, "word 4294967296 does not fit 32 bits"},
        {"Contrast -2147483649", 1, "word -2147483649 does not fit 32 bits"},
        {"Contrast contrast=0x1FFFFFFFF", 1, "does not fit 32 bits"},
        {"Contrast 12x", 1, "'12x' is not a number"},
        {"Contrast amount=3", 1, "Contrast has no word 'amount' (its words: contrast)"},
        {"BlendStore 1 2 3 4 blendAmount=5", 1, "word blendAmount given twice"},
        {"Dilate 1\ndata 1 2", 2, "Dilate carries no data"},
        {"ImageLayer 16 255 0 0 0", 1, "ImageLayer carries its image in data lines after the record"},
        {"ImageLayer 20 255 0 0 0\ndata 1 2 3 4", 2,
         "imageOffset=20 places the image at payload byte 32, the data lines start at byte 28"},
        {"ImageLayer -4 255 0 0 0\ndata 1", 2, "places its image before the record"},
        {"ImageLayer 16 255 0 0 0\nFooBar 1", 1, "ImageLayer carries its image"},  // the first fault in the text
        {"Dilate 1\ndata 256", 2, "Dilate carries no data"},
        {"op:99\ndata 256", 2, "data byte '256' is not 0..255"},
        {"Dilate 1\nsize 20", 2, "size 20 does not match the record's 16 bytes"},
        {"Dilate 1\ntail 1\nDilate 2", 3, "a record after the tail bytes"},
        {"Dilate 1\nheader count=1", 2, "the header comes before the records"},
        {"header colour=3", 1, "the header has no field 'colour'"},
        {"header notice=\"open", 1, "a string without its closing quote"},
        {"header magic=\"ISF\"", 1, "magic takes exactly 4 bytes, not 3"},
        {"header size=20 notice=\"x\"", 1, "notice lies beyond the header's 20 bytes"},
        {"header size=96", 1, "header size 96 does not match its 92 bytes"},
        {"data 1", 1, "data needs a record above it"},
        {"Dilate 1\ntail 7\nextra 3", 3, "extra needs a record or the header above it"},
        {"skip", 1, "skip needs a record"},
        {"op:1 seed=3", 1, "op:1 takes plain words, not 'seed=3'"},
        // Every kind of line end counts once; a byte-order mark is skipped only at the start.
        {"Dilate 1\rDilate 2\rFooBar", 3, "unknown operator 'FooBar'"},
        {"Dilate 1\r\n\r\nFooBar", 3, "unknown operator 'FooBar'"},
        {"\r\r\n\n\rFooBar", 5, "unknown operator 'FooBar'"},
        {"Dilate 1\n\rFooBar", 3, "unknown operator 'FooBar'"},  // LF then CR: two line ends
        {"\xEF\xBB\xBF\rFooBar", 2, "unknown operator 'FooBar'"},
        {"Dilate 1\n\xEF\xBB\xBF" "Dilate 2", 2, "unknown operator '\\xef\\xbb\\xbfDilate'"},
        {"header notice=\"a\rb\"", 1, "a string without its closing quote"},
    };
    for (const auto& c : cases) {
        const Assembled a = AssembleProgram(c.text);
        // ASSERT stops the test at a case that assembles, since the dereferences below would
        // otherwise touch an empty error.
        ASSERT_TRUE(a.error) << c.text;
        EXPECT_EQ(a.error->line, c.line) << c.text;
        EXPECT_NE(a.error->message.find(c.says), std::string::npos) << c.text << "\n -> " << a.error->message;
        EXPECT_TRUE(a.bytes.empty());
        // Each message must be a single line.
        EXPECT_EQ(a.error->message.find('\n'), std::string::npos);
    }
}

// LF, CR LF, a lone CR and mixes of them end lines alike, and a UTF-8 byte-order mark is skipped;
// record lines count every kind of line end once (messages: ErrorsNameTheLineAndWhatIsWrong).
TEST(ProgramText, EveryLineEndAndAByteOrderMarkReadAlike) {
    const std::string lf = "# a comment\nheader notice=\"x\"\n\nBlendStore 255 7 0 2\nskip Soften 1 0\n";
    const Assembled expected = AssembleProgram(lf);
    ASSERT_FALSE(expected.error);
    ASSERT_EQ(expected.recordLines, (std::vector<int>{2, 4, 5}));
    auto endingWith = [&lf](const std::string& end) {
        std::string s;
        // Rewrites each LF of the reference text as the given line end, keeping every other
        // character as it is.
        for (const char c : lf) s += c == '\n' ? end : std::string(1, c);
        return s;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The last text mixes CR LF, two lone CRs that make an empty line, and a plain LF, and has no
    // final line end.
    const std::string texts[] = {
        endingWith("\r\n"),
        endingWith("\r"),
        bom + lf,
        bom + endingWith("\r"),
        "# a comment\r\nheader notice=\"x\"\r\rBlendStore 255 7 0 2\nskip Soften 1 0",
    };
    for (const std::string& text : texts) {
        const Assembled a = AssembleProgram(text);
        ASSERT_FALSE(a.error) << text << "\n -> " << a.error->message;
        EXPECT_EQ(a.bytes, expected.bytes) << text;
        EXPECT_EQ(a.recordLines, expected.recordLines) << text;
    }

}

// Every message that quotes the user's text shows at most 60 characters of it, the cut marked, and
// any byte outside printable ASCII as \xHH: a message stays one short line of plain text.
TEST(ProgramText, MessagesQuoteUserTextShortAndEscaped) {
    // A 57-character cut plus "..." makes exactly 60 characters. The 60- and 61-character cases
    // check both sides of that limit.
    const std::string x57(57, 'x');
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {std::string(100000, 'x'), "unknown operator '" + x57 + "...'"},
        {std::string(60, 'x'), "unknown operator '" + std::string(60, 'x') + "'"},
        {std::string(61, 'x'), "unknown operator '" + x57 + "...'"},
        {std::string("Foo\0Bar", 7), "unknown operator 'Foo\\x00Bar'"},
        {std::string(100, '\0'), "unknown operator '" + [] {
             std::string s;
             // The limit applies to the escaped form. Fourteen "\x00" escapes take 56 characters,
             // and with "..." the total is 59; a fifteenth escape would reach 63.
             for (int i = 0; i < 14; ++i) s += "\\x00";
             return s;
         }() + "...'"},
        {"Gr\xC3\xB6\xC3\x9F" "e 1", "unknown operator 'Gr\\xc3\\xb6\\xc3\\x9fe'"},
        {"Contrast 12\x01", "'12\\x01' is not a number"},
        {"Contrast " + std::string(1000, '9'), "word " + std::string(57, '9') + "... does not fit 32 bits"},
        {"Contrast " + std::string(200, 'a') + "=3", "Contrast has no word '" + std::string(57, 'a') + "...' (its"},
        {"Dilate 1\nextra 1 z\x1b", "'z\\x1b' is not a number"},
        {"Dilate 1\nsize 5\x7f", "'5\\x7f' is not a number"},
        {"skip=" + std::string(1, '\0') + " Dilate 1", "'\\x00' is not a number"},
        {"op:\x80", "'\\x80' is not a number"},
        {"op:1 a=\x1b[31m", "op:1 takes plain words, not 'a=\\x1b[31m'"},
        {"op:" + std::string(100, '0') + "1 a=b", "op:" + std::string(54, '0') + "... takes plain words"},
        {"header \x7f=1", "the header has no field '\\x7f'"},
        {"header " + std::string(300, 'h'), "header fields are name=value, not '" + std::string(57, 'h') + "...'"},
        {"header size=\x1b[2J", "'\\x1b[2J' is not a number"},
        {"op:99\ndata 1 \x02", "data byte '\\x02' is not 0..255"},
        {"Dilate 1\ntail 9 " + std::string(300, '7'), "tail byte '" + std::string(57, '7') + "...' is not 0..255"},
    };
    for (const auto& c : cases) {
        const Assembled a = AssembleProgram(c.text);
        const std::string shown = c.text.substr(0, 80);
        ASSERT_TRUE(a.error) << shown;
        const std::string& m = a.error->message;
        EXPECT_NE(m.find(c.says), std::string::npos) << shown << "\n -> " << m;
        EXPECT_LT(m.size(), 120u) << m;
        // Every character of the message must be printable ASCII, from space to tilde.
        EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; })) << m;
    }
}

// The heap's peak while one is alive, above where it stood at its start, where the allocator tells
// (the sanitizer builds the unit tests run in); unknown elsewhere.
class HeapPeak {
public:
    // The hooks are installed once per process through the static local, and a nonzero result
    // marks the measurement as known. The shared counters are reset before counting is switched
    // on, so only one instance should be alive at a time.
    HeapPeak() {
#ifdef ORVANE_HEAP_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        known_ = installed;
#endif
        now_ = peak_ = 0;
        on_ = true;
    }
    // The hooks stay installed; switching off on_ just makes them ignore later calls.
    ~HeapPeak() { on_ = false; }
    bool Known() const { return known_; }
    std::size_t Bytes() const { return std::size_t(std::max<std::ptrdiff_t>(peak_, 0)); }

private:
#ifdef ORVANE_HEAP_HOOKS
    // Adds the requested size and raises the peak when the current total passes it.
    static void OnMalloc(const volatile void*, std::size_t n) {
        if (!on_) return;
        now_ += std::ptrdiff_t(n);
        peak_ = std::max(peak_, now_);
    }
    static void OnFree(const volatile void* p) {
        // Blocks allocated before the instance started can also be freed, which drives now_ below
        // zero. The peak is therefore growth above the starting level, never counting what was
        // freed.
        if (on_ && p != nullptr) now_ -= std::ptrdiff_t(__sanitizer_get_allocated_size(p));
    }
#endif
    bool known_ = false;
    static inline bool on_ = false;
    // The counters are static because the hooks are plain functions with no instance to reach.
    static inline std::ptrdiff_t now_ = 0, peak_ = 0;
};

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    while (n-- > 0) out += s;
    return out;
}

// Texts nobody should send: megabytes in one token, a million tokens, records or line ends, NULs.
// Each gives its program or its one short message, and the heap it takes stays within a few times
// the text and the program (a line's tokens are not copied, nor records kept apart from the bytes).
TEST(ProgramText, HugeTextsTakeMemoryInProportion) {
    // kMany is 2^19, that is 524288, and kMiB is 2^20.
    constexpr std::size_t kMany = std::size_t(1) << 19, kMiB = std::size_t(1) << 20;
    const struct {
        const char* name;
        std::string text;
        std::size_t bytes;    // the program's size; 0 for a fault
        std::size_t records;  // how many it holds, the last written on line `records`
        int line;             // the fault's
        std::string says;
    } cases[] = {
        {"many records", Repeat("op:1\n", kMany), 92 + 12 * kMany, kMany, 0, ""},
        {"many words on a line", "op:1" + Repeat(" 1", kMany), 92 + 12 + 4 * kMany, 1, 0, ""},
        {"many data bytes", "op:1\ndata" + Repeat(" 7", kMany), 92 + 12 + kMany, 1, 0, ""},
        {"many extra words for the header", "header\nextra" + Repeat(" 1", kMany), 92 + 4 * kMany, 0, 0, ""},
        {"one token of 4 MiB", std::string(4 * kMiB, 'x'), 0, 0, 1, "unknown operator 'xxxxxxxx"},
        {"4 MiB of NULs", "Dilate 1\n" + std::string(4 * kMiB, '\0'), 0, 0, 2, "unknown operator '\\x00\\x00"},
        {"a notice of 4 MiB", "header notice=\"" + std::string(4 * kMiB, 'n') + "\"", 0, 0, 1,
         "notice takes at most 64 bytes, not 4194304"},
        {"many lone CRs, then a fault", Repeat("\r", kMany) + "Dilate 1 2", 0, 0, int(kMany) + 1,
         "too many words: Dilate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Assembled a;
        std::size_t peak = 0;
        {
            // The result is assigned inside this scope, so its allocation counts toward the peak.
            // The peak is read before the destructor switches counting off.
            const HeapPeak heap;
            a = AssembleProgram(c.text);
            if (heap.Known()) peak = heap.Bytes();
        }
        if (c.bytes != 0) {
            ASSERT_FALSE(a.error) << a.error->message;
            EXPECT_EQ(a.bytes.size(), c.bytes);
            // The record lines are the header's entry plus one per record. The header extra case
            // has no records, so it has just one entry.
            ASSERT_EQ(a.recordLines.size(), c.records + 1);
            if (c.records != 0) {
                EXPECT_EQ(a.recordLines.back(), int(c.records));
            }
        } else {
            ASSERT_TRUE(a.error);
            EXPECT_EQ(a.error->line, c.line);
            EXPECT_NE(a.error->message.find(c.says), std::string::npos) << a.error->message;
            EXPECT_LT(a.error->message.size(), 100u);
        }
        // The bound is three times the text, the program and the record-line ints, plus 1 MiB. For
        // many records that is 3 × (2621440 + 6291548 + 2097156) + 1048576 = 34079008 bytes. Where
        // the peak is unknown, it stays 0.
        EXPECT_LE(peak, 3 * (c.text.size() + a.bytes.size() + sizeof(int) * a.recordLines.size()) + kMiB);
    }
}

// What a browser editor completes from: valid JSON that lists every opcode with its words.
TEST(ProgramText, CatalogueListsEveryOpcodeWithItsWords) {
    // parse throws on text that is not JSON, which fails the test.
    const auto catalogue = nlohmann::json::parse(OperatorCatalogueJson());
    const auto& ops = catalogue.at("operators");
    ASSERT_EQ(ops.size(), std::size_t(gen::kOpCount));
    // Catalogue entry i must match kOpInfo[i], in the same order and with the same number of
    // words.
    for (std::int32_t i = 0; i < gen::kOpCount; ++i) {
        const gen::OpInfo& info = gen::kOpInfo[std::size_t(i)];
        EXPECT_EQ(ops[i].at("opcode"), info.opcode);
        EXPECT_EQ(ops[i].at("name"), info.name);
        ASSERT_EQ(ops[i].at("words").size(), info.wordCount) << info.name;
    }
    // Opcodes start at 1, so an opcode's entry sits at index opcode - 1.
    const auto& brush = ops[std::size_t(gen::Op::BrushRectangles) - 1].at("words");
    EXPECT_EQ(brush[4], (nlohmann::json{{"name", "brushSize"}, {"domain", "0..128"}, {"min", 0}, {"max", 128}}));
    // Entry 46 is opcode 47. It names ImageLayer as its routine, and its data is the image located
    // by imageOffset.
    EXPECT_EQ(ops[46].at("routine"), "ImageLayer");
    EXPECT_EQ(ops[46].at("data"), (nlohmann::json{{"name", "image"}, {"offsetWord", "imageOffset"}}));
    // The notice is the last header field, and its default is the same notice that Program writes.
    EXPECT_EQ(catalogue.at("header").back(), (nlohmann::json{{"name", "notice"}, {"default", "Orvane example"}}));
}

}  // namespace
}  // namespace orvane::text
