// TwirlTiles, BulgeTiles and SampleBilinearAt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/twirl.h"
#include "test_util.h"

namespace orvane::gen::test {
namespace {


// Image whose blue byte is x and green byte y: a bilinear sample then reads back floor(sx) and
// floor(sy), i.e. where each rewritten pixel took its colour from. Red and alpha carry a pattern.
void FillCoordinates(Generator& g) {
    for (int y = 0; y < g.canvas.Height; ++y)
        for (int x = 0; x < g.canvas.Width; ++x) SetPx(ImagePx(g, x, y), x, y, (x * 7 + y * 13) & 255, 99);
}

std::vector<std::uint8_t> ImageCopy(Generator& g) {
    const std::uint8_t* p = g.canvas.ImageBuffer.get();
    return std::vector<std::uint8_t>(p, p + g.canvas.ByteCount);
}

std::uint32_t StateAfterDraws(std::int32_t seed, int draws) {
    auto g = std::make_unique<Generator>();
    GenSeed(*g, seed);
    for (int i = 0; i < draws; ++i) GenRandom(*g, 90 + 30 * (i & 1));
    return g->RandomState;
}

TEST(SampleBilinearAt, InterpolatesWrapsAndClampsNeighbours) {
    auto g = MakeGenerator(16, 16);
    SetPx(LayerPx(*g, 3, 5), 0, 100, 10);
    SetPx(LayerPx(*g, 4, 5), 100, 100, 20);
    SetPx(LayerPx(*g, 3, 6), 0, 200, 30);
    SetPx(LayerPx(*g, 4, 6), 100, 200, 41);
    SetPx(ImagePx(*g, 0, 0), 1, 2, 3, 77);
    SampleBilinearAt(*g, 3.25f, 5.5f, 0, 0);
    EXPECT_EQ(25, ImagePx(*g, 0, 0)[0]);
    EXPECT_EQ(150, ImagePx(*g, 0, 0)[1]);
    EXPECT_EQ(22, ImagePx(*g, 0, 0)[2]);  // a = 20, b = 30.5, 20 + .25 * 10.5 truncated
    EXPECT_EQ(77, ImagePx(*g, 0, 0)[3]);  // alpha untouched

    // The last column's right neighbour is itself; coordinates past the size wrap once or more.
    SetPx(LayerPx(*g, 15, 2), 10, 0, 0);
    SetPx(LayerPx(*g, 0, 2), 250, 0, 0);
    SampleBilinearAt(*g, 15.9f, 2.0f, 1, 1);
    EXPECT_EQ(10, ImagePx(*g, 1, 1)[0]);
    SampleBilinearAt(*g, 31.0f, 18.0f, 1, 1);
    EXPECT_EQ(10, ImagePx(*g, 1, 1)[0]);
    SampleBilinearAt(*g, 48.0f, 2.0f, 1, 1);
    EXPECT_EQ(250, ImagePx(*g, 1, 1)[0]);
    // Out of the callers' domain: negative, not-a-number and huge coordinates stay in the buffer.
    for (float v : {-5.0f, NAN, -INFINITY, INFINITY, 3.0e38f}) SampleBilinearAt(*g, v, v, 2, 2);
}

// The embedded program's record on 256 x 256: only the disc of radius 124 around (127.5, 127.5)
// inside the 4-pixel margin changes, and no random number is drawn.
TEST(TwirlTiles, EmbeddedRecordWorksInsideTheDisc) {
    auto g = MakeGenerator(256, 256);
    FillPattern(*g, g->canvas.ImageBuffer.get(), 5);
    const auto before = ImageCopy(*g);
    g->RandomState = 12345;
    RunOp(*g, Op::TwirlTiles, {174, 1, 1, 50, 1});
    EXPECT_EQ(StateAfterDraws(50, 0), g->RandomState);
    EXPECT_EQ(0, std::memcmp(before.data(), g->canvas.LayerBuffer.get(), before.size()));
    const auto after = ImageCopy(*g);
    int changedInside = 0, inside = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::size_t i = std::size_t(y * 256 + x) * 4;
            const double dx = x - 127.5, dy = y - 127.5;
            const bool in = x >= 4 && y >= 4 && x <= 251 && y <= 251 && dx * dx + dy * dy < 124.0 * 124.0;
            ASSERT_EQ(before[i + 3], after[i + 3]) << x << "," << y;
            if (!in) {
                ASSERT_EQ(0, std::memcmp(&before[i], &after[i], 3)) << x << "," << y;
            } else {
                ++inside;
                changedInside += std::memcmp(&before[i], &after[i], 3) != 0;
            }
        }
    EXPECT_GT(changedInside, inside * 9 / 10);
}

// Where pixels take their colour from: for S = 30 (fixed: angle -pi/4 at the centre) pixel
// (137, 127) samples (134.64, 121.21), worked out by hand from the rotation.
TEST(TwirlTiles, SamplesTheRotatedPoint) {
    auto g = MakeGenerator(256, 256);
    FillCoordinates(*g);
    RunOp(*g, Op::TwirlTiles, {30, 1, 1, 0, 1});
    EXPECT_EQ(134, ImagePx(*g, 137, 127)[0]);
    EXPECT_EQ(121, ImagePx(*g, 137, 127)[1]);
}

// A working rectangle 40 wide and 20 high (48 x 28 canvas, one tile): ey = 2, R = 20. Only
// pixels inside the ellipse change, and each samples a point at the same scaled distance.
TEST(TwirlTiles, NonSquareTileTwirlsItsEllipse) {
    auto g = MakeGenerator(48, 28);
    FillCoordinates(*g);
    const auto before = ImageCopy(*g);
    RunOp(*g, Op::TwirlTiles, {-100, 1, 1, 0, 1});
    int moved = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 48; ++x) {
            const double dx = x - 23.5, dy = (y - 13.5) * 2.0;
            const std::uint8_t* p = ImagePx(*g, x, y);
            if (!(x >= 4 && x < 44 && y >= 4 && y < 24 && dx * dx + dy * dy < 400.0)) {
                ASSERT_EQ(0, std::memcmp(p, &before[std::size_t(y * 48 + x) * 4], 4)) << x << "," << y;
                continue;
            }
            moved += p[0] != x || p[1] != y;
            // floor() of the sample point: within one pixel in x, two scaled units in y.
            const double sdx = p[0] + 0.5 - 23.5, sdy = (p[1] + 0.5 - 13.5) * 2.0;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::sqrt(sdx * sdx + sdy * sdy), 1.6) << x << "," << y;
        }
    EXPECT_GT(moved, 300);
}

TEST(TwirlAndBulge, ZeroStrengthOnSquareTilesLeavesTheImage) {
    for (int size : {16, 256}) {
        for (Op op : {Op::TwirlTiles, Op::BulgeTiles}) {
            auto g = MakeGenerator(size, size);
            FillPattern(*g, g->canvas.ImageBuffer.get(), 8);
            const auto before = ImageCopy(*g);
            RunOp(*g, op, {0, 1, 1, 3, 1});
            EXPECT_EQ(before, ImageCopy(*g)) << "op " << op << " size " << size;
        }
    }
}

// Three columns on a width of 256: tw = 85, and a fourth column at x0 = 259 still draws its two
// numbers. Three rows on a height of 20 add a fourth row the same way: 16 tiles, 32 draws.
TEST(TwirlAndBulge, EveryTileDrawsItsStrength) {
    for (Op op : {Op::TwirlTiles, Op::BulgeTiles}) {
        auto g = MakeGenerator(256, 20);
        FillPattern(*g, g->canvas.ImageBuffer.get());
        RunOp(*g, op, {40, 3, 3, 0x1234, 0});
        EXPECT_EQ(StateAfterDraws(0x1234, 32), g->RandomState) << "op " << op;
        RunOp(*g, op, {40, 3, 3, 0x71234, 1});  // fixed: no draws, only the low 16 bits seed
        EXPECT_EQ(StateAfterDraws(0x1234, 0), g->RandomState) << "op " << op;
    }
}

// A random tile's strength: r = GenRandom(90) picks the sign (first form for r <= 45), s =
// GenRandom(120) the spread. The result must equal the fixed record of the same angle or
// exponent: twirl's fixed angle is -S, bulge's fixed exponent keeps the sign of S.
TEST(TwirlAndBulge, RandomStrengthMatchesFixedEquivalent) {
    const int S = 200;
    bool sawFirstForm = false, sawSecondForm = false;
    for (std::int32_t seed = 1; seed < 40 && !(sawFirstForm && sawSecondForm); ++seed) {
        auto probe = std::make_unique<Generator>();
        GenSeed(*probe, seed);
        const int r = GenRandom(*probe, 90);
        const int s = GenRandom(*probe, 120);
        const bool first = r <= 45;
        (first ? sawFirstForm : sawSecondForm) = true;
        const int twirlAngle = first ? s + S - 60 : 60 - S - s;
        const int bulgeSteps = first ? s + S - 60 : -(s + S - 60);
        for (auto [op, fixedS] : {std::pair{Op::TwirlTiles, -twirlAngle}, std::pair{Op::BulgeTiles, bulgeSteps}}) {
            auto a = MakeGenerator(64, 48);
            auto b = MakeGenerator(64, 48);
            FillPattern(*a, a->canvas.ImageBuffer.get(), 4);
            FillPattern(*b, b->canvas.ImageBuffer.get(), 4);
            RunOp(*a, op, {S, 1, 1, seed, 0});
            RunOp(*b, op, {fixedS, 1, 1, seed, 1});
            EXPECT_EQ(ImageCopy(*a), ImageCopy(*b)) << "op " << op << " seed " << seed;
        }
    }
    EXPECT_TRUE(sawFirstForm && sawSecondForm);
}

// A positive exponent pulls samples towards the tile's centre, a negative one pushes them out;
// the centre pixel of an odd-sized tile samples itself for either sign.
TEST(BulgeTiles, ExponentSignSetsTheDirection) {
    for (int S : {300, -300}) {
        auto g = MakeGenerator(41, 41);  // working rectangle 4..36: centre pixel (20, 20), R = 16.5
        FillCoordinates(*g);
        RunOp(*g, Op::BulgeTiles, {S, 1, 1, 0, 1});
        EXPECT_EQ(20, ImagePx(*g, 20, 20)[0]);
        EXPECT_EQ(20, ImagePx(*g, 20, 20)[1]);
        // Along the row through the centre the sample moves inwards (S > 0) or outwards.
        const int x = 28, sampled = ImagePx(*g, x, 20)[0];
        if (S > 0)
            EXPECT_LT(sampled, x - 1);
        else
            EXPECT_GT(sampled, x);
    }
}

// The plain walk, pixel by pixel in row order, with the angle or exponent per tile given: the
// operators' symmetric walk must give the very same bytes.
void ReferenceWalk(Generator& g, Op op, int columns, int rows, const std::vector<float>& strengths) {
    Canvas& c = g.canvas;
    std::memcpy(c.LayerBuffer.get(), c.ImageBuffer.get(), std::size_t(c.ByteCount));
    const int tw = c.Width / columns, th = c.Height / rows;
    std::size_t tile = 0;
    for (int j = 0; j * th < c.Height; ++j)
        for (int i = 0; i * tw < c.Width; ++i) {
            const int x0 = 4 + i * tw, x1 = std::min((i + 1) * tw, c.Width - 4);
            const int y0 = 4 + j * th, y1 = std::min((j + 1) * th, c.Height - 4);
            const float strength = strengths.at(tile++);
            if (x0 >= x1 || y0 >= y1) continue;
            const float cx = float((x0 + x1 - 1) * 0.5), cy = float((y0 + y1 - 1) * 0.5);
            const float hw = float((x1 - x0) * 0.5), hh = float((y1 - y0) * 0.5);
            const float ex = hw < hh ? float(double(hh) / hw) : 1.0f, ey = hw > hh ? float(double(hw) / hh) : 1.0f;
            const float r = std::max(hw, hh);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const double dx = (x - double(cx)) * ex, dy = (y - double(cy)) * ey, d2 = dx * dx + dy * dy;
                    if (!(d2 < double(r) * r)) continue;
                    float sx, sy;
                    if (op == Op::TwirlTiles) {
                        const double k = 1.0 - math::Sqrt(d2) / r, theta = k * k * strength;
                        const double cs = math::Cos(theta), sn = math::Sin(theta);
                        sx = float(cx + (dx * cs - dy * sn) / ex);
                        sy = float(cy + (dy * cs + dx * sn) / ey);
                    } else if (d2 == 0.0) {
                        sx = cx, sy = cy;
                    } else {
                        const double f = math::Pow(math::Sin(1.57 * math::Sqrt(d2) / r), strength);
                        sx = float(cx + f * dx / ex);
                        sy = float(cy + f * dy / ey);
                    }
                    SampleBilinearAt(g, sx, sy, x, y);
                }
        }
}

// Tile strengths as the operators draw them (two numbers per tile unless fixed).
std::vector<float> Strengths(Op op, int S, int tiles, int seed, bool fixed) {
    auto g = std::make_unique<Generator>();
    GenSeed(*g, seed);
    std::vector<float> out;
    for (int t = 0; t < tiles; ++t) {
        long long a = op == Op::TwirlTiles ? -S : S;  // fixed: twirl negates S, bulge keeps it
        if (!fixed) {
            const int r = GenRandom(*g, 90), s = GenRandom(*g, 120);
            a = r <= 45 ? s + S - 60 : -(s + S - 60);
        }
        out.push_back(op == Op::TwirlTiles ? float(double(a) * math::kPi / 120.0)
                                   : float(double(a) * double(1.0f / 360.0f)));
    }
    return out;
}

TEST(TwirlAndBulge, SymmetricWalkGivesThePlainWalksBytes) {
    struct Case { Op op; int w, h, S, columns, rows, fixed; };
    const Case cases[] = {
        {Op::TwirlTiles, 256, 256, 174, 1, 1, 1}, {Op::TwirlTiles, 256, 256, 40, 4, 4, 0}, {Op::TwirlTiles, 300, 117, -77, 3, 5, 0},
        {Op::TwirlTiles, 37, 20, 1000, 2, 1, 1},  {Op::BulgeTiles, 256, 256, 300, 3, 2, 1}, {Op::BulgeTiles, 256, 256, -300, 1, 1, 1},
        {Op::BulgeTiles, 300, 117, 150, 5, 5, 0}, {Op::BulgeTiles, 41, 41, -200, 1, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "op " << k.op << " " << k.w << "x" << k.h << " S " << k.S << " grid "
                                        << k.columns << "x" << k.rows);
        auto a = MakeGenerator(k.w, k.h);
        auto b = MakeGenerator(k.w, k.h);
        FillPattern(*a, a->canvas.ImageBuffer.get(), 12);
        FillPattern(*b, b->canvas.ImageBuffer.get(), 12);
        RunOp(*a, k.op, {k.S, k.columns, k.rows, 33, k.fixed});
        const int tiles = ((k.w + k.w / k.columns - 1) / (k.w / k.columns)) * ((k.h + k.h / k.rows - 1) / (k.h / k.rows));
        ReferenceWalk(*b, k.op, k.columns, k.rows, Strengths(k.op, k.S, tiles, 33, k.fixed));
        EXPECT_EQ(ImageCopy(*b), ImageCopy(*a));
    }
}

}  // namespace
}  // namespace orvane::gen::test
