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

namespace {

// One channel of the per-channel modes BlendAdd..BlendOverlay; s is already ramped.
template <std::uint32_t Mode>
inline int BlendChannel(const Generator& g, int s, int d) {
    if constexpr (Mode == BlendAdd) return std::min(d + s, 255);
    if constexpr (Mode == BlendAverage) return (d + s) >> 1;
    if constexpr (Mode == BlendScreen) return 255 - (((255 - d) * (255 - s)) >> 8);
    if constexpr (Mode == BlendSoftLight) {
        const int m = (d * s) >> 8;
        const int screen = 255 - (((255 - d) * (255 - s)) >> 8);
        return (m * (255 - d) + screen * d) >> 8;
    }
    if constexpr (Mode == BlendSubtract) return std::max(d - s, 0);
    if constexpr (Mode == BlendDifference) return std::abs(s - d);
    if constexpr (Mode == BlendMultiply) return (d * s) >> 8;
    if constexpr (Mode == BlendLighten) return std::max(d, s);
    if constexpr (Mode == BlendDarken) return std::min(d, s);
    if constexpr (Mode == BlendOverlay) return g.OverlayTable[std::size_t(s) * 256 + std::size_t(d)];
    return d;
}

// Blends `count` pixels of one row. BlendValue and BlendColour go through the HSV registers.
template <std::uint32_t Mode>
void BlendSpan(Generator& g, std::uint8_t* dp, const std::uint8_t* sp, std::int32_t count) {
    const auto& ramp = g.BlendRamp;
    if constexpr (Mode <= BlendDarken) {
        // At full strength the ramp is the identity: a plain byte loop that the compiler
        // vectorises, alpha bytes passed through.
        if (g.BlendAmount >= 255) {
            const std::int32_t bytes = 4 * count;
            for (std::int32_t i = 0; i < bytes; ++i) {
                const int d = dp[i];
                const int v = BlendChannel<Mode>(g, sp[i], d);
                dp[i] = std::uint8_t((i & 3) == 3 ? d : v);
            }
            return;
        }
    }
    for (std::int32_t i = 0; i < count; ++i, dp += 4, sp += 4) {
        const int s[3] = {ramp[sp[0]], ramp[sp[1]], ramp[sp[2]]};
        if constexpr (Mode == BlendValue || Mode == BlendColour) {
            BlendHsv(g, dp, s, Mode == BlendValue);
        } else {
            dp[0] = std::uint8_t(BlendChannel<Mode>(g, s[0], dp[0]));
            dp[1] = std::uint8_t(BlendChannel<Mode>(g, s[1], dp[1]));
            dp[2] = std::uint8_t(BlendChannel<Mode>(g, s[2], dp[2]));
        }
    }
}

template <std::uint32_t Mode>
void BlendRows(Generator& g, const std::uint8_t* src, std::uint8_t* dst, std::int32_t offsetX, std::int32_t offsetY) {
    const Canvas& c = g.canvas;
    const bool wrap = c.WrapEdges == 1;
    // The columns whose source lies at x + offsetX without correction, and the wrapped rest.
    const std::int32_t firstDirect = std::max(0, -offsetX);
    const std::int32_t endDirect = std::min(c.Width, c.Width - offsetX);
    for (std::int32_t y = 0; y < c.Height; ++y) {
        const std::int32_t sy = SourceIndex(y + offsetY, c.Height, wrap);
        if (sy < 0) continue;
        const std::uint8_t* srow = src + c.RowOffsets[std::size_t(sy)];
        std::uint8_t* drow = dst + c.RowOffsets[std::size_t(y)];
        // Rows run from the left: wrapped columns left of the direct span come first.
        if (wrap && firstDirect > 0)
            BlendSpan<Mode>(g, drow, srow + 4 * (offsetX + c.Width), firstDirect);
        BlendSpan<Mode>(g, drow + 4 * firstDirect, srow + 4 * (firstDirect + offsetX), endDirect - firstDirect);
        if (wrap && endDirect < c.Width)
            BlendSpan<Mode>(g, drow + 4 * endDirect, srow + 4 * (endDirect + offsetX - c.Width), c.Width - endDirect);
    }
}

}  // namespace

void SetComposite(Generator& g, std::int32_t amount, std::int32_t offsetX, std::int32_t offsetY, std::int32_t mode) {
    g.BlendAmount = amount;
    g.OffsetX = offsetX;
    g.OffsetY = offsetY;
    g.BlendMode = std::uint32_t(mode);
}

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
    if (src == nullptr || dst == nullptr || c.Width <= 0 || c.Height <= 0) return;

    // A coordinate is corrected only once. With wrapping edges, offsets beyond one canvas size
    // are reduced to it (a reduction that leaves offsets of up to one size as they act). Without
    // wrapping they act as given: a source outside the canvas leaves its pixel unchanged however
    // far outside, so an offset of a whole canvas size or more changes nothing.
    std::int32_t ox = g.OffsetX, oy = g.OffsetY;
    if (c.WrapEdges == 1) {
        ox %= c.Width;
        oy %= c.Height;
    } else if (ox >= c.Width || ox <= -c.Width || oy >= c.Height || oy <= -c.Height) {
        return;
    }
    switch (g.BlendMode) {
        case BlendAdd: BlendRows<BlendAdd>(g, src, dst, ox, oy); break;
        case BlendAverage: BlendRows<BlendAverage>(g, src, dst, ox, oy); break;
        case BlendScreen: BlendRows<BlendScreen>(g, src, dst, ox, oy); break;
        case BlendSoftLight: BlendRows<BlendSoftLight>(g, src, dst, ox, oy); break;
        case BlendSubtract: BlendRows<BlendSubtract>(g, src, dst, ox, oy); break;
        case BlendDifference: BlendRows<BlendDifference>(g, src, dst, ox, oy); break;
        case BlendMultiply: BlendRows<BlendMultiply>(g, src, dst, ox, oy); break;
        case BlendLighten: BlendRows<BlendLighten>(g, src, dst, ox, oy); break;
        case BlendDarken: BlendRows<BlendDarken>(g, src, dst, ox, oy); break;
        case BlendOverlay: BlendRows<BlendOverlay>(g, src, dst, ox, oy); break;
        case BlendValue: BlendRows<BlendValue>(g, src, dst, ox, oy); break;
        case BlendColour: BlendRows<BlendColour>(g, src, dst, ox, oy); break;
        default: break;  // any other mode leaves the destination unchanged
    }
}

}  // namespace orvane::gen
