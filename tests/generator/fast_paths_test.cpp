// The generator's fast routines against the plain references of tests/reference, byte for byte:
// every buffer and the registers the routines leave, on canvases of 16 x 16, 37 x 20, 256 x 256
// and 1024 x 1024, wrapping and clipping, on busy and on blocky images. This file is built three
// times: against the library as shipped, against its portable build without the SSE2 paths, and
// against its build without the wider vectors (the SSE2 paths alone, whatever the processor).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "generator/ops/bilinear.h"
#include "generator/program_builder.h"
#include "resources/generator_program.h"
#include "tests/generator/test_util.h"
#include "tests/reference/reference.h"

namespace orvane::gen::test {
namespace {

struct Size {
    int w, h;
};
// The largest canvas costs seconds under the sanitizers: each case runs there once, with one edge
// rule, and the other two builds (whose code paths the smaller canvases already take) leave it out.
#if defined(ORVANE_PORTABLE_BUILD) || defined(ORVANE_NARROW_VECTORS)
constexpr Size kSizes[] = {{16, 16}, {37, 20}, {256, 256}};
#else
constexpr Size kSizes[] = {{16, 16}, {37, 20}, {256, 256}, {1024, 1024}};
#endif
constexpr int kLarge = 1024;

// Flat blocks of colour with sharp edges and a sprinkle of odd pixels: what the embedded program
// paints, and what the shortcuts for flat neighbourhoods must get right.
void FillBlocks(Generator& g, std::uint8_t* buf, std::uint32_t seed) {
    const Canvas& c = g.canvas;
    std::uint32_t s = seed;
    auto next = [&] { return s = s * 1103515245u + 12345u, std::uint8_t(s >> 16); };
    std::vector<std::uint8_t> colours(4 * 64);
    for (auto& v : colours) v = next();
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            std::uint8_t* p = buf + c.RowOffsets[std::size_t(y)] + 4 * x;
            const std::size_t block = std::size_t(((x / 11) * 7 + (y / 9) * 3) % 64);
            std::memcpy(p, &colours[4 * block], 4);
            if (next() < 6) p[next() & 3] = next();
        }
}

// Two generators whose three buffers hold the same bytes: one for the library, one for the
// reference.
struct Twin {
    std::unique_ptr<Generator> fast, ref;
    Twin(Size size, int wrap, std::uint32_t seed, bool blocky)
        : fast(MakeGenerator(size.w, size.h, wrap)), ref(MakeGenerator(size.w, size.h, wrap)) {
        Canvas& a = fast->canvas;
        Canvas& b = ref->canvas;
        for (auto [from, to] : {std::pair{&a.ImageBuffer, &b.ImageBuffer}, std::pair{&a.LayerBuffer, &b.LayerBuffer},
                                std::pair{&a.StoreBuffer, &b.StoreBuffer}}) {
            if (blocky)
                FillBlocks(*fast, from->get(), seed++);
            else
                FillPattern(*fast, from->get(), seed++);
            std::memcpy(to->get(), from->get(), std::size_t(a.ByteCount));
        }
        GenSeed(*fast, 4321);
        GenSeed(*ref, 4321);
    }
};

// Runs one record through the library and the reference on both kinds of image (on the largest
// canvas on the blocky one only, which takes every shortcut and every full path).
void CheckRecord(Op op, const std::vector<std::int32_t>& words, Size size, int wrap) {
    for (bool blocky : {true, false}) {
        if (!blocky && size.w > 256) break;
        SCOPED_TRACE(testing::Message() << FindOpInfo(std::int32_t(op))->name << " words " << testing::PrintToString(words) << " on "
                                        << size.w << "x" << size.h << " wrap " << wrap << (blocky ? " blocky" : " busy"));
        Twin t(size, wrap, std::uint32_t(int(op) * 131 + size.w), blocky);
        const std::vector<std::uint8_t> record = BuildRecord(op, words);
        RunRecord(*t.fast, record);
        ref::RunRecord(*t.ref, record);
        ExpectSameState(*t.fast, *t.ref);
    }
}

struct OpCase {
    Op op;
    std::vector<std::int32_t> words;
    int maxSide = 0;  // canvases up to this side only (0: every size), to keep slow references short
    int minSide = 0;  // canvases from this side on (words that need a larger canvas)
};

// Each case on every size in its range, wrapping and clipping (on the largest canvas the cases
// take turns with the edge rule).
void CheckCases(const std::vector<OpCase>& cases) {
    int turn = 0;
    for (const OpCase& k : cases)
        for (Size size : kSizes) {
            const int side = std::max(size.w, size.h);
            if ((k.maxSide != 0 && side > k.maxSide) || std::min(size.w, size.h) < k.minSide) continue;
            for (int wrap : {1, 0})
                if (side < kLarge || wrap == (turn++ & 1)) CheckRecord(k.op, k.words, size, wrap);
        }
}

TEST(FastPaths, EmbeddedProgramMatchesTheReferenceDriver) {
    struct Case {
        Size size;
        int wrap;
        std::uint32_t tick;
        std::int32_t fullness;
    } cases[] = {
        {{256, 256}, 1, 388, 60}, {{256, 256}, 1, 65535, 128}, {{256, 256}, 1, 1234567, 1}, {{256, 256}, 0, 77, 60},
        {{16, 16}, 1, 5, 60},     {{37, 20}, 1, 3, 20},         {{1024, 1024}, 1, 7, 128},  {{1024, 1024}, 0, 8, 30},
    };
    // Without wrapping the program's composite offsets (up to 193) need a canvas larger than them.
    for (const Case& k : cases) {
        if (std::max(k.size.w, k.size.h) > kSizes[std::size(kSizes) - 1].w) continue;
        SCOPED_TRACE(testing::Message() << k.size.w << "x" << k.size.h << " wrap " << k.wrap << " tick " << k.tick);
        auto fast = MakeGenerator(k.size.w, k.size.h, k.wrap);
        auto ref = MakeGenerator(k.size.w, k.size.h, k.wrap);
        std::vector<std::uint8_t> a(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
        std::vector<std::uint8_t> b = a;
        const ProgramPatch patch{k.tick, k.fullness};
        RunGenerator(*fast, a.data(), a.size(), &patch);
        ref::RunGenerator(*ref, b.data(), b.size(), &patch);
        ExpectSameState(*fast, *ref);
    }
}

TEST(FastPaths, BrushRectangles) {
    CheckCases({
        {Op::BrushRectangles, {388, 5, 65, 65, 3, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1}, 0},
        {Op::BrushRectangles, {12, 9, 30, 12, 4, 200, 100, 50, 200, 3, -2, 2, 0, 0, 80, 1}, 0},    // outlines
        {Op::BrushRectangles, {5, 4, 40, 7, 6, 255, 90, 255, 255, 0, 0, 0, 1, 1, 30, 2}, 0},      // every second point
        {Op::BrushRectangles, {6, 3, 300, 5, 2, 255, 255, 0, 255, 0, 0, 0, 0, 1, 100, 1}, 37},   // longer than the canvas
        {Op::BrushRectangles, {7, 2, 20, 3, 9, 128, 255, 255, 255, 0, 0, 0, 0, 1, 0, 1}, 37},    // brush wider than 16
        {Op::BrushRectangles, {8, 6, 25, 4, 1, 255, 255, 255, 255, 0, 0, 0, 0, 1, 50, 1}, 37},   // single pixels
        {Op::BrushRectangles, {9, 7, 12, 10, 5, 255, 200, 90, 255, 0, 0, 0, 0, 1, 75, 1}, 37},   // squares just fitting 37 x 20
        {Op::BrushRectangles, {10, 12, 10, 4, 2, 255, 255, 255, 255, 0, 0, 0, 0, 1, 20, 1}, 37}, // inside rows: a few, shared: none
    });
}

// Every mode at full and part strength, with offsets within one canvas size either way (and beyond
// it without wrapping), through BlendStore (the store onto the image) and BlendIntoStore (the image
// onto the store).
TEST(FastPaths, CompositeModes) {
    for (Size size : kSizes)
        for (int mode = 0; mode <= 12; ++mode) {
            // The HSV modes and a per-channel one on the large canvas, every mode below it.
            const int wrap = mode & 1;
            if (size.w >= kLarge) {
                if (mode == 2 || mode == 10) CheckRecord(Op::BlendStore, {200, 0, 0, mode}, size, wrap);
                if (mode == 11) CheckRecord(Op::BlendIntoStore, {255, size.w * 2 / 7, -size.h / 3, mode}, size, 1 - wrap);
                continue;
            }
            CheckRecord(Op::BlendStore, {255, 0, 0, mode}, size, wrap);
            CheckRecord(Op::BlendIntoStore, {255, size.w * 2 / 7, -size.h / 3, mode}, size, 1 - wrap);
            if (size.w > 37) continue;
            CheckRecord(Op::BlendStore, {200, -size.w, size.h, mode}, size, 1);
            CheckRecord(Op::BlendIntoStore, {0, size.w - 1, 1 - size.h, mode}, size, 1 - wrap);
            CheckRecord(Op::BlendStore, {77, 3, 5, mode}, size, 1);
            // Without wrapping, offsets act as given: a whole canvas size or more reaches no pixel.
            CheckRecord(Op::BlendStore, {200, size.w, 0, mode}, size, 0);
            CheckRecord(Op::BlendIntoStore, {255, 2, -size.h - 5, mode}, size, 0);
        }
}

TEST(FastPaths, TwirlAndBulge) {
    CheckCases({
        {Op::TwirlTiles, {174, 1, 1, 50, 1}, 0},
        {Op::TwirlTiles, {40, 4, 4, 9, 0}, 37},
        {Op::TwirlTiles, {-77, 3, 5, 33, 0}, 37},
        {Op::TwirlTiles, {1000, 2, 1, 7, 1}, 37},
        {Op::BulgeTiles, {300, 3, 2, 5, 1}, 0},
        {Op::BulgeTiles, {-300, 1, 1, 3, 1}, 0},  // strongest push outwards: factors far above 1
        {Op::BulgeTiles, {150, 5, 5, 8, 0}, 37},
        {Op::BulgeTiles, {0, 1, 1, 0, 1}, 37},
        // Points whose approximate factor cannot settle their rounding take the exact one: a few
        // on 37 x 20 (106, -258) and on 256 x 256 (169, -181, -258), dozens on 1024 x 1024.
        {Op::BulgeTiles, {106, 1, 1, 3, 1}, 0},
        {Op::BulgeTiles, {169, 1, 1, 3, 1}, 0},
        {Op::BulgeTiles, {-181, 3, 3, 3, 1}, 0},
        {Op::BulgeTiles, {-258, 2, 2, 3, 1}, 0},
        {Op::BulgeTiles, {0, 2, 1, 0, 1}, 0},     // factor 1: every point on its own pixel
        {Op::BulgeTiles, {-250, 4, 3, 17, 0}, 0}, // random exponents of both signs, wide and tall tiles
        {Op::BulgeTiles, {200, 40, 30, 5, 0}, 0, 40}, // tiles a few pixels across
    });
}

TEST(FastPaths, Warps) {
    CheckCases({
        {Op::SineWarp, {32, 24, 3, 3, 165, 96, 1}, 0},
        {Op::SineWarp, {32, 24, 3, 3, 165, 96, 0}, 37},
        {Op::SineWarp, {7, 3, -2, 5, -40, 3, 0}, 37},
        {Op::SineWarp, {5, 4, 0, 0, 9, 9, 1}, 37},  // constant waves: integer positions
        {Op::LumaWarp, {20, 16, 0, 0, 1}, 37},
        {Op::LumaWarp, {4, 6, 128, 130, 0}, 37},
        {Op::RippleWarp, {64, 40, 1, 0}, 0},
        {Op::RippleWarp, {40, 300, 0, 45}, 37},
        {Op::RippleWarp, {9, -700, 1, 200}, 37},  // small amplitude: positions below 0 extrapolate
    });
}

// The ripple's swings come from a bounded sine where the rounding of every position is certain
// and from the exact one elsewhere; its layer is copied row by row as the warp reaches it.
TEST(FastPaths, RippleWarp) {
    CheckCases({
        {Op::RippleWarp, {0, 77, 1, 30}, 0},                 // no swing, no shift: the image itself
        {Op::RippleWarp, {15, 1000, 0, -90}, 0},             // no shift: positions below 1 take exact swings
        {Op::RippleWarp, {100, 0, 1, 0}, 0},                 // no radial term: one swing everywhere
        {Op::RippleWarp, {30, -40, 0, 720}, 0},              // full turns of phase
        {Op::RippleWarp, {2000, 40, 1, 10}, 0},              // swings near multiples of 2^-24 worked out exactly
        {Op::RippleWarp, {2000, 40, 0, 10}, 0},              // ... and the last row repeated
        {Op::RippleWarp, {1 << 20, 25, 1, 0}, 0},            // positions far beyond the canvas
        {Op::RippleWarp, {64, 2000000000, 1, 0}, 0},         // angles beyond the bounded sine: exact swings
        {Op::RippleWarp, {64, 40, 0, 1000000000}, 0},        // ... by the phase
    });
}

TEST(FastPaths, SoftenGammaAndFlip) {
    CheckCases({
        {Op::Soften, {1, 0}, 0},
        {Op::Soften, {2, 3}, 37},
        {Op::GammaCurve, {104}, 0},
        {Op::GammaCurve, {250}, 37},
        {Op::GammaCurve, {0}, 37},   // power 0: one entry (255) in every row
        {Op::GammaCurve, {-1}, 37},  // the largest power: 0 for all but 255
        {Op::GammaCurve, {31}, 37},  // a steep curve at the dark end, where rows differ most
        {Op::FlipImage, {1, 1}, 0},
        {Op::FlipImage, {1, 0}, 37},
        {Op::FlipImage, {0, 1}, 37},
    });
}

TEST(FastPaths, ColourAndNeighbourhoodOperators) {
    CheckCases({
        {Op::HsvScale, {150, 80, 120}, 0},
        {Op::HsvScale, {180, 100, 100}, 37},
        {Op::HsvScale, {360, 100, 100}, 37},
        {Op::HsvScale, {90, 0, 300}, 37},   // greys, values beyond 255
        {Op::HsvScale, {0, 300, 50}, 37},   // saturations beyond 1, every hue 0
        {Op::Sharpen, {150, 2, 4}, 0},
        {Op::Sharpen, {37, 1, 10}, 37},
        {Op::Sharpen, {999, 4, 0}, 37},
        {Op::Sharpen, {100, 0, 300}, 37},  // no passes, no difference above the threshold
        {Op::Sharpen, {7, 1, 3}, 37},       // amounts whose gains need the multiplier one up
        {Op::Sharpen, {17, 2, -5}, 0},      // every byte passes a negative threshold
        {Op::Sharpen, {30000, 1, 509}, 37}, // only differences of 255 pass
        {Op::Sharpen, {-1, 1, 1}, 37},      // the largest unsigned amount: every gain 255
        {Op::Sharpen, {150, 1, 510}, 37},   // nothing passes
        {Op::MotionBlur, {8, 30}, 0},
        {Op::MotionBlur, {64, 30}, 256, 64},  // wrapping, n may not exceed the canvas
        {Op::MotionBlur, {13, -135}, 37},
        {Op::MotionBlur, {16, 90}, 37},
        {Op::MotionBlur, {5, 0}, 37},
        // Prefix sums along the line (half lengths up to 128): each angle's step, both edge
        // rules, lines as long as the canvas.
        {Op::MotionBlur, {1, 30}, 0},  // one offset taken twice
        {Op::MotionBlur, {3, 80}, 0},
        {Op::MotionBlur, {2, 10}, 37},
        {Op::MotionBlur, {7, 135}, 37},
        {Op::MotionBlur, {16, -45}, 256},       // wrapping round the whole 16 x 16 canvas
        {Op::MotionBlur, {20, 200}, 256, 20},   // the height of 37 x 20
        {Op::MotionBlur, {40, 88}, 256, 40},    // nearly horizontal: the step runs along the row
        {Op::MotionBlur, {128, 30}, 256, 128},  // the longest line of 16-bit sums
        {Op::NoiseWarp, {42, 20, 3}, 0},
        {Op::NoiseWarp, {7, 9, 0}, 37},
        {Op::NoiseWarp, {99, 255, 2}, 0, 256},  // displacements up to 128: one wrap needs 129 pixels
        // The draws: ranges whose exact quotient takes no shift (1, 2) or the widest one (255);
        // a seed whose states meet the modulus at draw 207; ranges GenRandom reads as 0, as
        // negative or as their low 16 bits (values that wrap in eight bits, up to 128 again).
        {Op::NoiseWarp, {5, 1, 2}, 37},
        {Op::NoiseWarp, {6, 2, 1}, 37},
        {Op::NoiseWarp, {-3506, 20, 2}, 0},
        {Op::NoiseWarp, {8, 0, 2}, 37},
        {Op::NoiseWarp, {9, -7, 2}, 256, 256},
        {Op::NoiseWarp, {10, 65536 + 200, 1}, 256, 256},
        {Op::NoiseWarp, {11, 300, 1}, 256, 256},
        // Many passes, until they change nothing (and far beyond).
        {Op::NoiseWarp, {12, 30, 60}, 37},
        {Op::NoiseWarp, {13, 255, 1000}, 256, 256},
    });
}

// Without wrapping a line may be longer than the canvas: offsets beyond an edge land on it.
TEST(FastPaths, MotionBlurBeyondTheCanvas) {
    const struct {
        std::vector<std::int32_t> words;
        Size size;
    } cases[] = {{{100, 30}, {37, 20}}, {{128, -45}, {16, 16}}, {{120, 170}, {37, 20}}, {{300, 63}, {37, 20}}};
    for (const auto& k : cases) CheckRecord(Op::MotionBlur, k.words, k.size, 0);
}

// NoiseWarp's smoothing goes eight rows at a time, in pairs of such bands, with the rows left over
// and canvases narrower or lower than nine cells one row at a time: shapes around each limit, and
// rows or columns of one pixel. Wrapped displacements stay within one canvas side (range 3: at
// most 1).
TEST(FastPaths, NoiseWarpShapes) {
    const Size shapes[] = {{1, 1},  {1, 40},  {40, 1},  {2, 9},   {8, 8},   {9, 8},    {8, 9},   {9, 9},
                           {10, 15}, {9, 16}, {16, 9},  {23, 17}, {24, 24}, {17, 31},  {31, 40}, {100, 77}};
    for (Size size : shapes)
        for (int wrap : {1, 0}) {
            const int side = std::min(size.w, size.h);
            const int range = wrap && side < 21 ? 3 : 20;
            CheckRecord(Op::NoiseWarp, {size.w * 7 + size.h, range, 3}, size, wrap);
            CheckRecord(Op::NoiseWarp, {size.w + size.h, wrap ? 3 : 255, 50}, size, wrap);
        }
}

// The sampler's runs against one reference sample at a time, blending four samples at a time and,
// where the processor can, eight: runs along a row at uneven steps (whole loads and gathers),
// positions anywhere up to twice beyond the canvas and below 0, whole and half positions (the
// margin test cannot settle those: they take the exact way), on busy and blocky pictures.
TEST(FastPaths, SampleRunsOfEitherWidth) {
    for (Size size : {Size{37, 20}, Size{256, 256}})
        for (bool blocky : {true, false})
            for (bool wrapped : {true, false})
                for (bool wide : {false, true}) {
                    if (wide && !WideVectorsAvailable()) continue;
                    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << (blocky ? " blocky" : " busy")
                                                    << (wrapped ? " wrapped" : " clamped") << (wide ? " wide" : ""));
                    Twin t(size, wrapped, std::uint32_t(size.w + blocky), blocky);
                    const int n = size.w * size.h;
                    std::vector<float> sx(static_cast<std::size_t>(n)), sy(static_cast<std::size_t>(n));
                    std::uint32_t s = 99;
                    auto unit = [&] { return s = s * 1103515245u + 12345u, float(s >> 8) * 0x1p-24f; };
                    for (int k = 0; k < n; k += 64) {
                        const int kind = (k / 64) % 4;
                        float x = unit() * 2.2f * float(size.w), y = unit() * 2.2f * float(size.h);
                        const float step = 0.6f + unit() * 0.8f;
                        for (int j = k; j < std::min(n, k + 64); ++j) {
                            if (kind == 0) {
                                sx[std::size_t(j)] = x += step;
                                sy[std::size_t(j)] = y + unit() * 0.1f;
                            } else if (kind == 1) {
                                sx[std::size_t(j)] = unit() * 3.0f * float(size.w) - 0.9f;
                                sy[std::size_t(j)] = unit() * 3.0f * float(size.h) - 0.9f;
                            } else {
                                const float grain = kind == 2 ? 1.0f : 0.5f;
                                sx[std::size_t(j)] = float(int(unit() * 2.0f * float(size.w) / grain)) * grain;
                                sy[std::size_t(j)] = float(int(unit() * 2.0f * float(size.h) / grain)) * grain;
                            }
                        }
                    }
                    // Positions below 0 are the caller's: here the reference's too.
                    Generator& g = *t.fast;
                    std::vector<std::uint8_t> expected(g.canvas.ImageBuffer.get(), g.canvas.ImageBuffer.get() + 4 * n);
                    for (int k = 0; k < n; ++k)
                        ref::SampleBilinear(*t.ref, sx[std::size_t(k)], sy[std::size_t(k)], wrapped, &expected[4 * std::size_t(k)]);
                    SampleView view(g);
                    view.wide = wide;
                    auto outside = [&](float x, float y, std::int32_t at) { ref::SampleBilinear(g, x, y, wrapped, view.image + at); };
                    if (wrapped)
                        SampleRun<true>(view, sx.data(), sy.data(), n, 0, outside);
                    else
                        SampleRun<false>(view, sx.data(), sy.data(), n, 0, outside);
                    EXPECT_EQ(0, std::memcmp(expected.data(), g.canvas.ImageBuffer.get(), expected.size()));
                }
}

}  // namespace
}  // namespace orvane::gen::test
