// AllocateCanvas: the three canvas buffers, their dimensions, RowOffsets and the shared lookup
// tables (luma, overlay, scale, light spot). Touches only the Generator it is given.
#include <cstdint>
#include <cstring>
#include <new>

#include "generator/gen_math.h"
#include "generator/generator.h"

namespace orvane::gen {
namespace {

bool AllocateBuffer(PixelBuffer& buf, std::size_t bytes) {
    buf.ptr.reset(new (std::nothrow) std::uint8_t[bytes]);
    buf.size = buf.ptr ? bytes : 0;
    return buf.ptr != nullptr;
}

void BuildSpotImage(Generator& g) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const double dx = x - 128;
            const double dy = 128 - y;
            const double d = 2.0 * math::Sqrt(dx * dx + dy * dy);
            double s = 0.075 * math::Exp(-0.002 * d * d) + 0.925 * math::Exp(-0.02 * d);
            if (s > 1.0) s = 1.0;
            const auto v = std::uint8_t(int(s * 255.0));
            std::uint8_t* p = &g.SpotImage[std::size_t(y) * 1024 + std::size_t(x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 0;
        }
    }
}

void BuildOverlayTable(Generator& g) {
    const double k = double(1.0f / 127.0f);  // the single-precision factor makes a*255 fall short
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            double v;
            if (a <= 128)
                v = a * (1.0 / 128.0) * b;
            else
                v = a + ((255 - a) * k) * (b - 128);
            g.OverlayTable[std::size_t(a) * 256 + b] = std::uint8_t(int(v));
        }
    }
}

}  // namespace

bool AllocateCanvas(Generator& g, std::int32_t width, std::int32_t height) {
    Canvas& c = g.canvas;
    c.ImageBuffer = PixelBuffer{};
    c.LayerBuffer = PixelBuffer{};
    c.StoreBuffer = PixelBuffer{};
    // RowOffsets holds 32768 rows and ByteCount is a 32-bit count: sizes beyond either (or
    // non-positive ones) cannot be a canvas.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 - 4 ||
        std::int64_t(width + 4) * (height + 4) * 4 > INT32_MAX)
        return true;
    const std::size_t bytes = std::size_t(width + 4) * std::size_t(height + 4) * 4;
    if (!AllocateBuffer(c.ImageBuffer, bytes) || !AllocateBuffer(c.LayerBuffer, bytes) ||
        !AllocateBuffer(c.StoreBuffer, bytes))
        return true;

    c.Height = height;
    c.Width = width;
    c.Stride = width * 4;
    c.ByteCount = width * height * 4;


    // The zeroed part covers the canvas and part of the slack; the rest of the slack is zeroed
    // too, so that nothing ever reads indeterminate bytes.
    for (PixelBuffer* b : {&c.ImageBuffer, &c.LayerBuffer, &c.StoreBuffer}) std::memset(b->get(), 0, b->size);

    // The tables come out identical every time: build them once per generator (the spot image
    // alone costs more than the whole embedded program).
    if (!g.TablesBuilt) {
        for (int i = 0; i < 256; ++i) {
            g.LumaBlue[i] = std::uint8_t(int(i * 0.122));
            g.LumaGreen[i] = std::uint8_t(int(i * 0.632));
            g.LumaRed[i] = std::uint8_t(int(i * 0.246));
        }
        BuildSpotImage(g);
        BuildOverlayTable(g);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                g.ScaleTable[std::size_t(a) * 256 + b] = std::uint8_t(b * (255 - a) / 255);
        g.TablesBuilt = true;
    }
    for (std::int32_t r = 0; r < height; ++r) c.RowOffsets[std::size_t(r)] = r * c.Stride;
    return false;
}

void FreeCanvas(Generator& g) {
    g.canvas.ImageBuffer = PixelBuffer{};
    g.canvas.LayerBuffer = PixelBuffer{};
    g.canvas.StoreBuffer = PixelBuffer{};
}

}  // namespace orvane::gen
