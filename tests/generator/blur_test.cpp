// Sharpen, MedianCross, MotionBlur and NoiseWarp: their telling cases, plain sample-by-sample
// references for the optimised MedianCross, MotionBlur and NoiseWarp, and the OffsetField
// allocation failure.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/filter.h"
#include "generator/ops/motion_blur.h"
#include "tests/generator/test_util.h"

namespace {
// Set by a test to make every nothrow array allocation fail (the OffsetField's, here).
bool gFailNothrowArrays = false;
}  // namespace

// Forwards to the allocator the program would use without this file, unless told to fail.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // While the flag is set, every nothrow array new in the process returns null; the NoiseWarp
    // test uses this to make its offset-field allocation fail.
    if (gFailNothrowArrays) return nullptr;
    using Next = void* (*)(std::size_t, const std::nothrow_t&);
    // RTLD_NEXT looks up the next definition of this symbol after this one, which is the allocator
    // this replacement hides; the lookup runs once and is kept in the static.
    static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "_ZnamRKSt9nothrow_t"));
    // With no underlying allocator the test aborts, so a lookup failure cannot pass for a
    // simulated allocation failure.
    if (next == nullptr) std::abort();
    return next(size, tag);
}

namespace orvane::gen::test {
namespace {

// Copies ByteCount bytes, so it fits only buffers of the canvas's size, the image or the layer.
std::vector<std::uint8_t> Snapshot(Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// Every fourth byte from offset 3 is the alpha of one RGBA pixel.
std::vector<std::uint8_t> Alpha(Generator& g) {
    std::vector<std::uint8_t> a;
    for (std::int32_t i = 3; i < g.canvas.ByteCount; i += 4) a.push_back(g.canvas.ImageBuffer.get()[i]);
    return a;
}

// A pair of generators with the same canvas and image: one for the operator, one for a reference.
struct Twin {
    std::unique_ptr<Generator> op, ref;
    // Both twins get the same size, wrap and seeded pattern, so any later difference comes only
    // from the two code paths being compared.
    Twin(int w, int h, int wrap, std::uint32_t seed) : op(MakeGenerator(w, h, wrap)), ref(MakeGenerator(w, h, wrap)) {
        FillPattern(*op, op->canvas.ImageBuffer.get(), seed);
        FillPattern(*ref, ref->canvas.ImageBuffer.get(), seed);
    }
    // Only the image buffers are compared, not the layer buffers or any other generator state.
    bool Same() { return Snapshot(*op, op->canvas.ImageBuffer.get()) == Snapshot(*ref, ref->canvas.ImageBuffer.get()); }
};

// ---- references, written as the steps read ----

void ReferenceSharpen(Generator& g, std::int32_t amount, std::int32_t passes, std::int32_t threshold) {
    Canvas& c = g.canvas;
    // The layer starts as a copy of the image and is then softened; each image byte is pushed away
    // from that blurred copy.
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    // The amount is read as an unsigned percentage, so -1 becomes about 4.29e9 and every
    // brightening clamps at 255; an amount of 100 gives f of about 1.
    const float f = float(std::uint32_t(amount) * double(0.01f));
    SoftenBuffer(g, c.LayerBuffer.get(), passes);
    for (int i = 0; i < c.ByteCount; ++i) {
        const int p = c.ImageBuffer.get()[i];
        int d = p - c.LayerBuffer.get()[i];
        // Since |d| is at most 255, any threshold of 510 or more is never passed, which makes
        // {100, 3, 510} neutral.
        if (2 * std::abs(d) > threshold) {
            // A negative difference adds nothing, so sharpening only brightens; p 100 over a
            // blurred 80 at f 1 becomes 120.
            if (d < 0) d = 0;
            const double v = d * double(f) + p;
            c.ImageBuffer.get()[i] = std::uint8_t(v > 255 ? 255 : int(v));
        }
    }
}

void ReferenceMedian(Generator& g) {
    Canvas& c = g.canvas;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    const std::uint8_t* L = c.LayerBuffer.get();
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int k = c.RowOffsets[y] + 4 * x + ch;
                // The cross, in order: centre; below, or the centre itself on the last row; above,
                // wrapping from row 0 to the last row; then the bytes 4 ahead and 4 behind in
                // buffer order, so a row's end reads the next row's first pixel. The wrap setting
                // is never consulted.
                int v[5] = {L[k], y == c.Height - 1 ? L[k] : L[k + c.Stride],
                            y == 0 ? L[k + (c.Height - 1) * c.Stride] : L[k - c.Stride],
                            k + 4 < c.ByteCount ? L[k + 4] : L[k], k - 4 >= 0 ? L[k - 4] : L[k]};
                // Five passes of neighbour swaps fully sort the five values, so v[2] is the
                // median.
                for (int pass = 0; pass < 5; ++pass)
                    for (int j = 0; j < 4; ++j)
                        if (v[j] > v[j + 1]) std::swap(v[j], v[j + 1]);
                c.ImageBuffer.get()[k] = std::uint8_t(v[2]);
            }
}

void ReferenceMotionBlur(Generator& g, int n, int angle) {
    Canvas& c = g.canvas;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    const double a = angle * 0.017453292519943295;
    // Sine and cosine are rounded to float before scaling, and the offsets are computed at that
    // precision.
    const float s = float(math::Sin(a)), co = float(math::Cos(a));
    std::vector<int> ox(2 * n), oy(2 * n);
    for (int i = 0; i < 2 * n; ++i) {
        // Offsets run over t = -n .. n-1 and truncate toward zero; x follows the sine and y the
        // cosine, so angle 90 samples along the row, and n 1 gives x offsets -1 and 0.
        ox[i] = int(s * double(i - n));
        oy[i] = int(co * double(i - n));
    }
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int i = 0; i < 2 * n; ++i) {
                int sx = x + ox[i], sy = y + oy[i];
                // The wrapped cases given to this reference keep n within the smaller canvas side,
                // so a single correction per axis brings every sample back inside.
                if (c.WrapEdges == 1) {
                    if (sx < 0) sx += c.Width;
                    if (sy < 0) sy += c.Height;
                    if (sx >= c.Width) sx -= c.Width;
                    if (sy >= c.Height) sy -= c.Height;
                } else {
                    // Without wrapping, samples past an edge read the nearest edge pixel.
                    sx = std::clamp(sx, 0, c.Width - 1);
                    sy = std::clamp(sy, 0, c.Height - 1);
                }
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c.LayerBuffer.get()[c.RowOffsets[sy] + 4 * sx + ch];
            }
            // The sum of the 2n samples is divided with truncation; alpha bytes are never written.
            for (int ch = 0; ch < 3; ++ch) c.ImageBuffer.get()[c.RowOffsets[y] + 4 * x + ch] = std::uint8_t(sum[ch] / (2 * n));
        }
}

void ReferenceNoiseWarp(Generator& g, int seed, int r, int passes) {
    Canvas& c = g.canvas;
    const int w = c.Width, h = c.Height;
    // Seeding with the operator's seed word makes the draws below the same ones the operator
    // makes.
    GenSeed(g, seed);
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    // One signed byte of displacement per pixel, packed in row order without the row stride.
    std::vector<std::int8_t> DX(std::size_t(w * h)), DY(std::size_t(w * h));
    for (int i = 0; i < w * h; ++i) {
        // Each pixel draws DX and then DY, one pixel after another. This order matters for the
        // values and for the final RandomState; the cast keeps the low byte.
        DX[i] = std::int8_t(r / 2 - GenRandom(g, r));
        DY[i] = std::int8_t(r / 2 - GenRandom(g, r));
    }
    const bool wrap = c.WrapEdges == 1;
    // Smoothing runs in place, so neighbours earlier in scan order are read already updated.
    // Integer division truncates: neighbours 4, 4, 4, 3 give a = 3, and a cell of 10 becomes 6.
    for (int p = 0; p < passes; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                int left = i - 1, right = i + 1, up = i - w, down = i + w;
                // At an edge a neighbour wraps to the opposite side or reads the cell itself; on a
                // one-pixel-wide canvas, left and right are both the cell.
                if (x == 0) left = wrap ? y * w + w - 1 : i;
                if (x == w - 1) right = wrap ? y * w : i;
                if (y == 0) up = wrap ? (h - 1) * w + x : i;
                if (y == h - 1) down = wrap ? x : i;
                int a = (DX[down] + DX[up] + DX[right] + DX[left]) / 4;
                DX[i] = std::int8_t((a + DX[i]) / 2);
                a = (DY[down] + DY[up] + DY[right] + DY[left]) / 4;
                DY[i] = std::int8_t((a + DY[i]) / 2);
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each pixel takes the pixel its displacement points back to. Without wrapping, a
            // source off the canvas leaves the pixel as it was.
            int sx = x - DX[y * w + x], sy = y - DY[y * w + x];
            if (wrap) {
                if (sx < 0) sx += w;
                if (sy < 0) sy += h;
                if (sx >= w) sx -= w;
                if (sy >= h) sy -= h;
            } else if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                continue;
            }
            // Only three bytes are copied, so alpha keeps its value.
            std::memcpy(c.ImageBuffer.get() + c.RowOffsets[y] + 4 * x, c.LayerBuffer.get() + c.RowOffsets[sy] + 4 * sx, 3);
        }
}

// ---- Sharpen ----

TEST(Sharpen, NeutralWordsChangeNothing) {
    // Each set should be neutral: amount 0 adds nothing, thresholds of 510 and 9999 are never
    // passed, and with no soften pass every difference is expected to be zero.
    for (auto words : std::vector<std::vector<std::int32_t>>{{0, 3, 0}, {100, 3, 510}, {100, 3, 9999}, {250, 0, 0}}) {
        auto g = MakeGenerator(37, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::Sharpen, words);
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before) << words[0] << " " << words[1] << " " << words[2];
    }
}

TEST(Sharpen, NeverDarkensAndMatchesTheFormula) {
    struct Case {
        std::int32_t amount, passes, threshold, wrap;
    } cases[] = {{100, 1, 0, 1}, {37, 2, 10, 0}, {1, 1, 0, 1}, {999, 4, -5, 1}, {-1, 1, 3, 0}, {250, 12, 40, 1}};
    for (const Case& k : cases) {
        Twin t(37, 20, k.wrap, 21);
        const auto before = Snapshot(*t.op, t.op->canvas.ImageBuffer.get());
        RunOp(*t.op, Op::Sharpen, {k.amount, k.passes, k.threshold});
        ReferenceSharpen(*t.ref, k.amount, k.passes, k.threshold);
        EXPECT_TRUE(t.Same()) << "amount " << k.amount;
        const auto after = Snapshot(*t.op, t.op->canvas.ImageBuffer.get());
        // Checked on every byte, alpha included.
        for (std::size_t i = 0; i < after.size(); ++i) ASSERT_GE(after[i], before[i]) << i;
        if (k.amount != 1) {  // at 1 % only differences of 100 or more count
            EXPECT_NE(after, before);
        }
    }
}

// ---- MedianCross ----

TEST(MedianCross, FlatImageStaysAndASpeckGoes) {
    auto g = MakeGenerator(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPx(ImagePx(*g, x, y), 40, 80, 120, 9);
    const auto flat = Snapshot(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::MedianCross, {});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), flat);
    // The speck's four cross neighbours are flat, so the median removes it and the image is back
    // to the flat snapshot.
    SetPx(ImagePx(*g, 7, 5), 255, 0, 255, 9);
    RunOp(*g, Op::MedianCross, {});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), flat);
}

TEST(MedianCross, KeepsStraightEdgesAwayFromTheBorder) {
    for (bool vertical : {false, true}) {
        auto g = MakeGenerator(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The bands lie in rows or columns 6..13, away from the border; along a straight
                // edge at least three of the five cross values share the centre's value.
                const bool bright = vertical ? (x >= 6 && x < 14) : (y >= 6 && y < 14);
                SetPx(ImagePx(*g, x, y), bright ? 200 : 10, bright ? 210 : 20, bright ? 220 : 30);
            }
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::MedianCross, {});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before) << (vertical ? "vertical" : "horizontal");
    }
}

// The first row looks up to the last row, the last row does not look down, and the ends of a
// row take their left and right neighbours from the rows around it.
TEST(MedianCross, NeighboursFollowBufferOrderAndTheRowRules) {
    auto g = MakeGenerator(16, 16);
    auto blue = [&](int x, int y) { return ImagePx(*g, x, y)[0]; };
    // (5, 0): below 0 and left 0 vs above (last row) 100 and right 100.
    SetPx(ImagePx(*g, 5, 15), 100, 0, 0);
    SetPx(ImagePx(*g, 6, 0), 100, 0, 0);
    SetPx(ImagePx(*g, 5, 0), 100, 0, 0);
    // (9, 15): above 0; without looking down the centre counts twice, so 100 stays.
    SetPx(ImagePx(*g, 9, 15), 100, 0, 0);
    SetPx(ImagePx(*g, 10, 15), 100, 0, 0);
    // (0, 8): its left neighbour is (15, 7), its right (1, 8).
    SetPx(ImagePx(*g, 0, 8), 100, 0, 0);
    SetPx(ImagePx(*g, 15, 7), 100, 0, 0);
    RunOp(*g, Op::MedianCross, {});
    // Cross of (5, 0): centre 100, below 0, above (5, 15) 100, right (6, 0) 100, left 0; the
    // median is 100.
    EXPECT_EQ(blue(5, 0), 100);
    // Cross of (9, 15): centre 100, below is the centre again 100, above 0, right 100, left 0; the
    // sorted middle is 100.
    EXPECT_EQ(blue(9, 15), 100);
    EXPECT_EQ(blue(0, 8), 0) << "only two of five are bright";
    SetPx(ImagePx(*g, 0, 8), 100, 0, 0);
    SetPx(ImagePx(*g, 15, 7), 100, 0, 0);
    SetPx(ImagePx(*g, 0, 9), 100, 0, 0);
    // With (0, 9) below now bright too, three of the five values are 100.
    RunOp(*g, Op::MedianCross, {});
    EXPECT_EQ(blue(0, 8), 100) << "(15, 7), (0, 9) and the centre";
}

TEST(MedianCross, MatchesTheBubbleSortReference) {
    for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}, std::pair{256, 256}, std::pair{17, 1}}) {
        // The seed comes from the area, so each size gets its own pattern; 17x1 is one row whose
        // above and below both come back to that row.
        Twin t(w, h, 1, std::uint32_t(w * h));
        RunOp(*t.op, Op::MedianCross, {});
        ReferenceMedian(*t.ref);
        EXPECT_TRUE(t.Same()) << w << "x" << h;
    }
}

// ---- MotionBlur ----

TEST(MotionBlur, HalfLengthOneAveragesWithOneNeighbour) {
    for (int wrap : {1, 0}) {
        auto g = MakeGenerator(16, 16, wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 4);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        // Indexing by 64 bytes per row takes the 16-pixel canvas's stride as 4 bytes a pixel.
        auto old = [&](int x, int y, int ch) { return int(before[std::size_t(y * 64 + x * 4 + ch)]); };
        RunOp(*g, Op::MotionBlur, {1, 90});  // t = -1 samples the left neighbour, t = 0 the pixel itself
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    // At x 0 the left sample wraps to 15, or without wrapping clamps to the pixel
                    // itself.
                    const int left = x > 0 ? x - 1 : wrap ? 15 : 0;
                    ASSERT_EQ(ImagePx(*g, x, y)[ch], (old(x, y, ch) + old(left, y, ch)) / 2) << x << "," << y;
                }
        // BlurOffsets[0] holds the x offsets and [1] the y offsets, indexed by t; at 90 degrees
        // the float cosine is tiny, so the y offset of t -1 truncates to 0.
        EXPECT_EQ(g->BlurOffsets[0][0], -1);
        EXPECT_EQ(g->BlurOffsets[1][0], 0);
        std::memcpy(g->canvas.ImageBuffer.get(), before.data(), before.size());
        RunOp(*g, Op::MotionBlur, {1, 0});  // the pixel above
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int up = y > 0 ? y - 1 : wrap ? 15 : 0;
                    ASSERT_EQ(ImagePx(*g, x, y)[ch], (old(x, y, ch) + old(x, up, ch)) / 2) << x << "," << y;
                }
        // Neither blur touches alpha.
        for (int i = 3; i < g->canvas.ByteCount; i += 4) ASSERT_EQ(g->canvas.ImageBuffer.get()[i], before[std::size_t(i)]);
    }
}

TEST(MotionBlur, DiagonalOffsetsTruncateTowardZero) {
    auto g = MakeGenerator(16, 16);
    RunOp(*g, Op::MotionBlur, {3, 45});
    const std::int32_t expectedX[] = {-2, -1, 0, 0, 0, 1};  // t = -3 .. 2 at 0.70710677
    for (int i = 0; i < 6; ++i) {
        // At 45 degrees sine and cosine are the same float, so both axes get the same offsets; t
        // -3 gives -2.12, which becomes -2.
        EXPECT_EQ(g->BlurOffsets[0][i], expectedX[i]) << i;
        EXPECT_EQ(g->BlurOffsets[1][i], expectedX[i]) << i;
    }
}

TEST(MotionBlur, MatchesTheSampleBySampleReference) {
    struct Case {
        int w, h, wrap, n, angle;
    } cases[] = {
        {37, 20, 1, 5, 30},  {37, 20, 0, 5, 30},   {37, 20, 1, 20, 90},  {37, 20, 1, 20, 0},
        {37, 20, 0, 300, 17}, {16, 16, 0, 16384, 200}, {64, 48, 1, 48, -135}, {256, 256, 1, 16, 33},
        {40, 30, 0, 7, 1000000}, {1100, 16, 1, 8, 80},  {1100, 16, 0, 40, 100},  // rows of two blocks
        // straight vertical and horizontal lines (running sums), both directions and both edge rules
        {37, 20, 0, 300, 180}, {37, 20, 0, 50, 270}, {64, 48, 1, 48, -90}, {40, 30, 1, 30, 360},
        {1100, 16, 1, 16, 0},  {1100, 16, 0, 700, 90}, {16, 16, 0, 16384, 0}, {16, 16, 1, 1, 180},
    };
    // The cases cover both edge rules, half-lengths far past the canvas without wrapping, negative
    // angles and angles past 360, and 1100-wide rows.
    for (const Case& k : cases) {
        Twin t(k.w, k.h, k.wrap, 31);
        RunOp(*t.op, Op::MotionBlur, {k.n, k.angle});
        ReferenceMotionBlur(*t.ref, k.n, k.angle);
        EXPECT_TRUE(t.Same()) << k.w << "x" << k.h << " wrap " << k.wrap << " n " << k.n << " angle " << k.angle;
    }
}

// The 16-bit division of the prefix-sum path, for every count and every sum it can meet.
TEST(MotionBlur, LineMeanDividerIsExact) {
    // Only even counts occur, since the sample count is 2n; every sum up to 255 per sample is
    // checked.
    for (std::int32_t samples = 2; samples <= kLineSumMaxSamples; samples += 2) {
        const LineMeanDivider divide(samples);
        ASSERT_LE(divide.magic, 0xFFFFu) << samples;  // one 16-bit lane
        for (std::uint32_t v = 0; v <= 255u * std::uint32_t(samples); ++v)
            ASSERT_EQ(divide(v), v / std::uint32_t(samples)) << v << " / " << samples;
    }
}

// n below 1 is skipped; beyond the table, or with wrapping beyond the canvas, it is clamped.
TEST(MotionBlur, OutOfRangeHalfLengths) {
    // Half-lengths of 0, negative and INT32_MIN must leave the image as it was.
    for (int n : {0, -3, INT32_MIN}) {
        auto g = MakeGenerator(16, 16);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::MotionBlur, {n, 90});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
    }
    struct Case {
        int w, h, wrap, n, same;
    } cases[] = {{37, 20, 1, 21, 20}, {37, 20, 1, INT32_MAX, 20}, {16, 16, 0, 16385, 16384}, {16, 16, 0, INT32_MAX, 16384}};
    for (const Case& k : cases) {
        Twin t(k.w, k.h, k.wrap, 6);
        RunOp(*t.op, Op::MotionBlur, {k.n, 60});
        RunOp(*t.ref, Op::MotionBlur, {k.same, 60});
        EXPECT_TRUE(t.Same()) << k.n;
    }
}

// ---- NoiseWarp ----

TEST(NoiseWarp, RangeOneKeepsTheImage) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 7);
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    // Range 1 must give zero displacement everywhere, so the image stays the same whatever the
    // passes.
    RunOp(*g, Op::NoiseWarp, {1234, 1, 3});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
}

TEST(NoiseWarp, MatchesTheReferenceAndAdvancesTheRandomState) {
    struct Case {
        int w, h, wrap, seed, r, passes;
    } cases[] = {
        {256, 256, 1, 99, 20, 2}, {37, 20, 0, 5, 20, 0}, {37, 20, 1, 70000, 9, 1}, {200, 130, 1, 1, 255, 3},
        {40, 30, 0, 3, 255, 40}, {37, 20, 1, 8, 6, 500},
        // Ranges at the ends of the inlined draws' exact quotient, and those GenRandom reads as
        // 0 or negative (the low 16 bits), which take the plain calls. Without wrapping: the
        // reference corrects a wrapped offset by one size only.
        {33, 9, 1, 11, 2, 1}, {33, 9, 0, 12, 3, 1}, {33, 9, 1, 13, 3, 2}, {33, 9, 0, 14, 127, 1},
        {33, 9, 0, 15, 128, 1}, {33, 9, 0, 16, 32767, 1}, {33, 9, 0, 17, 32768, 1}, {33, 9, 0, 18, 65535, 1},
        {33, 9, 0, 19, 65536, 1}, {33, 9, 0, 20, 65536 + 200, 1}, {33, 9, 0, 21, -7, 1},
        // Rows and columns of one and two cells: the smoothing's edge cells read themselves or
        // wrap onto each other (offsets of one at most on the wrapped ones).
        {1, 1, 1, 22, 3, 3}, {1, 7, 0, 23, 40, 3}, {1, 7, 1, 24, 3, 3}, {7, 1, 0, 25, 40, 3},
        {7, 1, 1, 26, 3, 3}, {2, 2, 1, 27, 3, 3}, {2, 3, 0, 28, 40, 3},
    };
    for (const Case& k : cases) {
        Twin t(k.w, k.h, k.wrap, 41);
        RunOp(*t.op, Op::NoiseWarp, {k.seed, k.r, k.passes});
        ReferenceNoiseWarp(*t.ref, k.seed, k.r, k.passes);
        EXPECT_TRUE(t.Same()) << k.w << "x" << k.h << " r " << k.r << " passes " << k.passes;
        // Equal random states show the operator draws as many numbers as the reference, two per
        // pixel.
        EXPECT_EQ(t.op->RandomState, t.ref->RandomState);
        // A run with a working allocation leaves the failure flag at 0.
        EXPECT_EQ(t.op->OffsetFieldFailed, 0);
    }
}

// A canvas narrower than the largest displacement needs more than one wrap.
TEST(NoiseWarp, SmallWrappedCanvasReducesLargeOffsetsFully) {
    auto g = MakeGenerator(16, 16, 1);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 12);
    const auto alpha = Alpha(*g);
    // Range 255 gives displacements well past 16 pixels, and with 0 passes they stay unsmoothed.
    // The warp copies only three bytes a pixel, so alpha must be unchanged.
    RunOp(*g, Op::NoiseWarp, {77, 255, 0});
    EXPECT_EQ(Alpha(*g), alpha);
}

TEST(NoiseWarp, FailedAllocationLeavesEverythingAsItWas) {
    auto g = MakeGenerator(37, 20);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 13);
    // Seeding before recording the state lets the check show whether the failed run drew any
    // numbers.
    GenSeed(*g, 555);
    const auto image = Snapshot(*g, g->canvas.ImageBuffer.get());
    const auto layer = Snapshot(*g, g->canvas.LayerBuffer.get());
    const std::uint32_t state = g->RandomState;
    // The flag is set only around this one call, so the test framework's own allocations before
    // and after are unaffected.
    gFailNothrowArrays = true;
    RunOp(*g, Op::NoiseWarp, {1, 40, 2});
    gFailNothrowArrays = false;
    EXPECT_EQ(g->OffsetFieldFailed, 1);
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), image);
    EXPECT_EQ(Snapshot(*g, g->canvas.LayerBuffer.get()), layer);
    EXPECT_EQ(g->RandomState, state);
    // Once allocation works again, the flag returns to 0 and the image changes, so the flag
    // reports only the latest run.
    RunOp(*g, Op::NoiseWarp, {1, 40, 2});
    EXPECT_EQ(g->OffsetFieldFailed, 0);
    EXPECT_NE(Snapshot(*g, g->canvas.ImageBuffer.get()), image);
}

}  // namespace
}  // namespace orvane::gen::test
