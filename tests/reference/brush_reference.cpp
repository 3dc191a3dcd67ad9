// Reference brush stamp, line walk and BrushRectangles: every mask entry blended in order through
// the ScaleTable, every point of the walk counted.
#include <cstdlib>

#include "generator/ops/brush.h"
#include "tests/reference/reference.h"

namespace orvane::gen::ref {

void Stamp(Generator& g, std::int64_t x, std::int64_t y, bool wrap) {
    const Canvas& c = g.canvas;
    // The double modulo maps any coordinate into 0..size-1, including negative ones: for v = -3
    // and size 10, -3 % 10 is -3, plus 10 is 7, and 7 % 10 is 7.
    auto bring = [](std::int64_t v, std::int64_t size) { return ((v % size) + size) % size; };
    auto at = [&](std::int64_t tx, std::int64_t ty) -> std::uint8_t* {
        if (wrap) {
            tx = bring(tx, c.Width);
            ty = bring(ty, c.Height);
        } else if (tx < 0 || ty < 0 || tx >= c.Width || ty >= c.Height) {
            return nullptr;
        }
        // Pixels take four bytes each and rows start at RowOffsets. Only the first three bytes of
        // a pixel are written, so the fourth is left as it was.
        return c.LayerBuffer.get() + c.RowOffsets[std::size_t(ty)] + 4 * tx;
    };
    // A brush of size 1 or less ignores the mask and overwrites the three colour bytes of the
    // single target pixel.
    if (g.BrushSize <= 1) {
        if (std::uint8_t* p = at(x, y))
            for (int ch = 0; ch < 3; ++ch) p[ch] = g.BrushColour[std::size_t(ch)];
        return;
    }
    // The square covers offsets -n..n-1 around the point. For n = 3 and x = 10, that is columns
    // 7..12.
    const int n = g.BrushSize, side = 2 * n;
    for (int r = 0; r < side; ++r)
        for (int q = 0; q < side; ++q) {
            std::uint8_t* p = at(x - n + q, y - n + r);
            if (p == nullptr) continue;
            // The mask weight selects a 256-entry row of ScaleTable, and the existing byte selects
            // the entry. The pre-coloured brush byte for the same mask cell is then added.
            const int w = g.BrushMask[std::size_t(r * side + q)];
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = std::uint8_t(g.ScaleTable[std::size_t(w * 256 + p[ch])] +
                                     g.ColouredBrush[std::size_t((r * side + q) * 4 + ch)]);
        }
}

void Line(Generator& g, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool wrap) {
    // The deltas are doubled so that the half-step error term stays an integer.
    const std::int64_t ax = 2 * std::abs(x1 - x0), ay = 2 * std::abs(y1 - y0);
    const std::int64_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const std::int64_t spacing = g.BrushSpacing;
    // k starts one below the spacing, so the first count() stamps the start point. With spacing 3,
    // points 0, 3, 6 and so on are stamped.
    std::int64_t k = spacing - 1, x = x0, y = y0;
    auto count = [&] {
        if (++k == spacing) {
            Stamp(g, x, y, wrap);
            k = 0;
        }
    };
    // Ties in extent go to the y-major walk.
    if (ax > ay) {
        for (std::int64_t err = ay - ax / 2;;) {
            count();
            if (x == x1) break;
            if (err >= 0) y += sy, err -= ax;
            x += sx, err += ay;
        }
    } else {
        for (std::int64_t err = ax - ay / 2;;) {
            count();
            if (y == y1) break;
            if (err >= 0) x += sx, err -= ay;
            y += sy, err += ax;
        }
    }
    // The end point is always stamped. If the spacing count already landed on it, it is stamped
    // twice.
    Stamp(g, x, y, wrap);
    // Line itself always restarts k at spacing - 1 and does not read this value back.
    g.SpacingCounter = std::int32_t(k);
}

// Words: 2 seed, 3 count, 4 w, 5 h, 6 BrushSize, 7..9 R G B, 10..13 composite registers,
// 14 fixed-colour flag, 15 fill mode, 16 hardness percent, 17 BrushSpacing.
void BrushRectangles(Generator& g, const OpArgs& args) {
    SetComposite(g, args.Word(10), args.Word(11), args.Word(12), args.Word(13));
    ClearLayer(g);
    GenSeed(g, args.Word(2));
    g.BrushSize = args.Word(6);
    // The percent word becomes a fraction, so 75 gives 0.75. Size, hardness and spacing must all
    // be set before BrushMask builds the mask.
    g.BrushHardness = float(double(args.UWord(16)) * 0.01);
    g.BrushSpacing = args.Word(17);
    BrushMask(g);
    const int w = args.Word(4), h = args.Word(5);
    const bool wrap = g.canvas.WrapEdges == 1;
    for (int i = 0; i < args.Word(3); ++i) {
        // The colour is chosen before the position. Any random draws StrokeColour makes therefore
        // come before the x and y draws.
        const StrokeRgb colour = StrokeColour(g, args.Word(7), args.Word(8), args.Word(9), args.Word(14));
        int x, y;
        if (wrap) {
            x = GenRandom(g, g.canvas.Width);
            y = GenRandom(g, g.canvas.Height);
        } else {
            // Without wrapping, the origin is shifted by -w and -h, so a rectangle can start
            // beyond the left or top edge and still overlap the canvas.
            x = GenRandom(g, w + g.canvas.Width) - w;
            y = GenRandom(g, h + g.canvas.Height) - h;
        }
        // ColouredBrush takes its channels in blue, green, red order.
        ColouredBrush(g, colour.blue, colour.green, colour.red);
        // Fill mode 1 draws h horizontal lines, one per row y..y+h-1. Any other mode draws the
        // four edges, and the corners are stamped by more than one line.
        if (args.Word(15) == 1) {
            for (int j = 0; j < h; ++j) Line(g, x, y + j, x + w, y + j, wrap);
        } else {
            Line(g, x, y, x, y + h, wrap);
            Line(g, x, y, x + w, y, wrap);
            Line(g, x + w, y, x + w, y + h, wrap);
            Line(g, x, y + h, x + w, y + h, wrap);
        }
    }
    // The whole layer is blended into the image using the composite registers set at the start.
    ref::CompositeLayer(g, CompositeSource::Layer);
}

}  // namespace orvane::gen::ref
