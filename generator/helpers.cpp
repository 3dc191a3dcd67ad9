// Shared generator routines: the random generator, HSV conversion through the HSV registers,
// clearing the layer, and the round soft brush (profile, mask, coloured brush).
#include <algorithm>
#include <cstring>

#include "generator/gen_math.h"
#include "generator/generator.h"
#include "generator/hsv.h"

namespace orvane::gen {

void GenSeed(Generator& g, std::int32_t seed) {
    g.RandomState = std::uint32_t(std::int32_t(std::int16_t(std::uint16_t(seed))));
}

std::int16_t GenRandom(Generator& g, std::int32_t range) {
    g.RandomState = GenRandomStep(g.RandomState);
    const auto r = std::int16_t(std::uint16_t(range));
    const std::uint32_t high = g.RandomState >> 16;
    if (r > 0) return std::int16_t(high % std::uint32_t(r));
    // A negative range divides by at least 2^32 - 32768: the high half comes back unchanged.
    // A range of 0 would divide by zero; it gives 0 (the state still advances).
    if (r < 0) return std::int16_t(std::uint16_t(high));
    return 0;
}

void RgbToHsv(Generator& g) {
    const HsvColour h = RgbToHsvOf(g.HsvChannel0, g.HsvChannel1, g.HsvChannel2);
    g.HsvHue = h.hue;
    g.HsvSaturation = h.saturation;
    g.HsvValue = h.value;
}

void HsvToRgb(Generator& g) {
    HsvColour h{g.HsvHue, g.HsvSaturation, g.HsvValue};
    std::int32_t c[3] = {g.HsvChannel0, g.HsvChannel1, g.HsvChannel2};
    HsvToRgbOf(h, c);
    StoreHsvRegisters(g, h, c);
}

void StoreHsvRegisters(Generator& g, const HsvColour& h, const std::int32_t c[3]) {
    g.HsvHue = h.hue;
    g.HsvSaturation = h.saturation;
    g.HsvValue = h.value;
    g.HsvChannel0 = c[0];
    g.HsvChannel1 = c[1];
    g.HsvChannel2 = c[2];
}

void ClearLayer(Generator& g) {
    if (g.canvas.LayerBuffer) std::memset(g.canvas.LayerBuffer.get(), 0, std::size_t(g.canvas.ByteCount));
}

namespace {

double BrushFalloff(double x) { return x < 0.5 ? 1.0 - 2.0 * x * x : 2.0 * (1.0 - x) * (1.0 - x); }

// Brush radius as the tables can hold it: BrushSize outside 0..128 is clamped.
std::int32_t BrushRadius(const Generator& g) { return std::clamp(g.BrushSize, 0, 128); }

}  // namespace

void BrushMask(Generator& g) {
    const std::int32_t n = BrushRadius(g);
    // Hardness outside 0..1 (or NaN) is clamped: above 1 the falloff would never reach zero.
    const float hardness = g.BrushHardness >= 0.0f ? std::min(g.BrushHardness, 1.0f) : 0.0f;
    const float radius = float(n);
    const float e = float(1.0 / (1.0 - double(hardness)));
    auto weight = [&](float d) -> float {
        if (radius == 0.0f || d > radius) return 0.0f;
        return float(BrushFalloff(math::Pow(double(d) / double(radius), double(e))));
    };

    float w[5];
    double total = 0.0;
    for (int k = 0; k < 5; ++k) {
        w[k] = weight(float(math::Fabs((k + 0.5) * 0.2 - 0.5)));
        total += w[k];
    }
    float sum = float(total);
    float d = 0.4f;
    g.BrushProfile.fill(0);
    for (std::size_t i = 0; i < g.BrushProfile.size() && (d < radius || sum > 0.00001f); ++i) {
        const std::size_t j = i % 5;
        sum = float(double(sum) - w[j]);
        w[j] = weight(d);
        sum = float(double(sum) + w[j]);
        const double level = double(sum) * 51.0 + 0.5;
        g.BrushProfile[i] = std::uint8_t(level >= 255.0 ? 255 : level <= 0.0 ? 0 : int(level));
        d = float(double(d) + 0.2);
    }

    const std::int32_t side = 2 * n;
    for (std::int32_t r = 0; r < side; ++r) {
        for (std::int32_t q = 0; q < side; ++q) {
            const float dist = float(math::Sqrt(double((q - n) * (q - n) + (r - n) * (r - n))));
            std::uint8_t m = 0;
            if (dist < radius) m = g.BrushProfile[std::size_t(double(dist) * 5.0 + 0.5)];
            g.BrushMask[std::size_t(r * side + q)] = m;
        }
    }
}

void ColouredBrush(Generator& g, std::int32_t c0, std::int32_t c1, std::int32_t c2) {
    // Colour words beyond a byte are clamped so that every product stays a byte.
    c0 = std::clamp(c0, 0, 255);
    c1 = std::clamp(c1, 0, 255);
    c2 = std::clamp(c2, 0, 255);
    g.BrushColour = {std::uint8_t(c0), std::uint8_t(c1), std::uint8_t(c2)};
    const std::int32_t side = 2 * BrushRadius(g);
    const std::size_t entries = std::size_t(side) * std::size_t(side);
    for (std::size_t k = 0; k < entries; ++k) {
        const std::int32_t m = g.BrushMask[k];
        std::uint8_t* out = &g.ColouredBrush[k * 4];
        out[0] = std::uint8_t((m * c0) >> 8);
        out[1] = std::uint8_t((m * c1) >> 8);
        out[2] = std::uint8_t((m * c2) >> 8);
    }
}

}  // namespace orvane::gen
