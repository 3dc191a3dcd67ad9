// Kaleidoscope (49) and its scan-line rasteriser of textured triangles. The image is copied into
// the LayerBuffer and rebuilt as an N x N grid of cells, each a mosaic of triangles that sample one
// small triangle of the copy. Writes colour bytes of the ImageBuffer only, and g.SampleCursor;
// rows shared over g.Threads.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"
#include "generator/ops/bilinear.h"
#include "generator/ops/warp.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Pattern tables in half-cell units (a cell is 2 x 2, the sampled region 1 x 1), twelve numbers a
// triangle: destination xP, yP, xQ, yQ, xR, yR, then texture uP, vP, uQ, vQ, uR, vR.
constexpr float kSquarePattern[8][12] = {
    {0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1},
    {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1},
    {1, 0, 2, 0, 1, 1, 0, 1, 0, 0, 1, 1},
    {2, 0, 1, 1, 2, 1, 0, 0, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 2, 0, 1, 1, 1, 0, 0},
    {1, 1, 1, 2, 0, 2, 1, 1, 0, 1, 0, 0},
    {1, 1, 2, 1, 2, 2, 1, 1, 0, 1, 0, 0},
    {1, 1, 2, 2, 1, 2, 1, 1, 0, 0, 0, 1},
};

// Thirds of the slanted grid, as single-precision values.
constexpr float kA = 0.33f, kB = 0.66f, kC = 1.33f, kD = 1.66f, kE = 2.33f;
constexpr float kTrianglePattern[12][12] = {
    {kA, 0, 0, 1, kB, 1, kA, 0, 0, 1, kB, 1},
    {kA, 0, 1, 0, kB, 1, kA, 0, 0, 1, kB, 1},
    {1, 0, kC, 1, kB, 1, 0, 1, kA, 0, kB, 1},
    {1, 0, kD, 0, kC, 1, 0, 1, kB, 1, kA, 0},
    {kD, 0, kC, 1, 2, 1, kB, 1, kA, 0, 0, 1},
    {kD, 0, kE, 0, 2, 1, kB, 1, kA, 0, 0, 1},  // reaches into the next cell
    {0, 1, kB, 1, kA, 2, 0, 1, kB, 1, kA, 0},
    {kB, 1, kA, 2, 1, 2, kB, 1, kA, 0, 0, 1},
    {kB, 1, kC, 1, 1, 2, kB, 1, kA, 0, 0, 1},
    {kC, 1, 1, 2, kD, 2, kA, 0, 0, 1, kB, 1},
    {kC, 1, 2, 1, kD, 2, kA, 0, 0, 1, kB, 1},
    {2, 1, kD, 2, kE, 2, 0, 1, kB, 1, kA, 0},  // reaches into the next cell
};

// Row positions step by 1 in single precision, which stops moving at 2^24: triangles reaching that
// far (no record makes one) or with a non-finite corner are not drawn, so every loop ends.
constexpr float kPositionLimit = 16777216.0f;

// One edge of the triangle as it walks down the rows: running values and their slopes per row.
struct Edge {
    float x, u, v;
    float dx, du, dv;

    Edge(const TexturedVertex& from, const TexturedVertex& to) : x(from.x), u(from.u), v(from.v) {
        const double dy = double(to.y) - double(from.y);
        dx = float((double(to.x) - double(from.x)) / dy);
        du = float((double(to.u) - double(from.u)) / dy);
        dv = float((double(to.v) - double(from.v)) / dy);
    }
    void Step() {
        x = x + dx;
        u = u + du;
        v = v + dv;
    }
};

// The rows one drawing may write (the kaleidoscope shares its rows out over threads) and the
// SampleCursor its last run of samples left: the drawing order of that run is the triangle's
// number in the walk and its row, so that of several bands the one drawn last can be told.
struct RowBand {
    const SampleView* view;
    std::int32_t from, to;           // rows from .. to - 1
    std::int64_t triangle = 0;       // the number of the triangle being drawn
    std::int64_t lastTriangle = -1;  // the last run's triangle (-1: no run yet) ...
    std::int32_t lastRow = 0;        // ... its row ...
    std::int32_t cursor = 0;         // ... and the cursor after it
    bool Later(const RowBand& o) const {
        return lastTriangle > o.lastTriangle || (lastTriangle == o.lastTriangle && lastRow > o.lastRow);
    }
};

void DrawSpan(RowBand& band, float xa, float xb, float ua, float ub, float va, float vb, std::int32_t row);

void DrawSpanBetween(RowBand& band, const Edge& shortEdge, const Edge& longEdge, std::int32_t row) {
    if (shortEdge.x < longEdge.x)
        DrawSpan(band, shortEdge.x, longEdge.x, shortEdge.u, longEdge.u, shortEdge.v, longEdge.v, row);
    else
        DrawSpan(band, longEdge.x, shortEdge.x, longEdge.u, shortEdge.u, longEdge.v, shortEdge.v, row);
}

void DrawSpan(RowBand& band, float xa, float xb, float ua, float ub, float va, float vb, std::int32_t row) {
    const SampleView& view = *band.view;
    // Rows below the canvas are cut by the triangle already; here too, so a direct call stays
    // inside; and rows of other bands are theirs.
    if (row < 0 || row >= view.height || row < band.from || row >= band.to) return;
    if (!(xa > -kPositionLimit && xb < kPositionLimit)) return;
    const double len = double(xb) - double(xa);
    if (len <= 0) return;
    const double du = (double(ub) - double(ua)) / len;
    const double dv = (double(vb) - double(va)) / len;
    const std::int32_t width = view.width;
    const std::int32_t rowStart = row * view.stride;
    double u = ua;
    double v = va;
    // The samples go in runs of neighbouring pixels. A pixel out of turn starts a new run: the wrap
    // to column 0, or column 0 again (a span starting between -1 and 0 truncates to it twice; the
    // later sample is the one kept, as the run before it is written first).
    constexpr std::int32_t kRun = 256;
    float us[kRun], vs[kRun];
    std::int32_t first = 0, n = 0;  // pixels first .. first + n - 1 wait for their samples
    auto flush = [&] {
        if (n > 0) {
            SampleRunWrappedOnCanvas(view, us, vs, n, rowStart + 4 * first);
            band.lastTriangle = band.triangle;
            band.lastRow = row;
            band.cursor = rowStart + 4 * (first + n);
        }
        n = 0;
    };
    for (std::int32_t i = 0; i < len; ++i, u += du, v += dv) {
        std::int32_t x = std::int32_t(double(xa) + i);
        if (x >= width) x -= width;
        // Columns left of the canvas or still beyond it after the one wrap (only a cell grid wider
        // than twice the canvas reaches them) are skipped; columns only grow along the span.
        if (x >= width) break;
        if (x < 0) continue;
        if (n > 0 && (x != first + n || n == kRun)) flush();
        if (n == 0) first = x;
        us[n] = float(u);
        vs[n] = float(v);
        ++n;
    }
    flush();
}

// The triangle's rows within the band (rows outside it still step the edges, as they would).
void DrawTriangle(RowBand& band, TexturedVertex p, TexturedVertex q, TexturedVertex r) {
    if (p.y > q.y) std::swap(p, q);
    if (q.y > r.y) std::swap(q, r);
    if (p.y > q.y) std::swap(p, q);
    if (!(p.y > -kPositionLimit && r.y < kPositionLimit)) return;
    if (r.y - p.y == 0) return;
    const float height = float(band.view->height);

    Edge longEdge(p, r);
    if (q.y - p.y != 0) {
        Edge shortEdge(p, q);
        for (float y = p.y; q.y > y; y = y + 1.0f) {
            if (y >= height) break;
            DrawSpanBetween(band, shortEdge, longEdge, std::int32_t(y));
            shortEdge.Step();
            longEdge.Step();
        }
    }
    if (r.y - q.y == 0) return;
    // The short edge restarts at Q; the long edge goes on from where the upper part left it.
    Edge shortEdge(q, r);
    for (float y = q.y; r.y > y; y = y + 1.0f) {
        if (y >= height) return;
        DrawSpanBetween(band, shortEdge, longEdge, std::int32_t(y));
        shortEdge.Step();
        longEdge.Step();
    }
}

}  // namespace

void DrawTexturedSpan(Generator& g, float xa, float xb, float ua, float ub, float va, float vb, std::int32_t row) {
    const SampleView view(g);
    if (!view.Valid()) return;
    RowBand band{&view, 0, view.height};
    DrawSpan(band, xa, xb, ua, ub, va, vb, row);
    if (band.lastTriangle >= 0) g.SampleCursor = band.cursor;
}

void DrawTexturedTriangle(Generator& g, TexturedVertex p, TexturedVertex q, TexturedVertex r) {
    const SampleView view(g);
    if (!view.Valid()) return;
    RowBand band{&view, 0, view.height};
    DrawTriangle(band, p, q, r);
    if (band.lastTriangle >= 0) g.SampleCursor = band.cursor;
}

// Kaleidoscope (49): N = cells per side (0 or less draws nothing), each cell 8 triangles of
// SquarePattern (pattern 0) or 12 of TrianglePattern. Cell (i, j) is at (cw * i, ch * j),
// cw = ceil(width / N); a corner (xK, yK, uK, vK) of the table lands at x = hx * xK + ox,
// y = hy * yK + oy with hx = ceil(width / 2N), and samples u = width * uK / 2N + sourceX,
// v = height * vK / 2N + sourceY.
void Kaleidoscope(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::Kaleidoscope>(args);
    // Source positions outside the canvas need no clamp: the wrapped sampler reduces any position.
    const std::int32_t sourceX = w.sourceX;
    const std::int32_t sourceY = w.sourceY;
    const std::int32_t cells = w.cells;
    const bool square = w.pattern == 0;
    const float (*table)[12] = square ? kSquarePattern : kTrianglePattern;
    const int triangles = square ? 8 : 12;

    Canvas& c = g.canvas;
    if (!c.ImageBuffer || !c.LayerBuffer || c.ByteCount <= 0) return;
    CopyCanvasBytes(g, c.LayerBuffer.get(), c.ImageBuffer.get());
    if (cells <= 0) return;

    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const double d = float(2.0 * cells);
    const std::int32_t cellW = (width - 1) / cells + 1;  // ceil(width / N) without overflow
    const std::int32_t cellH = (height - 1) / cells + 1;
    const double halfW = -math::Floor(-(width / d));  // ceil
    const double halfH = -math::Floor(-(height / d));
    // Corners lie 0, 1 or 2 half cells below a cell's top: cell row j draws rows oy .. oy + reach - 1.
    const std::int64_t reach = std::int64_t(2.0 * halfH);

    // The rows are shared out over the threads in bands. Each band walks the cells in order from
    // the first cell row that reaches it and draws its own rows only, so every pixel gets the
    // triangles that cover it in the walk's order. The cursor is the last run's in that order.
    const SampleView view(g);
    std::vector<RowBand> ends(std::size_t(height), RowBand{&view, 0, 0});  // each band's, at its first row
    ForRows(g.Threads, height, width, [&](std::int32_t from, std::int32_t to) {
        RowBand band{&view, from, to};
        // Any N is drawn, but only cells that can reach the band are visited: a cell row starting
        // at or below its last row draws none of its rows, and a cell column starting two widths
        // or more to the right has no column left after the one wrap. So the loops end.
        const std::int64_t firstRow = std::max<std::int64_t>(0, (from - reach) / cellH);
        for (std::int64_t j = firstRow; j < cells; ++j) {
            const std::int64_t oy = cellH * j;
            if (oy >= to) break;
            for (std::int32_t i = 0; i < cells; ++i) {
                const std::int32_t ox = cellW * i;
                if (ox >= 2 * width) break;
                for (int t = 0; t < triangles; ++t) {
                    const float* k = table[t];
                    TexturedVertex corner[3];
                    for (int n = 0; n < 3; ++n) {
                        corner[n].x = float(halfW * k[2 * n] + ox);
                        corner[n].y = float(halfH * k[2 * n + 1] + oy);
                        corner[n].u = float(width * double(k[6 + 2 * n]) / d + sourceX);
                        corner[n].v = float(height * double(k[7 + 2 * n]) / d + sourceY);
                    }
                    band.triangle = (j << 32) + std::int64_t(i) * triangles + t;
                    DrawTriangle(band, corner[0], corner[1], corner[2]);
                }
            }
        }
        ends[std::size_t(from)] = band;
    });
    const RowBand* last = nullptr;
    for (const RowBand& band : ends)
        if (band.lastTriangle >= 0 && (last == nullptr || band.Later(*last))) last = &band;
    if (last != nullptr) g.SampleCursor = last->cursor;
}

// The copy, a bilinear sample for every pixel covered (the cells reach up to twice across), and
// the set-up of every triangle of every cell that the loops visit.
Work KaleidoscopeWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::Kaleidoscope>(args);
    const std::int64_t cells = w.cells;
    if (cells <= 0) return c.PerPixel(1);
    const std::int64_t cellW = (c.width - 1) / cells + 1, cellH = (c.height - 1) / cells + 1;
    const Work columns = Work(std::min(cells, (2 * std::int64_t(c.width) + cellW - 1) / cellW));
    const Work rows = Work(std::min(cells, (std::int64_t(c.height) + cellH - 1) / cellH));
    const Work triangles = w.pattern == 0 ? 8 : 12;
    return c.PerPixel(50) + columns * rows * triangles * 60;
}

}  // namespace orvane::gen
