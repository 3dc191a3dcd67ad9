// Colour adjustments of the ImageBuffer in place, each pixel by itself: LumaTint, InvertImage,
// LumaBand (then softened), Contrast and HsvScale. None reads or writes the LayerBuffer. Rows are
// shared over g.Threads.
#include <algorithm>
#include <cstring>

#include "generator/hsv.h"
#include "generator/ops/filter.h"
#include "generator/ops/ops.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Luma of a pixel through the luma tables the Generator refers to, named directly (through the
// references, every byte stored would make their addresses be loaded again): 0..254.
inline std::int32_t LumaOf(const std::uint8_t* p) {
    return tables::kLumaBlue[p[0]] + tables::kLumaGreen[p[1]] + tables::kLumaRed[p[2]];
}

// min(255, (luma * factor) / 256) truncated toward zero; a negative result keeps its low 8 bits.
inline std::uint8_t TintChannel(std::int64_t luma, std::int64_t factor) {
    return std::uint8_t(std::min<std::int64_t>(255, luma * factor / 256));
}

// body(p, bytes, last) over runs of neighbouring image bytes (whole rows) that together cover the
// canvas once, shared out over g.Threads: these operators change each pixel by itself alone.
// `last`: the run that ends the canvas.
template <typename Body>
void ForImageRows(Generator& g, Body&& body) {
    const Canvas& c = g.canvas;
    if (!c.ImageBuffer) return;
    ForRows(g.Threads, c.Height, c.Width, [&](std::int32_t first, std::int32_t end) {
        body(c.ImageBuffer.get() + std::size_t(first) * std::size_t(c.Stride), (end - first) * c.Stride, end == c.Height);
    });
}

}  // namespace

// LumaTint (28): each channel becomes the pixel's luma times its factor in 1/256 (256: the luma
// itself).
void LumaTint(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::LumaTint>(args);
    // Products are formed in 64 bits: any factor saturates at 255 instead of overflowing.
    const std::int64_t red = w.redFactor;
    const std::int64_t green = w.greenFactor;
    const std::int64_t blue = w.blueFactor;
    ForImageRows(g, [&](std::uint8_t* p, std::int32_t bytes, bool) {
        for (std::int32_t i = 0; i < bytes; i += 4, p += 4) {
            const std::int64_t luma = LumaOf(p);
            p[0] = TintChannel(luma, blue);
            p[1] = TintChannel(luma, green);
            p[2] = TintChannel(luma, red);
        }
    });
}

// InvertImage (29): every byte, alpha included, becomes 255 - itself.
void InvertImage(Generator& g, const OpArgs&) {
    ForImageRows(g, [](std::uint8_t* p, std::int32_t bytes, bool) {
        for (std::int32_t i = 0; i < bytes; ++i) p[i] = std::uint8_t(~p[i]);
    });
}

// LumaBand (30): pixels whose mean channel value lies in low..high become white, the others
// black; then `passes` softening passes.
void LumaBand(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::LumaBand>(args);
    // The bounds are tripled in 64 bits, so any word compares without overflow.
    const std::int64_t low = 3 * std::int64_t(w.low);
    const std::int64_t high = 3 * std::int64_t(w.high);
    // A negative pass count is skipped (no softening), as for 0.
    const std::int32_t passes = std::max(w.passes, 0);
    ForImageRows(g, [&](std::uint8_t* p, std::int32_t bytes, bool) {
        for (std::int32_t i = 0; i < bytes; i += 4, p += 4) {
            const std::int64_t s = p[0] + p[1] + p[2];
            const std::uint8_t v = low <= s && s <= high ? 255 : 0;
            p[0] = p[1] = p[2] = v;
        }
    });
    SoftenBuffer(g, g.canvas.ImageBuffer.get(), passes);
}

// Contrast (31): every byte, alpha included, goes through a ramp around 128 built in the blue
// ToneTables entry; contrast in percent: 100 unchanged, 0 flat grey, above 100 steeper, negative
// mirrors.
void Contrast(Generator& g, const OpArgs& args) {
    // The slope and the ramp are 64-bit: any percentage saturates instead of overflowing.
    const auto k = std::int64_t(double(Words<Op::Contrast>(args).contrast) * 2.56);
    std::array<std::uint8_t, 256>& table = g.ToneTables[0];
    for (std::int64_t i = 0; i < 256; ++i) {
        const std::int64_t t = (i - 128) * k;
        const std::int64_t floorDiv = t >= 0 ? t / 256 : -((-t + 255) / 256);
        table[std::size_t(i)] = std::uint8_t(std::clamp<std::int64_t>(floorDiv + 128, 0, 255));
    }
    ForImageRows(g, [&table](std::uint8_t* p, std::int32_t bytes, bool) {
        for (std::int32_t i = 0; i < bytes; ++i) p[i] = table[p[i]];
    });
}

// HsvScale (32): scales each pixel's hue in 1/180 (180 unchanged), its saturation and value in
// percent (100 unchanged). The arithmetic of RgbToHsv and HsvToRgb on locals, once per pixel (a
// run of one colour is converted once); the HSV registers end as the last pixel leaves them. A
// scaled hue of 360 or more falls outside HsvToRgb's six sectors and leaves the pixel as it was.
void HsvScale(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::HsvScale>(args);
    // Negative factors are outside the domain: channels that come out below 0 are stored as 0.
    const double hueFactor = w.hue;
    const double saturationFactor = w.saturation;
    const double valueFactor = w.value;
    const double toFraction180 = double(0.0055555557f);
    const double toFraction100 = double(0.0099999998f);
    if (!g.canvas.ImageBuffer || g.canvas.ByteCount <= 0) return;
    // A pixel's conversion depends on its colour alone, so the registers as the last pixel of the
    // canvas leaves them are those of the band that ends the canvas.
    HsvState last;
    ForImageRows(g, [&](std::uint8_t* p, std::int32_t bytes, bool ends) {
        std::int32_t i = 0;
#if defined(__SSE2__)
        // Eight pixels at a time; the last pixel is left to the scalar loop, which sets the registers.
        const __m128d scaleHue = _mm_set1_pd(hueFactor), scaleSaturation = _mm_set1_pd(saturationFactor);
        const __m128d scaleValue = _mm_set1_pd(valueFactor);
        for (; i + 32 < bytes; i += 32, p += 32) {
            const __m128i px[2] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))};
            const Channels4 ch[2] = {Channels4(px[0]), Channels4(px[1])};
            HsvCandidates2 k[4];
            for (int quad = 0; quad < 2; ++quad) {
                const Hsv4 h = RgbToHsv4(ch[quad]);
                for (int half = 0; half < 2; ++half) {
                    const __m128d hue = RoundToFloat(_mm_mul_pd(_mm_mul_pd(scaleHue, h.hue[half]), _mm_set1_pd(toFraction180)));
                    const __m128d saturation = RoundToFloat(
                        _mm_mul_pd(_mm_mul_pd(scaleSaturation, h.saturation[half]), _mm_set1_pd(toFraction100)));
                    const __m128d value =
                        RoundToFloat(_mm_mul_pd(_mm_mul_pd(scaleValue, h.value[half]), _mm_set1_pd(toFraction100)));
                    k[2 * quad + half] = HsvCandidates(hue, saturation, value);
                }
            }
            const __m128i keep[3] = {Narrow(ch[0].c[0], ch[1].c[0]), Narrow(ch[0].c[1], ch[1].c[1]),
                                     Narrow(ch[0].c[2], ch[1].c[2])};
            __m128i out[3];
            HsvToRgb8(k, keep, out);
            StorePixels8(p, out, px);  // channels below 0 (negative factors) are stored as 0
        }
#endif
        std::uint32_t lastKey = 0xFFFFFFFFu;
        HsvColour h{};
        std::int32_t c[3] = {0, 0, 0};
        std::uint8_t out[3] = {0, 0, 0};
        for (; i < bytes; i += 4, p += 4) {
            const std::uint32_t key = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
            if (key != lastKey) {
                lastKey = key;
                h = RgbToHsvOf(p[0], p[1], p[2]);
                h.hue = float(hueFactor * double(h.hue) * toFraction180);
                h.saturation = float(saturationFactor * double(h.saturation) * toFraction100);
                h.value = float(valueFactor * double(h.value) * toFraction100);
                c[0] = p[0];
                c[1] = p[1];
                c[2] = p[2];
                HsvToRgbOf(h, c);
                for (int k = 0; k < 3; ++k) out[k] = std::uint8_t(std::max(c[k], 0));
            }
            p[0] = out[0];
            p[1] = out[1];
            p[2] = out[2];
        }
        if (ends) {
            last.h = h;
            std::copy(c, c + 3, last.c);
        }
    });
    StoreHsvRegisters(g, last.h, last.c);
}

// Pixel-wise adjustments: one pass over the canvas (HsvScale converts each pixel to HSV and
// back; LumaBand softens afterwards).
Work LumaTintWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(8); }
Work InvertImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }
Work LumaBandWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkMul(WorkAdd(Times(Words<Op::LumaBand>(args).passes), 1), c.PerPixel(SoftenPassWork));
}
Work ContrastWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }
Work HsvScaleWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(60); }

}  // namespace orvane::gen
