// Displacement warps and the bilinear samplers: identity and roll cases, the seam rule,
// extrapolation below 0, and a plain per-pixel reference for whole images.
#include <cmath>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/warp.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

// Copies the buffer's ByteCount bytes into a vector that stays fixed, so it can later be compared
// with the same buffer after an operator has run.
std::vector<std::uint8_t> Snapshot(Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// The sampler as written down, one step at a time, for in-range positions (> -1, finite).
void ReferenceSample(Generator& g, float fsx, float fsy, bool wrapped, std::uint8_t* out) {
    const Canvas& c = g.canvas;
    // The float positions are widened to double, so the fraction and both blends are done in
    // double precision.
    const double sx = fsx, sy = fsy;
    // int() truncates toward zero, so any position between -1 and 0 gets index 0 and a negative
    // fraction. For -0.5 the blue result is 10 + (-0.5)(50 - 10) = -10, which the byte cast turns
    // into 246: this is the extrapolation below 0.
    int ix = int(sx), iy = int(sy);
    const double fx = sx - ix, fy = sy - iy;
    // Wrapped indices step back one width or height at a time, so 16.5 on width 16 gives ix 0 with
    // fraction 0.5. Because positions stay above -1, an index is never negative here.
    if (wrapped) {
        while (ix >= c.Width) ix -= c.Width;
        while (iy >= c.Height) iy -= c.Height;
    } else {
        // Clamped indices are pinned to the last column or row, but the fraction is kept. For
        // (40.0, 4.25) the index becomes 15, and only the vertical blend 40 + 0.25(80 - 40) = 50
        // is left.
        if (ix >= c.Width) ix = c.Width - 1;
        if (iy >= c.Height) iy = c.Height - 1;
    }
    // At the last column or row the neighbour is that same pixel, even in the wrapped case, so a
    // blend never reaches across to column 0. For (15.75, 4.5) both sides give 40 + 0.5·40 = 60.
    const int ix1 = ix + 1 == c.Width ? ix : ix + 1;
    const int iy1 = iy + 1 == c.Height ? iy : iy + 1;
    // Reads one channel of layer pixel (i, j) through RowOffsets, with four bytes per pixel.
    auto L = [&](int i, int j, int ch) { return double(c.LayerBuffer.get()[c.RowOffsets[j] + 4 * i + ch]); };
    // Only channels 0 to 2 are written, so the alpha byte of the output is left as it was.
    for (int ch = 0; ch < 3; ++ch) {
        const double left = L(ix, iy, ch) + fy * (L(ix, iy1, ch) - L(ix, iy, ch));
        const double right = L(ix1, iy, ch) + fy * (L(ix1, iy1, ch) - L(ix1, iy, ch));
        // Each column is blended vertically first, and the two results are then blended
        // horizontally. int() truncates and the byte cast keeps the low 8 bits.
        out[ch] = std::uint8_t(int(left + fx * (right - left)));
    }
}

// Whole warps computed per pixel straight from their formulas (the same gen_math functions).
std::vector<std::uint8_t> ReferenceWarp(Generator& g, Op op, const std::vector<std::int32_t>& w) {
    const Canvas& c = g.canvas;
    // The image is copied into the layer first, so every sample reads the unwarped image. The
    // output starts as a copy of the image, which keeps its alpha bytes.
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    std::vector<std::uint8_t> out = Snapshot(g, c.ImageBuffer.get());
    const int width = c.Width, height = c.Height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sx = 0, sy = 0;
            bool wrapped = false;
            if (op == Op::SineWarp) {
                // With period words 0 the divisor height / 0.0 is infinite, so the sine is 0 and
                // the cosine is 1. That makes sx = x + w0 and sy = y + 2·w1, the roll the
                // constant-wave test expects.
                sx = math::Sin(((y + w[5]) * math::kPi) / (height / (2.0 * w[3]))) * w[0] + (x + w[0]);
                sy = math::Cos(((x + w[4]) * math::kPi) / (width / (2.0 * w[2]))) * w[1] + (y + w[1]);
                wrapped = w[6] == 1;
            } else if (op == Op::LumaWarp) {
                const std::uint8_t* s = c.StoreBuffer.get() + c.RowOffsets[y] + 4 * x;
                // The three luma tables are indexed by the store pixel's bytes 0, 1 and 2.
                // Whenever t is 0, the shift becomes (w0, 2·w1).
                const double t = (g.LumaBlue[s[0]] + g.LumaGreen[s[1]] + g.LumaRed[s[2]]) * math::kPi;
                sx = math::Sin(t / (129 - w[2])) * w[0] + (x + w[0]);
                sy = math::Cos(t / (129 - w[3])) * w[1] + (y + w[1]);
                wrapped = w[4] == 1;
            } else {
                // s is an integer shift, w0 / 16. The swing v is the sine of the distance from the
                // centre times w1/256, plus the scaled phase w3, all multiplied by w0/32. The same
                // v is added to both axes.
                const int cx = width / 2, cy = height / 2, s = w[0] / 16;
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                const double v = math::Sin(math::Sqrt(double(d2)) * (w[1] * 0.00390625) + w[3] * 0.01745329238474369) *
                                 w[0] * 0.03125;
                sx = (x + s) + v;
                sy = (y + s) + v;
                wrapped = w[2] == 1;
            }
            // The position is narrowed to float before sampling, as the samplers take floats. The
            // result is written at this pixel's own offset in the output.
            ReferenceSample(g, float(sx), float(sy), wrapped, &out[std::size_t(c.RowOffsets[y] + 4 * x)]);
        }
    return out;
}

TEST(SampleBilinear, BlendsExtrapolatesAndNeverCrossesTheSeam) {
    auto g = MakeGenerator(16, 16);
    // The four corner values give the worked blends: (0.5, 0) gives 10 + 0.5·40 = 30, and (0.5,
    // 0.5) gives the average of 50 and 90, which is 70.
    SetPx(LayerPx(*g, 0, 0), 10, 100, 200);
    SetPx(LayerPx(*g, 1, 0), 50, 100, 0);
    SetPx(LayerPx(*g, 0, 1), 90, 0, 0);
    SetPx(LayerPx(*g, 1, 1), 130, 0, 0);
    SetPx(LayerPx(*g, 15, 4), 40, 0, 0);
    SetPx(LayerPx(*g, 15, 5), 80, 0, 0);
    struct Case {
        float sx, sy;
        bool wrapped;
        int blue;
    } cases[] = {
        {0.5f, 0.0f, true, 30},     // halfway between columns 0 and 1
        {0.5f, 0.5f, false, 70},    // centre of the four
        {16.5f, 0.0f, true, 30},    // beyond the right edge: one width back
        {-0.5f, 0.0f, true, 246},   // index 0, fraction -0.5: 10 - 20 = -10, low 8 bits
        {15.75f, 4.5f, true, 60},   // last column: only the vertical blend, never column 0
        {15.75f, 4.5f, false, 60},
        {40.0f, 4.25f, false, 50},  // clamped to the last column
    };
    for (const Case& k : cases) {
        // The cursor points at pixel (3, 0). The check at 329 shows that each sample advances it
        // by one pixel, from byte 12 to byte 16.
        g->SampleCursor = 4 * 3;
        SetPx(ImagePx(*g, 3, 0), 1, 2, 3, 77);
        if (k.wrapped)
            SampleBilinearWrapped(*g, k.sx, k.sy);
        else
            SampleBilinearClamped(*g, k.sx, k.sy);
        EXPECT_EQ(ImagePx(*g, 3, 0)[0], k.blue) << k.sx << "," << k.sy;
        EXPECT_EQ(ImagePx(*g, 3, 0)[3], 77) << "alpha is never written";
        EXPECT_EQ(g->SampleCursor, 16);
    }
}

TEST(SampleBilinear, OutOfRangePositionsAndCursorsStayInside) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.LayerBuffer.get());
    const float inf = INFINITY;
    // The loop below checks only that every extreme position completes; nothing is asserted about
    // the bytes written at cursor 0.
    const float extremes[] = {-1.0f, -1e9f, -1e30f, 3e38f, inf, -inf, NAN, 1e9f, 16.0f, -0.999f};
    for (float sx : extremes)
        for (float sy : extremes) {
            g->SampleCursor = 0;
            SampleBilinearWrapped(*g, sx, sy);
            SampleBilinearClamped(*g, sx, sy);
        }
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    // Every cursor here is either negative or leaves fewer than four bytes before ByteCount. The
    // snapshot comparison shows that none of them writes to the image.
    for (std::int32_t cursor : {-4, -1, g->canvas.ByteCount - 3, g->canvas.ByteCount, INT32_MAX}) {
        g->SampleCursor = cursor;
        SampleBilinearWrapped(*g, 1.0f, 1.0f);
    }
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
}

TEST(SineWarp, ZeroAmplitudeReproducesTheImage) {
    for (int mode : {0, 1}) {
        auto g = MakeGenerator(37, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get());
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::SineWarp, {0, 0, 3, 5, 11, 7, mode});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
        // The layer ends up equal to the image, which shows the warp copies the image into the
        // layer before sampling.
        EXPECT_EQ(Snapshot(*g, g->canvas.LayerBuffer.get()), before);
    }
}

// Period words 0: a constant wave, so the image rolls by (w2, 2 * w3) without blurring.
TEST(SineWarp, ConstantWaveRollsOrRepeatsTheEdge) {
    for (int mode : {1, 0}) {
        auto g = MakeGenerator(37, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        const int ax = 5, ay = 4;
        RunOp(*g, Op::SineWarp, {ax, ay, 0, 0, 9, 9, mode});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) {
                // Mode 1 wraps with a modulo, while mode 0 repeats the last column or row through
                // min.
                const int sx = mode == 1 ? (x + ax) % 37 : std::min(x + ax, 36);
                const int sy = mode == 1 ? (y + 2 * ay) % 20 : std::min(y + 2 * ay, 19);
                const std::uint8_t* p = ImagePx(*g, x, y);
                const std::uint8_t* q = &before[std::size_t(sy * 37 * 4 + sx * 4)];
                ASSERT_EQ(p[0], q[0]) << x << "," << y << " mode " << mode;
                ASSERT_EQ(p[1], q[1]);
                ASSERT_EQ(p[2], q[2]);
                ASSERT_EQ(p[3], before[std::size_t(y * 37 * 4 + x * 4 + 3)]) << "alpha stays";
            }
    }
}

TEST(LumaWarp, BlackStoreShiftsEveryPixelAlike) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 9);
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    RunOp(*g, Op::LumaWarp, {3, 2, 40, -7, 1});
    // Black store bytes give a shift of (w0, 2·w1) = (3, 4) at every pixel, wrapped. A row is 16 ·
    // 4 = 64 bytes.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(0, std::memcmp(ImagePx(*g, x, y), &before[std::size_t(((y + 4) % 16) * 64 + ((x + 3) % 16) * 4)], 3));
}

TEST(LumaWarp, DivisorOf129IsSkipped) {
    auto g = MakeGenerator(16, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 2);
    FillPattern(*g, g->canvas.StoreBuffer.get(), 3);
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    // Each record makes one divisor 129 - 129 = 0, the first for x and the second for y. The image
    // is expected to come back unchanged.
    RunOp(*g, Op::LumaWarp, {5, 5, 129, 0, 1});
    RunOp(*g, Op::LumaWarp, {5, 5, 0, 129, 0});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
}

TEST(RippleWarp, ZeroAmplitudeIsIdentityAndFlatRippleRolls) {
    auto g = MakeGenerator(20, 16);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 4);
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    // With amplitude 0, both s and v are 0, so a frequency of 77 and a phase of 30 change nothing.
    RunOp(*g, Op::RippleWarp, {0, 77, 1, 30});
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
    // Frequency and phase 0: no swing, only the fixed shift of 48 / 16 = 3 along the diagonal.
    RunOp(*g, Op::RippleWarp, {48, 0, 1, 0});
    // With a frequency and phase of 0, v = sin(0)·48/32 = 0 and s = 48/16 = 3, so every pixel
    // reads from (x + 3, y + 3), wrapped.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(0, std::memcmp(ImagePx(*g, x, y), &before[std::size_t(((y + 3) % 16) * 80 + ((x + 3) % 20) * 4)], 3));
}

// The warps table their sines and cosines; the bytes must match the formulas taken per pixel.
TEST(Warps, MatchThePerPixelReference) {
    struct Case {
        Op op;
        int w, h, wrap;
        std::vector<std::int32_t> words;
    } cases[] = {
        {Op::SineWarp, 256, 256, 1, {32, 24, 3, 3, 165, 96, 1}},  // the embedded program's record
        {Op::SineWarp, 37, 20, 0, {7, 3, -2, 5, -40, 3, 0}},
        {Op::LumaWarp, 64, 48, 1, {12, 9, 100, -30, 1}},
        {Op::LumaWarp, 37, 20, 0, {4, 6, 128, 130, 0}},
        {Op::RippleWarp, 256, 256, 1, {40, 300, 1, 45}},
        {Op::RippleWarp, 37, 20, 1, {9, -700, 0, 200}},  // small amplitude: negative positions extrapolate
        {Op::SineWarp, 2100, 16, 1, {5, 3, 7, 2, 11, -4, 1}},  // wider than one block of tabled columns
        {Op::RippleWarp, 4200, 16, 0, {40, 300, 0, 45}},         // wider than the table of distances
    };
    for (const Case& k : cases) {
        auto g = MakeGenerator(k.w, k.h, k.wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 11);
        FillPattern(*g, g->canvas.StoreBuffer.get(), 12);
        // A second generator is filled with the same patterns so that the reference, which
        // rewrites its layer, never touches the generator under test.
        auto ref = MakeGenerator(k.w, k.h, k.wrap);
        FillPattern(*ref, ref->canvas.ImageBuffer.get(), 11);
        FillPattern(*ref, ref->canvas.StoreBuffer.get(), 12);
        const auto expected = ReferenceWarp(*ref, k.op, k.words);
        RunOp(*g, k.op, k.words);
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), expected) << "opcode " << k.op << " " << k.w << "x" << k.h;
        // The cursor ends exactly at ByteCount, meaning one four-byte step for each pixel of the
        // image.
        EXPECT_EQ(g->SampleCursor, g->canvas.ByteCount);
    }
}

}  // namespace
}  // namespace orvane::gen::test
