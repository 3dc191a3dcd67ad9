// Operator Plasma: a grey fractal cloud by midpoint displacement in the LayerBuffer, an optional
// random smooth palette, channel scales, then the composite onto the ImageBuffer.
// Touches: LayerBuffer, ImageBuffer (composite), RandomState, PlasmaRoughness, PlasmaPalette.
#include <algorithm>
#include <cstdint>

#include "generator/gen_math.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// Access to the grey value (byte 0, copied to bytes 0..2) of the layer during the subdivision.
// The wrapped forms fold coordinates at or beyond the canvas size back into it (they are never
// negative here); the clamped forms pin them to the edge.
struct PlasmaLayer {
    std::uint8_t* layer;
    const std::int32_t* rows;
    std::int32_t width, height;

    std::uint8_t* WrappedPx(std::int32_t x, std::int32_t y) const {
        while (x >= width) x -= width;
        while (y >= height) y -= height;
        // Only a canvas under two pixels high or wide gives a negative coordinate (height - 2).
        while (x < 0) x += width;
        while (y < 0) y += height;
        return layer + rows[y] + 4 * x;
    }
    std::uint8_t* ClampedPx(std::int32_t x, std::int32_t y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return layer + rows[y] + 4 * x;
    }
};

void SetGrey(std::uint8_t* p, std::int32_t v) { p[0] = p[1] = p[2] = std::uint8_t(v); }

// The subdivision, in a wrapped and a clamped form chosen by the Wrapped flag.
template <bool Wrapped>
struct PlasmaSubdivision {
    Generator& g;
    PlasmaLayer L;

    std::uint8_t* Px(std::int32_t x, std::int32_t y) const { return Wrapped ? L.WrappedPx(x, y) : L.ClampedPx(x, y); }
    std::int32_t Get(std::int32_t x, std::int32_t y) const { return *Px(x, y); }

    // Sets the midpoint m of the edge a-b once: the mean of the end points displaced by a random
    // amount proportional to the edge length and the roughness.
    void Midpoint(std::int32_t ax, std::int32_t ay, std::int32_t mx, std::int32_t my, std::int32_t bx, std::int32_t by) {
        std::uint8_t* m = Px(mx, my);
        if (*m != 0) return;
        const std::int64_t length = std::int64_t(ax > bx ? ax - bx : bx - ax) + (ay > by ? ay - by : by - ay);
        // 64-bit so that any roughness word saturates at the clamp below instead of overflowing.
        const std::int64_t sum = std::int64_t(Get(ax, ay) + Get(bx, by)) * 128 +
                                 std::int64_t(GenRandom(g, 8) - 4) * length * g.PlasmaRoughness;
        SetGrey(m, std::int32_t(std::clamp<std::int64_t>(sum / 256, 1, 255)));
    }

    void Subdivide(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        while (x1 - x0 >= 2 || y1 - y0 >= 2) {
            const std::int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
            Midpoint(x0, y0, mx, y0, x1, y0);  // top
            Midpoint(x1, y0, x1, my, x1, y1);  // right
            Midpoint(x0, y1, mx, y1, x1, y1);  // bottom
            Midpoint(x0, y0, x0, my, x0, y1);  // left
            std::uint8_t* c = Px(mx, my);
            if (*c == 0) SetGrey(c, (Get(x0, y0) + Get(x1, y0) + Get(x0, y1) + Get(x1, y1)) / 4);
            Subdivide(x0, y0, mx, my);
            Subdivide(mx, y0, x1, my);
            Subdivide(x0, my, mx, y1);
            x0 = mx;
            y0 = my;
        }
    }
};

// Sixteen random keys 48 entries apart across the three curves, joined by cosine easing; the
// entry one past the palette counts as 0.
void BuildPlasmaPalette(Generator& g) {
    auto& p = g.PlasmaPalette;
    for (std::size_t q = 0; q < 768; q += 48) p[q] = std::uint8_t(GenRandom(g, 255));
    for (std::size_t q = 0; q < 768; q += 48) {
        const double a = p[q];
        const double b = q + 48 < 768 ? p[q + 48] : 0.0;
        for (std::size_t u = 0; u < 48; ++u) {
            const double t = (1.0 - math::Cos(double(u) * math::kPi / 48.0)) * 0.5;
            p[q + u] = std::uint8_t((1.0 - t) * a + t * b);
        }
    }
}

}  // namespace

// Plasma (opcode 5): a cloud by subdivision with PlasmaRoughness, through a random palette unless
// the grey flag keeps its grey levels, each channel then scaled in 1/256.
void Plasma(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::Plasma>(args);
    // Negative scales are raised to 0; at 65536 every non-zero byte already saturates, so larger
    // ones are lowered to it and the products stay in 32 bits.
    const std::int32_t scaleRed = std::clamp(w.redScale, 0, 65536);
    const std::int32_t scaleGreen = std::clamp(w.greenScale, 0, 65536);
    const std::int32_t scaleBlue = std::clamp(w.blueScale, 0, 65536);

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    ClearLayer(g);
    GenSeed(g, w.seed);
    g.PlasmaRoughness = w.roughness;

    const std::int32_t width = c.Width, height = c.Height;
    const PlasmaLayer L{c.LayerBuffer.get(), c.RowOffsets.data(), width, height};
    const std::int32_t seeds[6][2] = {{0, 0},
                                      {width - 1, height - 1},
                                      {width - 1, 0},
                                      {0, height - 1},
                                      {width / 2, height / 2},
                                      {width / 4 + width / 2, height / 4 + height / 2}};
    for (const auto& s : seeds) SetGrey(L.WrappedPx(s[0], s[1]), GenRandom(g, 255));

    if (c.WrapEdges == 1)
        PlasmaSubdivision<true>{g, L}.Subdivide(0, 0, width, height);
    else
        PlasmaSubdivision<false>{g, L}.Subdivide(0, 0, width, height);

    // The far corners take their upper neighbours' values.
    SetGrey(L.WrappedPx(width - 1, height - 1), *L.WrappedPx(width - 1, height - 2));
    SetGrey(L.WrappedPx(width - 1, 0), *L.WrappedPx(width - 1, 1));
    SetGrey(L.WrappedPx(0, height - 1), *L.WrappedPx(0, height - 2));

    std::uint8_t* layer = c.LayerBuffer.get();
    const std::size_t bytes = std::size_t(c.ByteCount);
    if (w.grey == 0) {
        BuildPlasmaPalette(g);
        const std::uint8_t* blue = &g.PlasmaPalette[0];
        const std::uint8_t* green = &g.PlasmaPalette[256];
        const std::uint8_t* red = &g.PlasmaPalette[512];
        for (std::size_t i = 0; i < bytes; i += 4) {
            const std::uint8_t b = blue[layer[i]];
            layer[i] = b;
            layer[i + 1] = green[b];
            layer[i + 2] = red[b];
        }
    }
    if (scaleBlue != 256 || scaleGreen != 256 || scaleRed != 256) {
        for (std::size_t i = 0; i < bytes; i += 4) {
            layer[i] = std::uint8_t(std::min(255, (layer[i] * scaleBlue) >> 8));
            layer[i + 1] = std::uint8_t(std::min(255, (layer[i + 1] * scaleGreen) >> 8));
            layer[i + 2] = std::uint8_t(std::min(255, (layer[i + 2] * scaleRed) >> 8));
        }
    }

    SetComposite(g, CompositeOf(w));
    CompositeLayer(g, CompositeSource::Layer);
}

// The subdivision visits every pixel about once with a draw, then palette and scales.
Work PlasmaWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkAdd(c.PerPixel(20), CompositeWork(c, Words<Op::Plasma>(args).blendMode));
}

}  // namespace orvane::gen
