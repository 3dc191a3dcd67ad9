// Tests over the whole operator list: every opcode has its tests, an example program and a
// benchmark; and every word of every operator, at its domain's extremes and beyond, keeps the
// operator inside its buffers (guard bytes around each) and off the bytes it must not write.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <dirent.h>

#include "generator/ops/ops.h"
#include "generator/program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// ---- every opcode has a test, an example program and a benchmark ----

// The text of every file under `dir` (relative to the source tree) whose name ends in `suffix`,
// one string per file, except `skip`.
std::vector<std::string> ReadSources(const std::string& dir, const std::string& suffix, const std::string& skip = "") {
    const std::string path = std::string(ORVANE_SOURCE_DIR) + "/" + dir;
    std::vector<std::string> texts;
    DIR* d = opendir(path.c_str());
    EXPECT_NE(d, nullptr) << path;
    if (d == nullptr) return texts;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
            name == skip)
            continue;
        std::ifstream in(path + "/" + name);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    closedir(d);
    return texts;
}

// True when `token` occurs in `text` as a whole name (no letter, digit or _ right after it), on a
// line that holds `context` too.
bool Names(const std::string& text, const std::string& token, const std::string& context = "") {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
        const char next = at + token.size() < text.size() ? text[at + token.size()] : '\n';
        if (std::isalnum(static_cast<unsigned char>(next)) || next == '_') continue;
        const std::size_t lineStart = text.rfind('\n', at) + 1, lineEnd = text.find('\n', at);
        if (text.substr(lineStart, lineEnd - lineStart).find(context) != std::string::npos) return true;
    }
    return false;
}

bool AnyNames(const std::vector<std::string>& texts, const std::string& token, const std::string& context = "") {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return Names(t, token, context); });
}

// A second opcode has its own test; its example and benchmark are its operator's.
TEST(OpList, EveryOpcodeHasATestAnExampleAndABenchmark) {
    const std::vector<std::string> tests = ReadSources("tests/generator", "_test.cpp", "op_list_test.cpp");
    const std::vector<std::string> benches = ReadSources("bench", "_bench.cpp");
    ASSERT_FALSE(tests.empty());
    ASSERT_FALSE(benches.empty());
    for (const OpInfo& op : kOpInfo) {
        const std::string name = op.name, routine = op.routine;
        EXPECT_TRUE(AnyNames(tests, "Op::" + name)) << "no test in tests/generator/ names Op::" << name;
        EXPECT_TRUE(AnyNames(benches, "Op::" + routine) || AnyNames(benches, ", " + routine, "BENCHMARK("))
            << "no benchmark in bench/ runs " << routine;
        std::ifstream example(std::string(ORVANE_SOURCE_DIR) + "/examples/" + routine + ".txt");
        const std::string text{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(Names("\n" + text, "\n" + routine))
            << "examples/" << routine << ".txt has no " << routine << " record";
    }
}

// ---- the named views of the words ----

// The payload word a named word must read: the word at the index the list gives the name, read
// unsigned where its domain says so.
std::int64_t ListedWord(const OpInfo& op, const char* name, const OpArgs& args) {
    const std::size_t at = FindWord(op, name);
    if (at == 0) {
        ADD_FAILURE() << op.name << " has no word " << name;
        return INT64_MIN;
    }
    const std::int32_t word = args.Word(at);
    return op.words[at - 2].domain.hi > INT32_MAX ? std::int64_t(std::uint32_t(word)) : std::int64_t(word);
}

static_assert(std::is_same_v<OpWords<Op::ImageLayer47>, OpWords<Op::ImageLayer>>, "47 reads through ImageLayer's view");

// Every view member holds the word the list places under its name, signed or unsigned as its
// domain says; a record that ends early reads 0 for the words it lacks.
TEST(OpList, ViewsReadEveryWordByItsName) {
    std::vector<std::int32_t> words;
    for (std::int32_t k = 2; k < 40; ++k) words.push_back(-1000 * k - 7);  // distinct, and negative
    const std::vector<std::uint8_t> full = BuildRecord(0, words), empty = BuildRecord(0, {});
    const OpArgs fullArgs{full.data() + 4, full.size() - 4, full.size() - 4};
    const OpArgs emptyArgs{empty.data() + 4, empty.size() - 4, empty.size() - 4};
#define ORVANE_CHECK_WORD(word, domain)                                              \
    EXPECT_EQ(std::int64_t(w.word), ListedWord(info, #word, fullArgs)) << info.routine; \
    EXPECT_EQ(std::int64_t(none.word), 0) << info.routine;
#define ORVANE_CHECK_VIEW(opcode, Name, items)                         \
    {                                                                  \
        [[maybe_unused]] const OpInfo& info = InfoOf(Op::Name);        \
        [[maybe_unused]] const auto w = Words<Op::Name>(fullArgs);     \
        [[maybe_unused]] const auto none = Words<Op::Name>(emptyArgs); \
        items                                                          \
    }
    ORVANE_OP_LIST(ORVANE_CHECK_VIEW, ORVANE_NO_ALIAS, ORVANE_CHECK_WORD, ORVANE_NO_DATA)
#undef ORVANE_CHECK_VIEW
#undef ORVANE_CHECK_WORD
}

// ---- every word at its domain's extremes and beyond ----

// What an operator may change besides the image's colour bytes and the layer; every other
// operator leaves these alone.
const Op kWritesImageAlpha[] = {Op::Soften,      Op::ClearImage, Op::GammaCurve, Op::ShrinkTile,
                                Op::QuadMirror,  Op::InvertImage, Op::LumaBand, Op::Contrast,
                                Op::SwapStore,   Op::Sharpen,    Op::ShiftImage, Op::FlipImage};
const Op kWritesStore[] = {Op::StoreImage, Op::BlendIntoStore, Op::SwapStore};
// These leave the image whole: they work on the store.
const Op kKeepsImage[] = {Op::StoreImage, Op::BlendIntoStore};
// These paint a cleared layer, colour bytes only: its alpha ends 0.
const Op kPaintsClearedLayer[] = {
    Op::BrushLines, Op::BrushCircles, Op::BrushRectangles, Op::BrushCurves, Op::Plasma,       Op::ColourGrid,
    Op::SpotSpray,  Op::CellMosaic,   Op::WaveGrid,        Op::BrushWalks,  Op::BrushPattern, Op::BrushSpray,
    Op::GradientLayer};

template <std::size_t n>
bool In(const Op (&list)[n], Op op) {
    return std::find(std::begin(list), std::end(list), op) != std::end(list);
}

// Values tried on every word besides its domain's own: the largest magnitudes, the signs around 0,
// the edges of bytes, of 16-bit ranges and of the brush and blur tables.
constexpr std::int32_t kHostile[] = {INT32_MIN, -65536, -1025, -129, -1,      0,      1,      2,
                                     255,       256,    16385, 32768, 65537, 1 << 24, INT32_MAX};

// The values a word is tried with on a width x height canvas: its domain's extremes and one
// beyond each (where a 32-bit word holds it), the canvas's sides and one either side of them and
// of their negatives, and kHostile.
std::vector<std::int32_t> ValuesFor(const WordDomain& d, std::int32_t width, std::int32_t height) {
    std::vector<std::int64_t> v = {d.lo, d.hi, d.lo - 1, d.hi + 1};
    for (std::int64_t side : {width, height})
        for (std::int64_t k : {side - 1, side, side + 1}) v.insert(v.end(), {k, -k});
    v.insert(v.end(), std::begin(kHostile), std::end(kHostile));
    // A word read unsigned takes 0..UINT32_MAX, the others INT32_MIN..INT32_MAX.
    const std::int64_t lo = d.hi > INT32_MAX ? 0 : INT32_MIN, hi = d.hi > INT32_MAX ? UINT32_MAX : INT32_MAX;
    std::set<std::int32_t> words;
    for (std::int64_t x : v)
        if (x >= lo && x <= hi) words.insert(std::int32_t(std::uint32_t(x)));
    return {words.begin(), words.end()};
}

// The base record of an operator: every word 1 (or the nearest value in its domain), its flags
// and switches (the words of any value that carry a meaning) 1 or 0.
std::vector<std::int32_t> BaseWords(const OpInfo& op, std::int32_t flags) {
    std::vector<std::int32_t> words;
    for (std::size_t i = 0; i < op.wordCount; ++i) {
        const WordDomain& d = op.words[i].domain;
        const bool flag = d.meaning != nullptr && d.lo == INT32_MIN && d.hi == INT32_MAX;
        words.push_back(flag ? flags : std::int32_t(std::clamp<std::int64_t>(1, d.lo, d.hi)));
    }
    // A record that carries data: the data right after the words.
    if (op.data.name != nullptr)
        words[op.data.offsetWord - 2] = std::int32_t(4 * (op.wordCount + 1 - op.data.offsetWord));
    return words;
}

// A domain's extreme as a word: lo or hi, or with `beyond` one past it, as far as the word holds
// it (a word read unsigned: 0..UINT32_MAX).
std::int32_t Extreme(const WordDomain& d, bool high, bool beyond) {
    const std::int64_t v = high ? d.hi + beyond : d.lo - beyond;
    const bool isUnsigned = d.hi > INT32_MAX;
    const std::int64_t lo = isUnsigned ? 0 : INT32_MIN, hi = isUnsigned ? UINT32_MAX : INT32_MAX;
    return std::int32_t(std::uint32_t(std::clamp(v, lo, hi)));
}

// Work a case may ask for: a domain's extremes run unless they pass the default work budget (no
// program may run them then), other values unless they pass kCaseBudget (huge counts and
// numbers of passes: in the domain, and only slow).
constexpr Work kCaseBudget = 20000000;
// Several words at an extreme at once multiply their work: such a record takes a tenth of that.
constexpr Work kRowBudget = kCaseBudget / 10;

class Domains : public ::testing::TestWithParam<std::int32_t> {};

// Every word of the operator in turn at each of its values, the others at the base (flags on,
// then off); then as many words as the budget allows at each extreme at once; then the record
// cut short after each word. On a tiny, an odd and a tall canvas, both edge rules.
TEST_P(Domains, ExtremeWordsStayInsideTheBuffers) {
    const OpInfo& op = kOpInfo[std::size_t(GetParam() - 1)];
    const Op id = Op(op.opcode);
    std::vector<std::size_t> ran(op.wordCount), skipped(op.wordCount);
    for (auto [width, height] : {std::pair{16, 16}, std::pair{37, 20}, std::pair{17, 40}})
        for (std::int32_t wrap : {0, 1}) {
            GuardedBuffers guarded;
            const auto g = MakeGuardedGenerator(guarded, width, height, wrap);
            const Canvas& c = g->canvas;
            const auto bytes = std::size_t(c.ByteCount);
            // The data a record carries: an image of this canvas.
            std::vector<std::uint8_t> data(op.data.name != nullptr ? bytes : 0);
            for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7);
            auto estimate = [&](const std::vector<std::int32_t>& words) {
                const std::vector<std::uint8_t> record = BuildRecord(op.opcode, words, 0, data);
                return RecordWork(OpArgs{record.data() + 4, record.size() - 4, record.size() - 4}, width, height);
            };

            // Runs a record of the first `kept` of `words` on fresh buffers and checks what it left:
            // false when it went wrong. `what` names the case.
            std::uint32_t seed = 0;
            auto run = [&](const std::vector<std::int32_t>& words, std::size_t kept, auto&& what) {
                const std::vector<std::int32_t> cut(words.begin(), words.begin() + std::ptrdiff_t(kept));
                const std::vector<std::uint8_t> record = BuildRecord(op.opcode, cut, 0, data);
                ++seed;
                FillPattern(*g, c.ImageBuffer.get(), seed);
                FillPattern(*g, c.LayerBuffer.get(), seed + 1);
                FillPattern(*g, c.StoreBuffer.get(), seed + 2);
                const std::vector<std::uint8_t> image(c.ImageBuffer.get(), c.ImageBuffer.get() + bytes);
                const std::vector<std::uint8_t> store(c.StoreBuffer.get(), c.StoreBuffer.get() + bytes);
                ExecuteOp(*g, OpArgs{record.data() + 4, record.size() - 4, record.size() - 4});
                bool alphaKept = true, imageKept = true, layerAlphaClear = true;
                for (std::size_t i = 0; i < bytes; ++i) {
                    imageKept = imageKept && c.ImageBuffer.get()[i] == image[i];
                    if (i % 4 != 3) continue;
                    alphaKept = alphaKept && c.ImageBuffer.get()[i] == image[i];
                    layerAlphaClear = layerAlphaClear && c.LayerBuffer.get()[i] == 0;
                }
                const bool storeKept = std::equal(store.begin(), store.end(), c.StoreBuffer.get());
                const char* fault = !guarded.Intact()                              ? "wrote outside its buffers"
                                    : !In(kWritesStore, id) && !storeKept              ? "wrote the store"
                                    : !In(kWritesImageAlpha, id) && !alphaKept         ? "wrote the image's alpha"
                                    : In(kKeepsImage, id) && !imageKept                ? "wrote the image"
                                    : In(kPaintsClearedLayer, id) && !layerAlphaClear ? "wrote the layer's alpha"
                                                                                       : nullptr;
                if (fault == nullptr) return true;
                ADD_FAILURE() << op.name << " " << fault << ": " << what() << " on " << width << " x " << height
                              << (wrap ? ", wrapping" : ", clipping");
                return false;
            };

            for (std::int32_t flags : {1, 0}) {
                const std::vector<std::int32_t> base = BaseWords(op, flags);
                const std::string on = flags ? " (flags on)" : " (flags off)";
                for (std::size_t i = 0; i < op.wordCount; ++i) {
                    const WordDomain& d = op.words[i].domain;
                    for (std::int32_t v : ValuesFor(d, width, height)) {
                        std::vector<std::int32_t> words = base;
                        words[i] = v;
                        const bool extreme = v == Extreme(d, false, false) || v == Extreme(d, true, false);
                        if (estimate(words) > (extreme ? kDefaultWorkBudget : kCaseBudget)) {
                            ++skipped[i];
                            continue;
                        }
                        ++ran[i];
                        ASSERT_TRUE(run(words, words.size(), [&] {
                            return std::string(op.words[i].name) + "=" + std::to_string(v) + on;
                        }));
                    }
                }
                // Every word at an extreme at once, as many as the budget allows, first to last:
                // all low, all high, and alternating, so that neighbours meet in all four ways.
                for (int pattern = 0; pattern < 4; ++pattern)
                    for (bool beyond : {false, true}) {
                        std::vector<std::int32_t> words = base;
                        for (std::size_t i = 0; i < op.wordCount; ++i) {
                            const std::int32_t before = words[i];
                            const bool high = pattern < 2 ? pattern == 1 : (i % 2 == 0) == (pattern == 2);
                            words[i] = Extreme(op.words[i].domain, high, beyond);
                            if (estimate(words) > kRowBudget) words[i] = before;
                        }
                        ASSERT_TRUE(run(words, words.size(), [&] {
                            static const char* const kPatterns[] = {"lowest", "highest", "highest, lowest, ...",
                                                                    "lowest, highest, ..."};
                            return std::string("every word at its ") + kPatterns[pattern] +
                                   (beyond ? " and beyond" : "") + on;
                        }));
                    }
                for (std::size_t kept = 0; kept < base.size(); ++kept)
                    ASSERT_TRUE(run(base, kept, [&] {
                        return "the record cut after " + std::to_string(kept) + " words" + on;
                    }));
            }
        }
    // The budgets leave out huge counts, never most of a word's values.
    for (std::size_t i = 0; i < op.wordCount; ++i) EXPECT_GT(ran[i], skipped[i]) << op.words[i].name;
}

INSTANTIATE_TEST_SUITE_P(EveryOperator, Domains, ::testing::Range(1, kOpCount + 1),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return std::string(kOpInfo[std::size_t(info.param - 1)].name);
                         });

}  // namespace
}  // namespace orvane::gen::test
