// Relief shading: ExtrudeBars and BumpLight, each against a plain restatement of its rules,
// plus the telling values (the three-row bar, a uniform source lit from 90 and 0 degrees).
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "generator/gen_math.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {


// Copies n bytes from buf into a new vector, so buffers compare by value.
std::vector<std::uint8_t> Bytes(const std::uint8_t* buf, std::size_t n) { return std::vector<std::uint8_t>(buf, buf + n); }

// ExtrudeBars as written: running index o, every bar pixel checked against the buffer's range.
std::vector<std::uint8_t> ReferenceExtrudeBars(Generator& g, std::int32_t divisor, std::int32_t source) {
    const Canvas& cv = g.canvas;
    // Divisors of 0 or below act as 1.
    divisor = std::max(divisor, 1);
    // Heights and colours are read from this copy, so bars already written into out never feed
    // later pixels.
    const std::vector<std::uint8_t> copy = Bytes(cv.ImageBuffer.get(), std::size_t(cv.ByteCount));
    std::vector<std::uint8_t> out = copy;
    // Rows past the bottom re-read rows from the top, whatever WrapEdges says, while o keeps
    // running beyond the buffer; bars rising from there re-enter at the bottom. The tallest bar is
    // 765 / divisor rows, so 768 / divisor extra rows cover it: with divisor 255 that is three
    // extra rows.
    const long long n = cv.Height + 768 / divisor;
    for (long long y = 0; y < n; ++y)
        for (long long x = 0; x < cv.Width; ++x) {
            const long long o = 4 * (y * cv.Width + x);
            long long yy = y;
            while (yy >= cv.Height) yy -= cv.Height;
            const std::size_t at = std::size_t(4 * (yy * cv.Width + x));
            const std::uint8_t* hs = source ? cv.StoreBuffer.get() + at : &copy[at];
            // Height is the colour sum divided by the divisor: white with divisor 255 gives 765 /
            // 255 = 3.
            const long long h = (hs[0] + hs[1] + hs[2]) / divisor;
            // A zero-height pixel blackens only itself, and only when o is inside the buffer; its
            // alpha stays.
            if (h == 0) {
                if (o >= 0 && o < cv.ByteCount) out[std::size_t(o)] = out[std::size_t(o) + 1] = out[std::size_t(o) + 2] = 0;
                continue;
            }
            // Each channel's step is held in 16.16 fixed point: white at height 3 gives 255 ×
            // 65536 / 3 = 5570560.
            const std::uint32_t d[3] = {(copy[at] * 65536u) / std::uint32_t(h), (copy[at + 1] * 65536u) / std::uint32_t(h),
                                        (copy[at + 2] * 65536u) / std::uint32_t(h)};
            // Row i above o gets i × step >> 16, so with that step rows 0, 1 and 2 get 0, 85 and
            // 170, a ramp that never reaches the full colour. A pixel's bar can only be
            // overwritten by bars from rows below it, which are scanned later.
            for (long long i = 0; i < h; ++i) {
                // Stride steps one row up; rows outside the buffer are skipped.
                const long long idx = o - i * cv.Stride;
                if (idx < 0 || idx >= cv.ByteCount) continue;
                for (int c = 0; c < 3; ++c) out[std::size_t(idx) + c] = std::uint8_t((std::uint32_t(i) * d[c]) >> 16);
            }
        }
    return out;
}

// The divisors include 0 and −4 (read as 1) and 766 (every bar 0 rows high), and the wrap flag
// follows the divisor's parity. The layer must end holding the image as it was before the operator
// ran.
TEST(ExtrudeBars, MatchesThePlainRunningIndexRules) {
    for (auto [w, h] : {std::pair{37, 20}, std::pair{16, 16}, std::pair{20, 37}}) {
        for (std::int32_t divisor : {1, 2, 3, 7, 255, 300, 766, 0, -4}) {
            for (std::int32_t source : {0, 1}) {
                auto g = MakeGenerator(w, h, divisor & 1);
                FillPattern(*g, g->canvas.ImageBuffer.get(), 31 + std::uint32_t(divisor));
                FillPattern(*g, g->canvas.StoreBuffer.get(), 77);
                const auto image = Bytes(g->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount));
                const auto want = ReferenceExtrudeBars(*g, divisor, source);
                RunOp(*g, Op::ExtrudeBars, {divisor, source});
                ASSERT_EQ(Bytes(g->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount)), want)
                    << w << "x" << h << " divisor " << divisor << " source " << source;
                ASSERT_EQ(Bytes(g->canvas.LayerBuffer.get(), std::size_t(g->canvas.ByteCount)), image);
            }
        }
    }
}

TEST(ExtrudeBars, WhitePixelBecomesAThreeRowBar) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(16, 16, wrap);
        // Alpha 3x + y gives every pixel a different alpha, so any alpha write would show.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) SetPx(ImagePx(*g, x, y), 0, 0, 0, 3 * x + y);
        SetPx(ImagePx(*g, 5, 8), 255, 255, 255, 200);
        SetPx(ImagePx(*g, 9, 1), 255, 255, 255, 201);  // its bar runs off the top and in below
        // Divisor 255 turns white into a bar of height 3. The result is the same with and without
        // wrapping, since rows past the bottom always re-read the top.
        RunOp(*g, Op::ExtrudeBars, {255, 0});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int want = 0;
                // The white pixel's own row gets step 0, so (5, 8) turns black, with the 85 and
                // 170 rows above it.
                if (x == 5 && y == 7) want = 85;
                if (x == 5 && y == 6) want = 170;
                // The bar from (9, 1) reaches only row 0 before leaving the top. The copy of row
                // 1, scanned as row 17, puts its 170 row at 15, while its 0 and 85 rows fall below
                // the buffer.
                if (x == 9 && y == 0) want = 85;
                if (x == 9 && y == 15) want = 170;  // the repeated row 1, two rows below the edge
                for (int c = 0; c < 3; ++c) ASSERT_EQ(ImagePx(*g, x, y)[c], want) << x << "," << y;
                const int alpha = (x == 5 && y == 8) ? 200 : (x == 9 && y == 1) ? 201 : 3 * x + y;
                ASSERT_EQ(ImagePx(*g, x, y)[3], alpha);
            }
    }
}

TEST(ExtrudeBars, HeightsFromTheStoreAndFlatImagesTurnBlack) {
    auto g = MakeGenerator(16, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPx(ImagePx(*g, x, y), 255, 0, 255, 9);
    SetPx(StorePx(*g, 3, 10), 255, 255, 255);
    // Heights come from the store (source 1) but colours come from the image. The white store
    // pixel at (3, 10) gives height 3, and the magenta image ramps to 85 and 170 in channels 0 and
    // 2 while channel 1 stays 0.
    RunOp(*g, Op::ExtrudeBars, {255, 1});
    EXPECT_EQ(ImagePx(*g, 3, 9)[0], 85);
    EXPECT_EQ(ImagePx(*g, 3, 9)[1], 0);
    EXPECT_EQ(ImagePx(*g, 3, 8)[2], 170);
    // Column 4's store is black, so each of its pixels has height 0 and turns black.
    EXPECT_EQ(ImagePx(*g, 4, 9)[2], 0);

    // A divisor beyond 765 makes every bar 0 rows high: black everywhere, alpha kept.
    FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
    RunOp(*g, Op::ExtrudeBars, {766, 0});
    // The layer holds the image from before this run, so alpha is compared against it.
    for (int i = 0; i < g->canvas.ByteCount; ++i) ASSERT_EQ(g->canvas.ImageBuffer.get()[i], i % 4 == 3 ? g->canvas.LayerBuffer.get()[i] : 0);
}

// The five BumpLight words, in the order RunOp passes them.
struct BumpWords {
    std::int32_t flatness, azimuth, elevation, source, taps;
};

// BumpLight as written, on a copy of the LayerBuffer: returns the expected image and layer.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> ReferenceBumpLight(Generator& g, BumpWords w) {
    const Canvas& cv = g.canvas;
    // Height-field rows are S = W + 2 bytes: one border byte, W heights, then one more border
    // byte. Image row y lives in F row y + 1, whose first height is at (y + 1) × S and whose left
    // border is at (y + 1) × S − 1; bytes before S − 1 are never written.
    const long long W = cv.Width, H = cv.Height, S = W + 2;
    // Taps set how far the gradient reaches and are held to the range 0 to H − 2, so 1000 on a
    // height of 20 becomes 18.
    const long long T = std::clamp<long long>(w.taps, 0, std::max<long long>(H - 2, 0));
    // Flatness at or below 0 acts as 1 and above 1530 acts as 1530, so Nz = 1530 / flatness lies
    // between 1 and 1530.
    const std::int32_t flatness = std::clamp(w.flatness, 1, 1530);
    const std::int32_t elevation = std::clamp(w.elevation, 0, 180);
    std::vector<std::uint8_t> layer = Bytes(cv.LayerBuffer.get(), cv.LayerBuffer.size);
    std::vector<std::uint8_t> image = Bytes(cv.ImageBuffer.get(), std::size_t(cv.ByteCount));
    std::uint8_t* F = layer.data();
    const std::uint8_t* src = w.source ? cv.StoreBuffer.get() : image.data();
    for (long long y = 0; y < H; ++y) {
        for (long long x = 0; x < W; ++x) {
            const std::uint8_t* p = src + 4 * (y * W + x);
            // The luma is the sum of three table entries, one each for blue, green and red, stored
            // as a byte.
            F[(y + 1) * S + x] = std::uint8_t(g.LumaBlue[p[0]] + g.LumaGreen[p[1]] + g.LumaRed[p[2]]);
        }
        const std::uint8_t first = F[(y + 1) * S], last = F[(y + 1) * S + W - 1];
        // With wrapping, the left border copies the row's last height and the right border its
        // first; otherwise each border copies the nearer edge.
        F[(y + 1) * S - 1] = cv.WrapEdges == 1 ? last : first;
        F[(y + 1) * S + W] = cv.WrapEdges == 1 ? first : last;
    }
    // T + 2 more rows follow the last image row. With wrapping they repeat the rows from F row 1
    // on, that is image rows 0, 1 and so on; without it they are copies of the last image row.
    if (cv.WrapEdges == 1) {
        for (long long i = 0; i < (T + 2) * S; ++i) F[(H + 1) * S - 1 + i] = F[S - 1 + i];
    } else {
        for (long long k = 0; k <= T + 1; ++k)
            for (long long i = 0; i < S; ++i) F[(H + 1 + k) * S - 1 + i] = F[H * S - 1 + i];
    }
    // Converts degrees to radians.
    const double az = w.azimuth * 0.017453292519943295, el = elevation * 0.017453292519943295;
    const int Lx = int(math::Cos(az) * math::Cos(el) * 255.9);
    const int Ly = int(math::Sin(az) * math::Cos(el) * 255.9);
    // Lz's angle is rounded through float before the sine; at 90 degrees Lz is int(255.9) = 255,
    // and at 0 degrees it is 0.
    const int Lz = int(math::Sin(double(float(el))) * 255.9);
    // A larger flatness gives a smaller normal z: flatness 1 gives 1530, and flatness 10 gives
    // 153.
    const int Nz = 1530 / flatness;
    for (long long y = 0; y < H; ++y)
        for (long long x = 0; x < W; ++x) {
            const long long c = (y + 1) * S + x;
            // gx is the column left of x over image rows y to y + 2, minus the column T to the
            // right of x over the same rows. gy is the three heights around x, T + 1 rows below,
            // minus the three on row y.
            const int gx = F[c - 1] + F[c - 1 + S] + F[c - 1 + 2 * S] - F[c + T] - F[c + T + S] - F[c + T + 2 * S];
            const int gy = F[c - 1 + (T + 1) * S] + F[c + (T + 1) * S] + F[c + 1 + (T + 1) * S] - F[c - 1] - F[c] - F[c + 1];
            int shade;
            // A flat spot takes Lz alone, whatever the azimuth.
            if (gx == 0 && gy == 0) {
                shade = Lz;
            } else {
                const int dot = gx * Lx + gy * Ly + Nz * Lz;
                // Otherwise the shade is the light's dot with (gx, gy, Nz) divided by that
                // vector's length; negative dots give 0.
                shade = dot < 0 ? 0 : int(dot / std::sqrt(double(gx * gx + gy * gy + Nz * Nz)));
            }
            for (int ch = 0; ch < 3; ++ch) {
                std::uint8_t& v = image[std::size_t(4 * (y * W + x) + ch)];
                // Only the three colour bytes are scaled, by shade / 256, so a shade of 255 dims
                // 200 to 199.
                v = std::uint8_t((v * shade) >> 8);
            }
        }
    return {image, layer};
}

void ExpectBumpLightMatches(int w, int h, int wrap, BumpWords words, std::uint32_t seed) {
    auto g = MakeGenerator(w, h, wrap);
    FillPattern(*g, g->canvas.ImageBuffer.get(), seed);
    FillPattern(*g, g->canvas.StoreBuffer.get(), seed + 1);
    // Smooth stretches, a flat patch (the Lz branch), noise, and black-and-white noise for the
    // steepest gradients.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In the top third, the store's channel 0 steps up every four columns and channel 2
            // falls with y, giving a smooth gradient when source is 1.
            if (y < h / 3) SetPx(StorePx(*g, x, y), 7 * (x / 4), 90, 200 - y, 0);
            // The same colour is set in image and store over most of the middle third, so either
            // source sees zero gradient there.
            if (y >= h / 3 && y < 2 * h / 3 && x < 2 * w / 3) {
                SetPx(ImagePx(*g, x, y), 60, 70, 80, 1);
                SetPx(StorePx(*g, x, y), 60, 70, 80, 2);
            }
            if (y >= 2 * h / 3) {
                // Each pixel is black or white by the low bit of the store's pattern byte, and is
                // set the same in both buffers.
                const int v = StorePx(*g, x, y)[0] & 1 ? 255 : 0;
                SetPx(ImagePx(*g, x, y), v, v, v, 1);
                SetPx(StorePx(*g, x, y), v, v, v, 2);
            }
        }
    // The layer is filled with i × 7 as a byte, so bytes outside what the operator writes must
    // keep that pattern.
    for (std::size_t i = 0; i < g->canvas.LayerBuffer.size; ++i) g->canvas.LayerBuffer.get()[i] = std::uint8_t(i * 7);
    const auto [image, layer] = ReferenceBumpLight(*g, words);
    RunOp(*g, Op::BumpLight, {words.flatness, words.azimuth, words.elevation, words.source, words.taps});
    ASSERT_EQ(Bytes(g->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount)), image)
        << w << "x" << h << " wrap " << wrap << " words " << words.flatness << " " << words.azimuth << " "
        << words.elevation << " " << words.source << " " << words.taps;
    ASSERT_EQ(Bytes(g->canvas.LayerBuffer.get(), g->canvas.LayerBuffer.size), layer);
}

TEST(BumpLight, MatchesThePlainHeightFieldRules) {
    // The cases push every word out of range: flatness 0, −5 and 5000; elevations −10 and 200;
    // taps −3, 1000 and INT_MAX; source 7 (any non-zero value picks the store); and azimuths far
    // outside 0 to 360.
    const BumpWords cases[] = {
        {1, 0, 45, 0, 1},      {7, 45, 30, 1, 1},     {1530, 137, 90, 0, 2},   {3, -400, 135, 1, 5},
        {10, 90, 0, 0, 0},     {2, 270, 180, 1, 3},   {1, 300, 60, 0, 14},     {5, 12, 75, 1, 1000},
        {0, 33, 20, 0, -3},    {-5, 200, -10, 1, 1},  {5000, 10, 200, 0, 1},   {INT_MIN, INT_MAX, INT_MIN, 7, INT_MAX},
        {4, INT_MIN, INT_MAX, 0, INT_MIN}};
    for (auto [w, h] : {std::pair{16, 16}, std::pair{37, 20}, std::pair{20, 37}})
        for (int wrap : {0, 1})
            for (const BumpWords& words : cases) ExpectBumpLightMatches(w, h, wrap, words, std::uint32_t(w * h + wrap));
}

TEST(BumpLight, HeightFieldLayoutInTheLayer) {
    for (int wrap : {0, 1}) {
        auto g = MakeGenerator(37, 20, wrap);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 40);
        // Byte 0 lies in F row 0, which is never written, so it must keep this value.
        const std::uint8_t untouched = g->canvas.LayerBuffer.get()[0] = 0x5A;
        const auto luma = [&](int x, int y) {
            const std::uint8_t* p = ImagePx(*g, x, y);
            return g->LumaBlue[p[0]] + g->LumaGreen[p[1]] + g->LumaRed[p[2]];
        };
        std::vector<int> L(37 * 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 37; ++x) L[std::size_t(y * 37 + x)] = luma(x, y);
        RunOp(*g, Op::BumpLight, {10, 30, 45, 0, 2});
        const std::uint8_t* F = g->canvas.LayerBuffer.get();
        // S is 37 + 2 = 39, and taps 2 give T = 2, so four extra rows follow image row 19.
        const int S = 39;
        EXPECT_EQ(F[0], untouched);
        EXPECT_EQ(F[1 * S + 0], L[0]);
        EXPECT_EQ(F[(5 + 1) * S + 11], L[5 * 37 + 11]);
        EXPECT_EQ(F[(7 + 1) * S - 1], wrap ? L[7 * 37 + 36] : L[7 * 37]);  // left border
        EXPECT_EQ(F[(7 + 1) * S + 37], wrap ? L[7 * 37] : L[7 * 37 + 36]);  // right border
        for (int k = 0; k < 4; ++k)  // T + 2 extra rows: rows 0..3 again, or row 19 repeated
            EXPECT_EQ(F[(20 + 1 + k) * S + 9], wrap ? L[std::size_t(k * 37 + 9)] : L[19 * 37 + 9]) << k;
    }
}

TEST(BumpLight, HeightFieldHoldsTheTableLumaOfEveryByte) {
    auto g = MakeGenerator(16, 16, 1);
    for (int k = 0; k < 256; ++k)  // every byte value in every channel
        SetPx(ImagePx(*g, k % 16, k / 16), k, (k * 7 + 3) & 255, (k * 13 + 5) & 255);
    // Taps and wrapping affect only the borders and extra rows, not the heights checked here.
    RunOp(*g, Op::BumpLight, {10, 30, 45, 0, 1});
    for (int k = 0; k < 256; ++k) {
        const int luma = g->LumaBlue[std::size_t(k)] + g->LumaGreen[std::size_t((k * 7 + 3) & 255)] +
                         g->LumaRed[std::size_t((k * 13 + 5) & 255)];
        // Pixel k sits at (k % 16, k / 16), so its height is in F row k / 16 + 1, column k % 16,
        // with S = 18 on a 16-wide canvas.
        ASSERT_EQ(g->canvas.LayerBuffer.get()[(k / 16 + 1) * 18 + k % 16], luma) << k;
    }
}

TEST(BumpLight, UniformSourceIsShadedByElevationAlone) {
    for (int wrap : {0, 1}) {
        for (std::int32_t azimuth : {0, 77, 200}) {
            auto g = MakeGenerator(37, 20, wrap);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 50);
            // Every store pixel has the same colour, so every height, border and extra row is
            // equal and every gradient is zero.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 37; ++x) SetPx(StorePx(*g, x, y), 40, 150, 220);
            const auto before = Bytes(g->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount));
            RunOp(*g, Op::BumpLight, {5, azimuth, 90, 1, 3});  // Lz = 255
            // Scaling by 255 / 256 dims each colour byte by at most one, for example 100 to 99.
            for (int i = 0; i < g->canvas.ByteCount; ++i)
                ASSERT_EQ(g->canvas.ImageBuffer.get()[i], i % 4 == 3 ? before[std::size_t(i)] : (before[std::size_t(i)] * 255) >> 8);
            RunOp(*g, Op::BumpLight, {5, azimuth, 0, 1, 3});  // Lz = 0: flat areas turn black
            // The second run acts on the already dimmed image, but a shade of 0 blacks it out
            // regardless.
            for (int i = 0; i < g->canvas.ByteCount; ++i)
                ASSERT_EQ(g->canvas.ImageBuffer.get()[i], i % 4 == 3 ? before[std::size_t(i)] : 0);
        }
    }
}

TEST(BumpLight, AtElevationZeroOnlySlopesFacingTheLightStayLit) {
    auto g = MakeGenerator(37, 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 37; ++x) {
            SetPx(ImagePx(*g, x, y), 255, 255, 255);
            SetPx(StorePx(*g, x, y), 6 * x, 6 * x, 6 * x);  // rises to the right
        }
    RunOp(*g, Op::BumpLight, {10, 180, 0, 1, 1});  // light from the right: the rise faces it
    // At elevation 0, Lz is 0 and only gx × Lx counts. At azimuth 180, Lx = int(−255.9) = −255,
    // and the rising store makes gx negative, so the dot is positive. Heights are equal down each
    // column, so gy = 0.
    for (int x = 1; x < 35; ++x) EXPECT_GT(ImagePx(*g, x, 10)[0], 0) << x;
    RunOp(*g, Op::BumpLight, {10, 0, 0, 1, 1});  // light from the left
    // At azimuth 0, Lx is +255, so the dot turns negative and every shade is 0.
    for (int x = 0; x < 37; ++x) EXPECT_EQ(ImagePx(*g, x, 10)[0], 0) << x;
}

}  // namespace
}  // namespace orvane::gen::test
