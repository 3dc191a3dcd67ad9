// CompositeLayer: blends a source buffer onto a destination buffer with one of twelve modes, a
// strength (BlendAmount) and an offset, wrapping or clipping at the edges. Only colour bytes change.
#include <algorithm>
#include <cstdlib>

#include "generator/generator.h"

namespace orvane::gen {
namespace {

// Source coordinate of a destination coordinate, corrected once by the canvas size when the
// edges wrap; -1 when it falls outside without wrapping.
std::int32_t SourceIndex(std::int32_t v, std::int32_t size, bool wrap) {
    if (v >= size) {
        if (!wrap) return -1;
        v -= size;
    } else if (v < 0) {
        if (!wrap) return -1;
        v += size;
    }
    return v;
}

void BlendHsv(Generator& g, std::uint8_t* d, const int s[3], bool keepDestinationColour) {
    auto load = [&](int c0, int c1, int c2) {
        g.HsvChannel0 = c0;
        g.HsvChannel1 = c1;
        g.HsvChannel2 = c2;
        RgbToHsv(g);
    };
    if (keepDestinationColour) {
        load(d[0], d[1], d[2]);
        const float hue = g.HsvHue, sat = g.HsvSaturation;
        load(s[0], s[1], s[2]);
        g.HsvHue = hue;
        g.HsvSaturation = sat;
    } else {
        load(s[0], s[1], s[2]);
        const float hue = g.HsvHue, sat = g.HsvSaturation;
        load(d[0], d[1], d[2]);
        g.HsvHue = hue;
        g.HsvSaturation = sat;
    }
    HsvToRgb(g);
    d[0] = std::uint8_t(g.HsvChannel0);
    d[1] = std::uint8_t(g.HsvChannel1);
    d[2] = std::uint8_t(g.HsvChannel2);
}

}  // namespace

void CompositeLayer(Generator& g, CompositeSource source) {
    // BlendAmount outside 0..255 is clamped so that ramped channels stay bytes (the overlay
    // table is indexed with them).
    const std::int32_t amount = std::clamp(g.BlendAmount, 0, 255);
    for (std::int32_t i = 0; i < 256; ++i) g.BlendRamp[std::size_t(i)] = i * amount / 255;

    Canvas& c = g.canvas;
    const std::uint8_t* src = source == CompositeSource::Layer   ? c.LayerBuffer.get()
                              : source == CompositeSource::Store ? c.StoreBuffer.get()
                                                                 : c.ImageBuffer.get();
    std::uint8_t* dst = source == CompositeSource::ImageToStore ? c.StoreBuffer.get() : c.ImageBuffer.get();
    if (src == nullptr || dst == nullptr || g.BlendMode > 11) return;

    const bool wrap = c.WrapEdges == 1;
    // Offsets beyond one canvas size are reduced to it, since a coordinate is corrected only once.
    const std::int32_t offsetX = g.OffsetX % c.Width;
    const std::int32_t offsetY = g.OffsetY % c.Height;
    const auto& ramp = g.BlendRamp;

    for (std::int32_t y = 0; y < c.Height; ++y) {
        const std::int32_t sy = SourceIndex(y + offsetY, c.Height, wrap);
        if (sy < 0) continue;
        for (std::int32_t x = 0; x < c.Width; ++x) {
            const std::int32_t sx = SourceIndex(x + offsetX, c.Width, wrap);
            if (sx < 0) continue;
            const std::uint8_t* sp = src + c.RowOffsets[std::size_t(sy)] + 4 * sx;
            std::uint8_t* dp = dst + c.RowOffsets[std::size_t(y)] + 4 * x;
            const int s[3] = {ramp[sp[0]], ramp[sp[1]], ramp[sp[2]]};
            switch (g.BlendMode) {
                case 10: BlendHsv(g, dp, s, true); continue;
                case 11: BlendHsv(g, dp, s, false); continue;
                default: break;
            }
            for (int k = 0; k < 3; ++k) {
                const int sv = s[k];
                const int dv = dp[k];
                int out;
                switch (g.BlendMode) {
                    case 0: out = std::min(dv + sv, 255); break;
                    case 1: out = (dv + sv) >> 1; break;
                    case 2: out = 255 - (((255 - dv) * (255 - sv)) >> 8); break;
                    case 3: {
                        const int m = (dv * sv) >> 8;
                        const int scr = 255 - (((255 - dv) * (255 - sv)) >> 8);
                        out = (m * (255 - dv) + scr * dv) >> 8;
                        break;
                    }
                    case 4: out = std::max(dv - sv, 0); break;
                    case 5: out = std::abs(sv - dv); break;
                    case 6: out = (dv * sv) >> 8; break;
                    case 7: out = std::max(dv, sv); break;
                    case 8: out = std::min(dv, sv); break;
                    default: out = g.OverlayTable[std::size_t(sv) * 256 + std::size_t(dv)]; break;  // 9
                }
                dp[k] = std::uint8_t(out);
            }
        }
    }
}

}  // namespace orvane::gen
