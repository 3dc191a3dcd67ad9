// Reference CompositeLayer (pixel by pixel, each coordinate corrected on its own, the HSV modes
// through the HSV registers) and the store operators built on it.
#include <algorithm>
#include <cstdlib>

#include "tests/reference/reference.h"

namespace orvane::gen::ref {
namespace {

// One channel of modes 0..9; s is ramped.
int BlendChannel(const Generator& g, std::uint32_t mode, int s, int d) {
    switch (mode) {
        case 0: return std::min(d + s, 255);
        case 1: return (d + s) / 2;
        case 2: return 255 - (255 - d) * (255 - s) / 256;
        case 3: {
            const int m = d * s / 256;
            const int screen = 255 - (255 - d) * (255 - s) / 256;
            return (m * (255 - d) + screen * d) / 256;
        }
        case 4: return std::max(d - s, 0);
        case 5: return std::abs(s - d);
        case 6: return d * s / 256;
        case 7: return std::max(d, s);
        case 8: return std::min(d, s);
        default: return g.OverlayTable[std::size_t(s * 256 + d)];
    }
}

// Modes 10 and 11: the hue and saturation of one pixel (converted first) with the value of the
// other (converted second), through the HSV registers. Mode 10 keeps the destination's colour.
void BlendHsv(Generator& g, bool keepDestinationColour, const int s[3], std::uint8_t* d) {
    const int dest[3] = {d[0], d[1], d[2]};
    const int* colour = keepDestinationColour ? dest : s;
    const int* value = keepDestinationColour ? s : dest;
    g.HsvChannel0 = colour[0];
    g.HsvChannel1 = colour[1];
    g.HsvChannel2 = colour[2];
    RgbToHsv(g);
    const float hue = g.HsvHue, saturation = g.HsvSaturation;
    g.HsvChannel0 = value[0];
    g.HsvChannel1 = value[1];
    g.HsvChannel2 = value[2];
    RgbToHsv(g);
    g.HsvHue = hue;
    g.HsvSaturation = saturation;
    HsvToRgb(g);
    d[0] = std::uint8_t(g.HsvChannel0);
    d[1] = std::uint8_t(g.HsvChannel1);
    d[2] = std::uint8_t(g.HsvChannel2);
}

}  // namespace

void CompositeLayer(Generator& g, CompositeSource source) {
    const int amount = std::clamp(g.BlendAmount, 0, 255);
    for (int i = 0; i < 256; ++i) g.BlendRamp[std::size_t(i)] = i * amount / 255;
    Canvas& c = g.canvas;
    const std::uint8_t* src = source == CompositeSource::Layer   ? c.LayerBuffer.get()
                              : source == CompositeSource::Store ? c.StoreBuffer.get()
                                                                 : c.ImageBuffer.get();
    std::uint8_t* dst = source == CompositeSource::ImageToStore ? c.StoreBuffer.get() : c.ImageBuffer.get();
    const bool wrap = c.WrapEdges == 1;
    // Wrapping, offsets beyond one canvas size (outside the domain) are first reduced by whole
    // sizes, as the library does; without wrapping such an offset reaches no pixel.
    const int offsetX = wrap ? g.OffsetX % c.Width : g.OffsetX;
    const int offsetY = wrap ? g.OffsetY % c.Height : g.OffsetY;
    for (int y = 0; y < c.Height; ++y) {
        int sy = y + offsetY;
        if (sy >= c.Height || sy < 0) {
            if (!wrap) continue;
            sy += sy < 0 ? c.Height : -c.Height;
        }
        for (int x = 0; x < c.Width; ++x) {
            int sx = x + offsetX;
            if (sx >= c.Width || sx < 0) {
                if (!wrap) continue;
                sx += sx < 0 ? c.Width : -c.Width;
            }
            const std::uint8_t* sp = src + c.RowOffsets[std::size_t(sy)] + 4 * sx;
            std::uint8_t* dp = dst + c.RowOffsets[std::size_t(y)] + 4 * x;
            const int s[3] = {g.BlendRamp[sp[0]], g.BlendRamp[sp[1]], g.BlendRamp[sp[2]]};
            if (g.BlendMode > 11) continue;
            if (g.BlendMode >= 10) {
                BlendHsv(g, g.BlendMode == 10, s, dp);
                continue;
            }
            for (int ch = 0; ch < 3; ++ch) dp[ch] = std::uint8_t(BlendChannel(g, g.BlendMode, s[ch], dp[ch]));
        }
    }
}

void StoreImage(Generator& g, const OpArgs&) {
    for (std::int32_t i = 0; i < g.canvas.ByteCount; ++i) g.canvas.StoreBuffer.get()[i] = g.canvas.ImageBuffer.get()[i];
}

void BlendStore(Generator& g, const OpArgs& args) {
    SetComposite(g, args.Word(2), args.Word(3), args.Word(4), args.Word(5));
    ref::CompositeLayer(g, CompositeSource::Store);
}

void BlendIntoStore(Generator& g, const OpArgs& args) {
    SetComposite(g, args.Word(2), args.Word(3), args.Word(4), args.Word(5));
    ref::CompositeLayer(g, CompositeSource::ImageToStore);
}

}  // namespace orvane::gen::ref
