// Kaleidoscope and the textured-triangle rasteriser: the square pattern's exact quadrant, the
// overlap of cells when 2 * ceil(width / 2N) exceeds ceil(width / N), N = 0, degenerate and
// flat triangles, and a step-by-step reference for whole images.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "generator/ops/warp.h"
#include "tests/generator/test_util.h"

namespace orvane::gen::test {
namespace {

std::vector<std::uint8_t> Snapshot(Generator& g, const std::uint8_t* buf) {
    return std::vector<std::uint8_t>(buf, buf + g.canvas.ByteCount);
}

// The operator written out step by step, without the loop bounds of the real one (only for
// words inside the operator's range, where every pixel stays within one wrap).
struct ReferenceKaleidoscope {
    Generator& g;

    void Span(float xa, float xb, float ua, float ub, float va, float vb, int row) {
        if (row < 0) return;
        const double len = double(xb) - xa;
        double du = 0, dv = 0;
        if (len != 0) {
            du = (double(ub) - ua) / len;
            dv = (double(vb) - va) / len;
        }
        if (len <= 0) return;
        double u = ua, v = va;
        for (int i = 0; i < len; ++i) {
            int x = int(double(xa) + i);
            if (x >= g.canvas.Width) x -= g.canvas.Width;
            g.SampleCursor = row * g.canvas.Stride + 4 * x;
            SampleBilinearWrapped(g, float(u), float(v));
            u = u + du;
            v = v + dv;
        }
    }

    void Triangle(const float* k, double hx, double hy, int ox, int oy, double d, int sx, int sy) {
        float P[4], Q[4], R[4];
        float* corners[3] = {P, Q, R};
        for (int n = 0; n < 3; ++n) {
            corners[n][0] = float(hx * k[2 * n] + ox);
            corners[n][1] = float(hy * k[2 * n + 1] + oy);
            corners[n][2] = float(g.canvas.Width * double(k[6 + 2 * n]) / d + sx);
            corners[n][3] = float(g.canvas.Height * double(k[7 + 2 * n]) / d + sy);
        }
        float *p = P, *q = Q, *r = R;
        if (p[1] > q[1]) std::swap(p, q);
        if (q[1] > r[1]) std::swap(q, r);
        if (p[1] > q[1]) std::swap(p, q);
        if (r[1] - p[1] == 0) return;
        const float h = float(g.canvas.Height);
        auto slope = [](const float* a, const float* b, int c) { return float((double(b[c]) - a[c]) / (double(b[1]) - a[1])); };
        float lx = p[0], lu = p[2], lv = p[3];
        const float lsx = slope(p, r, 0), lsu = slope(p, r, 2), lsv = slope(p, r, 3);
        auto span = [&](float sxv, float su, float sv, float y) {
            if (sxv < lx)
                Span(sxv, lx, su, lu, sv, lv, int(y));
            else
                Span(lx, sxv, lu, su, lv, sv, int(y));
        };
        if (q[1] - p[1] != 0) {
            float x = p[0], u = p[2], v = p[3];
            const float ssx = slope(p, q, 0), ssu = slope(p, q, 2), ssv = slope(p, q, 3);
            float y = p[1];
            while (q[1] > y) {
                if (y >= h) break;
                span(x, u, v, y);
                x += ssx; u += ssu; v += ssv;
                lx += lsx; lu += lsu; lv += lsv;
                y = y + 1;
            }
        }
        if (r[1] - q[1] == 0) return;
        float x = q[0], u = q[2], v = q[3];
        const float ssx = slope(q, r, 0), ssu = slope(q, r, 2), ssv = slope(q, r, 3);
        float y = q[1];
        while (r[1] > y) {
            if (y >= h) return;
            span(x, u, v, y);
            x += ssx; u += ssu; v += ssv;
            lx += lsx; lu += lsu; lv += lsv;
            y = y + 1;
        }
    }

    void Run(int sx, int sy, int n, int pattern) {
        static const float kSquare[8][12] = {
            {0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1},
            {1, 0, 2, 0, 1, 1, 0, 1, 0, 0, 1, 1}, {2, 0, 1, 1, 2, 1, 0, 0, 1, 1, 0, 1},
            {0, 1, 1, 1, 0, 2, 0, 1, 1, 1, 0, 0}, {1, 1, 1, 2, 0, 2, 1, 1, 0, 1, 0, 0},
            {1, 1, 2, 1, 2, 2, 1, 1, 0, 1, 0, 0}, {1, 1, 2, 2, 1, 2, 1, 1, 0, 0, 0, 1}};
        const float a = 0.33000001f, b = 0.66000003f, c = 1.33000004f, d = 1.65999997f, e = 2.32999992f;
        const float kTri[12][12] = {
            {a, 0, 0, 1, b, 1, a, 0, 0, 1, b, 1}, {a, 0, 1, 0, b, 1, a, 0, 0, 1, b, 1},
            {1, 0, c, 1, b, 1, 0, 1, a, 0, b, 1}, {1, 0, d, 0, c, 1, 0, 1, b, 1, a, 0},
            {d, 0, c, 1, 2, 1, b, 1, a, 0, 0, 1}, {d, 0, e, 0, 2, 1, b, 1, a, 0, 0, 1},
            {0, 1, b, 1, a, 2, 0, 1, b, 1, a, 0}, {b, 1, a, 2, 1, 2, b, 1, a, 0, 0, 1},
            {b, 1, c, 1, 1, 2, b, 1, a, 0, 0, 1}, {c, 1, 1, 2, d, 2, a, 0, 0, 1, b, 1},
            {c, 1, 2, 1, d, 2, a, 0, 0, 1, b, 1}, {2, 1, d, 2, e, 2, 0, 1, b, 1, a, 0}};
        std::memcpy(g.canvas.LayerBuffer.get(), g.canvas.ImageBuffer.get(), std::size_t(g.canvas.ByteCount));
        if (n <= 0) return;
        const double dd = float(2 * n);
        const int cw = int(std::ceil(double(g.canvas.Width) / n)), ch = int(std::ceil(double(g.canvas.Height) / n));
        const double hx = std::ceil(g.canvas.Width / dd), hy = std::ceil(g.canvas.Height / dd);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                for (int t = 0; t < (pattern == 0 ? 8 : 12); ++t)
                    Triangle(pattern == 0 ? kSquare[t] : kTri[t], hx, hy, cw * i, ch * j, dd, sx, sy);
    }
};

TEST(Kaleidoscope, SquarePatternFillsTheQuadrantFromOneTriangle) {
    auto g = MakeGenerator(256, 256);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 3);
    const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
    const int sx = 100, sy = 200;  // the sampled triangle runs past the bottom edge and wraps
    RunOp(*g, Op::Kaleidoscope, {sx, sy, 1, 0});
    // Triangles 0 and 1 span the upper-left quadrant with unit slopes: pixel (x, y) takes the
    // source pixel (sx + min, sy + max) exactly, mirrored about the diagonal.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int u = (sx + std::min(x, y)) % 256, v = (sy + std::max(x, y)) % 256;
            ASSERT_EQ(0, std::memcmp(ImagePx(*g, x, y), &before[std::size_t(v * 1024 + u * 4)], 3)) << x << "," << y;
        }
    for (int i = 3; i < g->canvas.ByteCount; i += 4) ASSERT_EQ(g->canvas.ImageBuffer.get()[i], before[std::size_t(i)]);
}

TEST(Kaleidoscope, ZeroOrNegativeCellsOnlyCopyTheImage) {
    for (int n : {0, -5}) {
        auto g = MakeGenerator(37, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 4);
        const auto before = Snapshot(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, Op::Kaleidoscope, {3, 4, n, 0});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), before);
        EXPECT_EQ(Snapshot(*g, g->canvas.LayerBuffer.get()), before);
    }
}

// N = 6 on 256: cells 43 apart but 44 wide. Each cell repeats cell 0, the next cell overwrites
// the shared column, and the last cell's columns 256..258 land on columns 0..2 of the same rows.
TEST(Kaleidoscope, SixCellsOverlapByOneColumnAndWrapOnce) {
    auto g = MakeGenerator(256, 256);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
    RunOp(*g, Op::Kaleidoscope, {17, 9, 6, 0});
    auto same = [&](int x1, int x2, int y) { return std::memcmp(ImagePx(*g, x1, y), ImagePx(*g, x2, y), 3) == 0; };
    int differs = 0;
    for (int y = 0; y < 43; ++y) {
        for (int x = 3; x < 43; ++x) ASSERT_TRUE(same(x, x + 43, y)) << x << "," << y;
        ASSERT_TRUE(same(43, 86, y)) << "the later cell's first column wins, row " << y;
        // Column 2 shows the last cell's column 43 (258 - 256), column 45 its column 2.
        differs += !same(2, 45, y);
    }
    EXPECT_GT(differs, 0);
    // The last cell row (oy = 215) reaches row 258: rows are cut, never wrapped, so rows 0..2
    // still show the first cell row, as rows 43..45 show the second.
    for (int y = 0; y < 3; ++y)
        for (int x = 3; x < 43; ++x)
            ASSERT_EQ(0, std::memcmp(ImagePx(*g, x, y), ImagePx(*g, x, y + 43), 3)) << x << "," << y;
    auto fresh = MakeGenerator(256, 256);
    FillPattern(*fresh, fresh->canvas.ImageBuffer.get(), 5);
    ReferenceKaleidoscope{*fresh}.Run(17, 9, 6, 0);
    EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), Snapshot(*fresh, fresh->canvas.ImageBuffer.get()));
}

TEST(Kaleidoscope, MatchesTheStepByStepReference) {
    struct Case {
        int w, h, sx, sy, n, pattern;
    } cases[] = {
        {256, 256, 0, 0, 1, 1},    // triangles 5 and 11 reach x = 298 and wrap to the left edge
        {256, 256, 255, 255, 3, 1},
        {256, 256, 31, 64, 7, 0},
        {37, 20, 36, 19, 2, 1},
        {37, 20, 5, 5, 5, 0},
        {64, 48, 10, 20, 64, 1},   // one-pixel cells
        {100, 60, 50, 10, 9, 7},
    };
    for (const Case& k : cases) {
        auto g = MakeGenerator(k.w, k.h);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 6);
        auto ref = MakeGenerator(k.w, k.h);
        FillPattern(*ref, ref->canvas.ImageBuffer.get(), 6);
        ReferenceKaleidoscope{*ref}.Run(k.sx, k.sy, k.n, k.pattern);
        RunOp(*g, Op::Kaleidoscope, {k.sx, k.sy, k.n, k.pattern});
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), Snapshot(*ref, ref->canvas.ImageBuffer.get()))
            << k.w << "x" << k.h << " N=" << k.n << " pattern " << k.pattern;
    }
}

TEST(DrawTexturedTriangle, FlatAndDegenerateTriangles) {
    auto g = MakeGenerator(16, 16);
    std::memset(g->canvas.LayerBuffer.get(), 200, std::size_t(g->canvas.ByteCount));
    auto image = [&] { return Snapshot(*g, g->canvas.ImageBuffer.get()); };
    auto drawn = [&](int x, int y) { return ImagePx(*g, x, y)[0] != 0 || ImagePx(*g, x, y)[1] != 0; };
    // Three corners on one row: nothing.
    DrawTexturedTriangle(*g, {1, 3, 0, 0}, {9, 3, 5, 5}, {5, 3, 2, 2});
    EXPECT_EQ(image(), std::vector<std::uint8_t>(std::size_t(g->canvas.ByteCount), 0));
    // Flat bottom (corners given in any order): the upper part only, rows 2..5, and row 2 is a
    // span of length 0.
    DrawTexturedTriangle(*g, {12, 6, 0, 0}, {8, 2, 0, 0}, {4, 6, 0, 0});
    for (int y = 0; y < 16; ++y) EXPECT_EQ(drawn(8, y), y >= 3 && y < 6) << y;
    for (int x = 0; x < 16; ++x) EXPECT_EQ(drawn(x, 5), x >= 5 && x < 11) << x;
    // Flat top: rows 9..12 only, the lower part; its first span runs from x = 4 to 12.
    DrawTexturedTriangle(*g, {4, 9, 1, 1}, {12, 9, 1, 1}, {8, 13, 1, 1});
    for (int x = 0; x < 16; ++x) EXPECT_EQ(drawn(x, 9), x >= 4 && x < 12) << x;
    EXPECT_FALSE(drawn(8, 13));
    for (int i = 3; i < g->canvas.ByteCount; i += 4) ASSERT_EQ(g->canvas.ImageBuffer.get()[i], 0);
    // Non-finite or far-away corners and spans off the canvas draw nothing and stay inside.
    const auto before = image();
    DrawTexturedTriangle(*g, {0, NAN, 0, 0}, {4, 4, 0, 0}, {0, 8, 0, 0});
    DrawTexturedTriangle(*g, {0, -1e30f, 0, 0}, {4, 4, 0, 0}, {0, 1e30f, 0, 0});
    DrawTexturedSpan(*g, 0, 8, 0, 0, 0, 0, 16);
    DrawTexturedSpan(*g, 0, 8, 0, 0, 0, 0, -1);
    DrawTexturedSpan(*g, 40, 1e30f, 0, 0, 0, 0, 3);
    EXPECT_EQ(image(), before);
}

// A span's samples go in runs of neighbouring pixels: the bytes and the cursor of one sample a
// pixel, for spans that start between -1 and 0 (column 0 twice, the later sample kept), further
// left, wrap to the left edge, run longer than one run, or stop after the one wrap.
TEST(DrawTexturedSpan, RunsGiveTheBytesOfOneSampleAPixel) {
    struct Case {
        float xa, xb, ua, ub, va, vb;
    } cases[] = {{-0.5f, 20.25f, 3.5f, 90.75f, 7.25f, 1.5f},  {-3.7f, 30.0f, 0.0f, 40.0f, 0.0f, 9.0f},
                 {280.5f, 330.0f, 5.0f, 300.0f, 2.0f, 2.5f},  {0.0f, 299.0f, 0.25f, 600.5f, 19.0f, 0.0f},
                 {-0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f},     {150.0f, 800.0f, 10.0f, 20.0f, 30.0f, 40.0f}};
    for (const Case& k : cases) {
        auto g = MakeGenerator(300, 20);
        FillPattern(*g, g->canvas.LayerBuffer.get(), 5);
        FillPattern(*g, g->canvas.ImageBuffer.get(), 6);
        auto one = MakeGenerator(300, 20);
        std::memcpy(one->canvas.LayerBuffer.get(), g->canvas.LayerBuffer.get(), std::size_t(g->canvas.ByteCount));
        std::memcpy(one->canvas.ImageBuffer.get(), g->canvas.ImageBuffer.get(), std::size_t(g->canvas.ByteCount));
        g->SampleCursor = one->SampleCursor = 12345;
        DrawTexturedSpan(*g, k.xa, k.xb, k.ua, k.ub, k.va, k.vb, 7);
        // The rasteriser's loop, one sample a pixel.
        const double len = double(k.xb) - double(k.xa);
        const double du = (double(k.ub) - double(k.ua)) / len, dv = (double(k.vb) - double(k.va)) / len;
        double u = k.ua, v = k.va;
        for (std::int32_t i = 0; i < len; ++i, u += du, v += dv) {
            std::int32_t x = std::int32_t(double(k.xa) + i);
            if (x >= 300) x -= 300;
            if (x >= 300) break;
            if (x < 0) continue;
            one->SampleCursor = 7 * one->canvas.Stride + 4 * x;
            SampleBilinearWrapped(*one, float(u), float(v));
        }
        EXPECT_EQ(Snapshot(*g, g->canvas.ImageBuffer.get()), Snapshot(*one, one->canvas.ImageBuffer.get())) << k.xa << " " << k.xb;
        EXPECT_EQ(g->SampleCursor, one->SampleCursor) << k.xa << " " << k.xb;
    }
}

}  // namespace
}  // namespace orvane::gen::test
