// ImageLayer, BrushPattern and GradientLayer: the image's place in the record and the checks of
// short records, the pattern layouts with a one-pixel brush, the gradients' levels.
#include <algorithm>
#include <functional>
#include <vector>

#include "generator/ops/ops.h"
#include "generator/program.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// ---- ImageLayer ----

// An ImageLayer record: o, BlendAmount 255, offsets 0, BlendMode 0 (add), then `pad` bytes and
// the image bytes.
std::vector<std::uint8_t> ImageRecord(Op opcode, std::int32_t o, const std::vector<std::uint8_t>& image,
                                      std::size_t pad = 0) {
    std::vector<std::uint8_t> data(pad, 0xEE);
    data.insert(data.end(), image.begin(), image.end());
    return BuildRecord(opcode, {o, 255, 0, 0, 0}, 0, data);
}

std::vector<std::uint8_t> TestImage(std::size_t bytes, std::uint32_t seed = 3) {
    std::vector<std::uint8_t> img(bytes);
    for (std::size_t i = 0; i < bytes; ++i) img[i] = std::uint8_t((i * 7 + seed * 13 + i / 97) & 0xFF);
    return img;
}

TEST(ImageLayer, ReadsTheImageFromTheRecordIgnoringTheOffsetsLowBits) {
    for (Op opcode : {Op::ImageLayer, Op::ImageLayer47})
        for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}}) {
            const std::size_t bytes = std::size_t(w) * h * 4;
            const std::vector<std::uint8_t> img = TestImage(bytes);
            // o = 16..19 all start right after word 6; o = 24 eight bytes further on.
            for (auto [o, pad] : {std::pair{16, 0}, std::pair{17, 0}, std::pair{18, 0}, std::pair{19, 0}, std::pair{24, 8}}) {
                SCOPED_TRACE(testing::Message() << opcode << " " << w << "x" << h << " o " << o);
                auto g = MakeGenerator(w, h, 1);
                RunRecord(*g, ImageRecord(opcode, o, img, std::size_t(pad)));
                // Alpha included.
                EXPECT_TRUE(std::equal(img.begin(), img.end(), g->canvas.LayerBuffer.get()));
                // Added onto the zero image: the colour bytes arrive, alpha stays.
                const std::uint8_t* image = g->canvas.ImageBuffer.get();
                for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(image[i], i % 4 == 3 ? 0 : img[i]) << i;
            }
        }
}

// An offset of 0 starts the image right after its own word: the other words are its first bytes.
TEST(ImageLayer, OffsetZeroTakesTheWordsIntoTheImage) {
    auto g = MakeGenerator(16, 16, 1);
    RunRecord(*g, ImageRecord(Op::ImageLayer, 0, TestImage(16 * 16 * 4)));
    EXPECT_EQ(g->canvas.LayerBuffer.get()[0], 255);  // blendAmount's low byte
}

TEST(ImageLayer, SkipsARecordTooShortForTheCanvasOrWithANegativeOffset) {
    const std::vector<std::uint8_t> small = TestImage(16 * 16 * 4);
    const std::vector<std::uint8_t> full = TestImage(32 * 32 * 4);
    const std::vector<std::vector<std::uint8_t>> records = {
        ImageRecord(Op::ImageLayer, 16, std::vector<std::uint8_t>(full.begin(), full.end() - 4)),  // one pixel short
        ImageRecord(Op::ImageLayer, 20, full),          // the offset pushes the image past the end
        ImageRecord(Op::ImageLayer, 16, small),         // an image for a smaller canvas
        ImageRecord(Op::ImageLayer, -4, full),          // before word 3
        ImageRecord(Op::ImageLayer, 2147483647, full),  // far beyond the record
        BuildRecord(Op::ImageLayer, {16, 255}),         // no image at all
    };
    for (std::size_t k = 0; k < records.size(); ++k) {
        auto g = MakeGenerator(32, 32, 1);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 6);
        const std::uint64_t image = Hash(*g, g->canvas.ImageBuffer.get());
        const std::uint64_t layer = Hash(*g, g->canvas.LayerBuffer.get());
        g->BlendMode = 99;
        RunRecord(*g, records[k]);
        EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), image) << k;
        EXPECT_EQ(Hash(*g, g->canvas.LayerBuffer.get()), layer) << k;
        EXPECT_EQ(g->BlendMode, 99u) << k;
    }
}

// The first framing error of a one-record program.
std::string ProgramError(const std::vector<std::uint8_t>& record) {
    const std::vector<std::uint8_t> program = BuildProgram({record});
    const auto err = ValidateProgram(program.data(), program.size(), 16, 16);
    return err ? err->message : "";
}

TEST(ImageLayer, ProgramFilesWithRecordsTooShortForAnImageAreRejected) {
    const std::vector<std::uint8_t> smallest = TestImage(16 * 16 * 4);
    EXPECT_EQ(ProgramError(ImageRecord(Op::ImageLayer, 16, smallest)), "");
    EXPECT_EQ(ProgramError(ImageRecord(Op::ImageLayer47, 19, TestImage(256 * 256 * 4))), "");
    // The check is against the canvas the program will run on.
    const std::vector<std::uint8_t> program = BuildProgram({ImageRecord(Op::ImageLayer, 16, smallest)});
    const auto onLarger = ValidateProgram(program.data(), program.size(), 256, 256);
    ASSERT_TRUE(onLarger.has_value());
    EXPECT_EQ(onLarger->message, "ImageLayer: record too short for its image");
    EXPECT_EQ(ProgramError(ImageRecord(Op::ImageLayer, 16, std::vector<std::uint8_t>(smallest.begin(), smallest.end() - 4))),
              "ImageLayer: record too short for its image");
    EXPECT_EQ(ProgramError(ImageRecord(Op::ImageLayer47, 1 << 20, smallest)), "ImageLayer: record too short for its image");
    EXPECT_EQ(ProgramError(ImageRecord(Op::ImageLayer, -16, smallest)), "ImageLayer: negative image offset");
    EXPECT_EQ(ProgramError(BuildRecord(Op::ImageLayer, {16, 255})), "ImageLayer: record too short for its parameter words");
    // A skipped record never runs, so its content is not checked.
    EXPECT_EQ(ProgramError(BuildRecord(Op::ImageLayer, {16, 255}, 1)), "");
}

// ---- BrushPattern ----

// Words 2..11: columns, rows, BrushSize, pattern, BlendAmount 255, offsets 0, mode 0, hardness, spacing 1.
std::vector<std::int32_t> PatternWords(std::int32_t columns, std::int32_t rows, std::int32_t pattern,
                                       std::int32_t brush = 1, std::int32_t spacing = 1) {
    return {columns, rows, brush, pattern, 255, 0, 0, 0, 50, spacing};
}

// Checks the layer against a predicate of white pixels: white (255, 255, 255) or black.
void ExpectLayout(Generator& g, const std::function<bool(int, int)>& white) {
    for (int y = 0; y < g.canvas.Height; ++y)
        for (int x = 0; x < g.canvas.Width; ++x) {
            const std::uint8_t* p = LayerPx(g, x, y);
            const int want = white(x, y) ? 255 : 0;
            ASSERT_EQ(p[0], want) << x << "," << y;
            ASSERT_EQ(p[1], want) << x << "," << y;
            ASSERT_EQ(p[2], want) << x << "," << y;
            ASSERT_EQ(p[3], 0);
        }
}

TEST(BrushPattern, LayoutsWithAOnePixelBrushAndWrappingWhateverWrapEdgesSays) {
    struct Case {
        const char* name;
        std::int32_t pattern;
        std::function<bool(int, int)> white;
    };
    const std::vector<Case> cases = {
        {"checkerboard", 0, [](int x, int y) { return (x / 32 + y / 32) % 2 == 0; }},
        // Joints every 32 rows; vertical joints 64 apart, shifted by 32 on odd courses, each
        // running to the next joint row.
        {"bricks", 1, [](int x, int y) { return y % 32 == 0 || (x % 32 == 0 && (x / 32 + y / 32) % 2 == 0); }},
        {"grid", 2, [](int x, int y) { return x % 64 == 0 || y % 64 == 0; }},
        {"horizontal stripes", 3, [](int, int y) { return (y / 32) % 2 == 0; }},
        {"vertical stripes", 4, [](int x, int) { return (x / 32) % 2 == 0; }},
        {"no pattern", 5, [](int, int) { return false; }},
    };
    for (const Case& c : cases)
        for (std::int32_t wrap : {0, 1})
            for (std::int32_t brush : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.name << " wrap " << wrap << " brush " << brush);
                auto g = MakeGenerator(256, 256, wrap);
                g->RandomState = 1234;
                RunOp(*g, Op::BrushPattern, PatternWords(4, 4, c.pattern, brush));
                ExpectLayout(*g, c.white);
                EXPECT_EQ(g->RandomState, 1234u);  // no draws
                EXPECT_EQ(Hash(*g, g->canvas.ImageBuffer.get()), Hash(*g, g->canvas.LayerBuffer.get()));
            }
}

TEST(BrushPattern, CheckerboardOnARectangularCanvasWithFractionalCells) {
    // 37 x 20 with two periods each way: hx = 9.25, hy = 5; the last span of a row reaches the edge.
    auto g = MakeGenerator(37, 20, 1);
    RunOp(*g, Op::BrushPattern, PatternWords(2, 2, 0));
    ExpectLayout(*g, [](int x, int y) {
        const bool first = (y / 5) % 2 == 0;
        return first ? (x <= 8 || (x >= 18 && x <= 26)) : ((x >= 9 && x <= 17) || x >= 27);
    });
}

TEST(BrushPattern, LargerBrushWidensTheLines) {
    auto g = MakeGenerator(128, 128, 1);
    RunOp(*g, Op::BrushPattern, PatternWords(2, 2, 3, 4));
    // Stripes over rows 0..31 and 64..95, widened by the radius of 4 into the gaps, fading at
    // their edge; the middle of the gaps stays untouched.
    EXPECT_GE(LayerPx(*g, 10, 10)[0], 240);
    for (int y = 32; y <= 34; ++y) EXPECT_GT(LayerPx(*g, 10, y)[0], 0) << y;
    EXPECT_LT(LayerPx(*g, 10, 34)[0], LayerPx(*g, 10, 33)[0]);
    EXPECT_EQ(LayerPx(*g, 10, 48)[0], 0);
    EXPECT_GT(LayerPx(*g, 10, 127)[0], 0);  // wrapped from the stripe at row 0
}

// ---- GradientLayer ----

// Words 2..10: size, red, green, blue factors, BlendAmount 255, offsets 0, mode 0, shape.
std::vector<std::int32_t> GradientWords(std::int32_t size, std::int32_t shape, std::int32_t r = 256,
                                        std::int32_t gr = 256, std::int32_t b = 256) {
    return {size, r, gr, b, 255, 0, 0, 0, shape};
}

int Ring(const Generator& g, int x, int y) {
    return std::min({x, y, g.canvas.Width - 1 - x, g.canvas.Height - 1 - y});
}

TEST(GradientLayer, FrameLevelsRiseRingByRing) {
    // 256 x 256, size 256: a step of 255/128 per ring, so ring r has level r * 255 / 128.
    auto g = MakeGenerator(256, 256, 1);
    RunOp(*g, Op::GradientLayer, GradientWords(256, 0, 256, 128, 64));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = Ring(*g, x, y);
            const std::uint8_t* p = LayerPx(*g, x, y);
            ASSERT_EQ(p[2], r * 255 / 128) << x << "," << y;
            ASSERT_EQ(p[1], r * 255 / 256) << x << "," << y;
            ASSERT_EQ(p[0], r * 255 / 512) << x << "," << y;
            ASSERT_EQ(p[3], 0);
        }
    EXPECT_EQ(LayerPx(*g, 127, 127)[2], 253);

    // 37 x 20, size 8: 63.75 a ring, capped at 255 from ring 4 on; rings along the short side.
    // Size 0 (and below): border 0, the rest full.
    for (auto [size, levels] : {std::pair{8, std::vector<int>{0, 63, 127, 191, 255}},
                                std::pair{0, std::vector<int>{0, 255}}, std::pair{-5, std::vector<int>{0, 255}}}) {
        auto r = MakeGenerator(37, 20, 0);
        RunOp(*r, Op::GradientLayer, GradientWords(size, 0));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) {
                const int ring = std::min<int>(Ring(*r, x, y), int(levels.size()) - 1);
                ASSERT_EQ(LayerPx(*r, x, y)[0], levels[std::size_t(ring)]) << size << ": " << x << "," << y;
            }
    }
}

TEST(GradientLayer, RadialLevelFallsWithTheDistanceFromTheCentre) {
    auto g = MakeGenerator(256, 256, 1);
    RunOp(*g, Op::GradientLayer, GradientWords(128, 1, 256, 256, 128));
    struct Probe { int x, y, level; };
    for (const Probe& p : {Probe{128, 128, 255}, Probe{255, 128, 1}, Probe{128, 1, 1}, Probe{0, 128, 0},
                           Probe{192, 128, 127}, Probe{128 + 91, 128 + 91, 0}, Probe{129, 128, 253}}) {
        const std::uint8_t* px = LayerPx(*g, p.x, p.y);
        EXPECT_EQ(px[2], p.level) << p.x << "," << p.y;
        EXPECT_EQ(px[1], p.level) << p.x << "," << p.y;
        EXPECT_EQ(px[0], p.level / 2) << p.x << "," << p.y;
    }
    // Size 0 or below: full level everywhere. Shapes other than 0 and 1 paint nothing.
    for (auto [size, shape, want] : {std::tuple{0, 1, 255}, std::tuple{-7, 1, 255}, std::tuple{64, 2, 0}, std::tuple{64, -1, 0}}) {
        auto r = MakeGenerator(37, 20, 1);
        RunOp(*r, Op::GradientLayer, GradientWords(size, shape));
        ExpectLayout(*r, [want = want](int, int) { return want == 255; });
    }
}

}  // namespace
}  // namespace orvane::gen::test
