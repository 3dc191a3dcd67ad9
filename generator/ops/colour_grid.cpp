// Operator ColourGrid: random colour nodes on a grid, each cell of the LayerBuffer filled with
// the colours interpolated between its four corner nodes, then the composite onto the ImageBuffer.
// Touches: LayerBuffer, ImageBuffer (composite), RandomState, GridColours.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

constexpr std::int32_t kGridNodes = 66;  // nodes per direction: at most 65 cells

std::uint8_t* Node(Generator& g, std::int32_t i, std::int32_t j) {
    return &g.GridColours[std::size_t((j * kGridNodes + i) * 3)];
}

// Interpolation weight of step k of n: linear, or along a cosine ease.
double Weight(std::int32_t k, std::int32_t n, bool ease) {
    return ease ? (1.0 - math::Cos(double(k) * math::kPi / double(n))) * 0.5 : double(k) / double(n);
}

// The smallest cell size that gives at most 65 whole cells across `size` pixels.
std::int32_t MinCellSize(std::int32_t size) { return std::max(1, (size + kGridNodes - 2) / (kGridNodes - 1)); }

}  // namespace

// ColourGrid (opcode 11): cells of cellWidth x cellHeight whose colours are interpolated between
// random nodes at their corners.
void ColourGrid(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ColourGrid>(args);
    Canvas& c = g.canvas;
    const std::int32_t width = c.Width, height = c.Height;
    // Cell sizes below 1 or below size / 65 (more cells than nodes) are raised to the smallest
    // size that gives at most 65 cells.
    const std::int32_t cw = std::max(w.cellWidth, MinCellSize(width));
    const std::int32_t ch = std::max(w.cellHeight, MinCellSize(height));
    // Colour words are clamped to 0..255 so that every node channel is a byte.
    const RgbWords colour = ClampedColour(RgbOf(w));
    const bool shade = w.shade != 0;
    const bool ease = w.ease != 0;

    if (!c.LayerBuffer) return;
    ClearLayer(g);
    GenSeed(g, w.seed);
    const std::int32_t nx = width / cw, ny = height / ch;
    const bool wrap = c.WrapEdges == 1;

    // Every node is drawn, whatever nx and ny; with wrapping node column nx and row ny repeat
    // column and row 0 so that the layer tiles.
    for (std::int32_t j = 0; j < kGridNodes; ++j) {
        for (std::int32_t i = 0; i < kGridNodes; ++i) {
            std::int32_t b, gr, r;
            if (!shade) {
                b = std::max(0, GenRandom(g, 255) + colour.blue - 255);
                gr = std::max(0, GenRandom(g, 255) + colour.green - 255);
                r = std::max(0, GenRandom(g, 255) + colour.red - 255);
            } else {
                const std::int32_t d = GenRandom(g, 255);
                b = std::max(0, colour.blue - d);
                gr = std::max(0, colour.green - d);
                r = std::max(0, colour.red - d);
            }
            std::uint8_t* n = Node(g, i, j);
            if (wrap && i == nx) {
                std::copy_n(Node(g, 0, j), 3, n);
            } else {
                n[0] = std::uint8_t(b);
                n[1] = std::uint8_t(gr);
                n[2] = std::uint8_t(r);
            }
        }
        if (wrap && j == ny)
            for (std::int32_t i = 0; i <= nx; ++i) std::copy_n(Node(g, i, 0), 3, Node(g, i, ny));
    }

    // Horizontal weights of one cell (the last cell column may be up to twice as wide).
    std::vector<float> rightWeight(static_cast<std::size_t>(width)), leftWeight(static_cast<std::size_t>(width));
    const bool raggedX = double(width) / double(cw) != double(nx);
    const bool raggedY = double(height) / double(ch) != double(ny);
    std::uint8_t* layer = c.LayerBuffer.get();

    for (std::int32_t j = 0; j < ny; ++j) {
        // The last cell row reaches the bottom edge when the height is not a multiple of ch.
        const std::int32_t cellH = raggedY && (j + 2) * ch >= height ? height - j * ch : ch;
        for (std::int32_t i = 0; i < nx; ++i) {
            const std::uint8_t* c00 = Node(g, i, j);
            const std::uint8_t* c10 = Node(g, i + 1, j);
            const std::uint8_t* c01 = Node(g, i, j + 1);
            const std::uint8_t* c11 = Node(g, i + 1, j + 1);
            const std::int32_t cellW = raggedX && (i + 2) * cw >= width ? width - i * cw : cw;
            for (std::int32_t u = 0; u < cellW; ++u) {
                const double t = Weight(u, cellW, ease);
                rightWeight[std::size_t(u)] = float(t);
                leftWeight[std::size_t(u)] = float(1.0 - t);
            }
            for (std::int32_t v = 0; v < cellH; ++v) {
                const double s = Weight(v, cellH, ease);
                double left[3], right[3];
                for (int k = 0; k < 3; ++k) {
                    left[k] = (1.0 - s) * c00[k] + s * c01[k];
                    right[k] = (1.0 - s) * c10[k] + s * c11[k];
                }
                std::uint8_t* p = layer + c.RowOffsets[std::size_t(j * ch + v)] + 4 * (i * cw);
                for (std::int32_t u = 0; u < cellW; ++u, p += 4) {
                    const double tr = rightWeight[std::size_t(u)], tl = leftWeight[std::size_t(u)];
                    p[0] = std::uint8_t(right[0] * tr + left[0] * tl);
                    p[1] = std::uint8_t(right[1] * tr + left[1] * tl);
                    p[2] = std::uint8_t(right[2] * tr + left[2] * tl);
                }
            }
        }
    }

    SetComposite(g, CompositeOf(w));
    CompositeLayer(g, CompositeSource::Layer);
}

// Every node drawn, a weight per column and row of each cell (at most 65 cells a side), the
// interpolation per pixel, the composite.
Work ColourGridWork(const OpArgs& args, const WorkCanvas& c) {
    const Work nodes = Work(kGridNodes) * kGridNodes;
    const Work weights = 65 * 20 * (Work(c.width) + Work(c.height));
    return WorkAdd(nodes * 60 + weights + c.PerPixel(6), CompositeWork(c, Words<Op::ColourGrid>(args).blendMode));
}

}  // namespace orvane::gen
