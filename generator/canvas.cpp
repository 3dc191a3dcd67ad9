// AllocateCanvas: the three canvas buffers, their dimensions and RowOffsets; EnsureSpotImage: the
// light spot, built when first needed (the other shared tables are the compiler's, tables.h);
// CopyCanvasBytes: a buffer's canvas bytes into another.
// Touches only the Generator it is given.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "generator/gen_math.h"
#include "generator/generator.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

bool AllocateBuffer(PixelBuffer& buf, std::size_t bytes, const BufferSource& source) {
    if (source.allocate != nullptr && source.release != nullptr)
        buf.ptr = {source.allocate(source.context, bytes), BufferRelease{source}};
    else
        buf.ptr.reset(new (std::nothrow) std::uint8_t[bytes]);
    buf.size = buf.ptr ? bytes : 0;
    return buf.ptr != nullptr;
}

}  // namespace

void EnsureSpotImage(Generator& g) {
    if (g.SpotImageBuilt) return;
    // A pixel's value depends only on dx^2 + dy^2 (at most 2 * 128^2): each distance is worked
    // out once, at the first pixel that has it.
    std::vector<std::int16_t> byDistance(2 * 128 * 128 + 1, -1);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int dx = x - 128, dy = 128 - y;
            std::int16_t& v = byDistance[std::size_t(dx * dx + dy * dy)];
            if (v < 0) {
                const double d = 2.0 * math::Sqrt(double(dx) * dx + double(dy) * dy);
                double s = 0.075 * math::Exp(-0.002 * d * d) + 0.925 * math::Exp(-0.02 * d);
                if (s > 1.0) s = 1.0;
                v = std::int16_t(int(s * 255.0));
            }
            std::uint8_t* p = &g.SpotImage[std::size_t(y) * 1024 + std::size_t(x) * 4];
            p[0] = p[1] = p[2] = std::uint8_t(v);
            p[3] = 0;
        }
    }
    g.SpotImageBuilt = true;
}

bool AllocateCanvas(Generator& g, std::int32_t width, std::int32_t height, const BufferSource& source) {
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
    if (!AllocateBuffer(c.ImageBuffer, bytes, source) || !AllocateBuffer(c.LayerBuffer, bytes, source) ||
        !AllocateBuffer(c.StoreBuffer, bytes, source))
        return true;

    c.Height = height;
    c.Width = width;
    c.Stride = width * 4;
    c.ByteCount = width * height * 4;

    // The zeroed part covers the canvas and part of the slack; the rest of the slack is zeroed
    // too, so that nothing ever reads indeterminate bytes.
    for (PixelBuffer* b : {&c.ImageBuffer, &c.LayerBuffer, &c.StoreBuffer}) std::memset(b->get(), 0, b->size);

    // The luma, overlay and scale tables are the compiler's (tables.h); the spot image waits for
    // the first operator that needs it (EnsureSpotImage).
    for (std::int32_t r = 0; r < height; ++r) c.RowOffsets[std::size_t(r)] = r * c.Stride;
    return false;
}

void CopyCanvasBytes(const Generator& g, std::uint8_t* to, const std::uint8_t* from) {
    const Canvas& c = g.canvas;
    ForRows(g.Threads, c.Height, c.Width, [&](std::int32_t first, std::int32_t end) {
        std::memcpy(to + std::size_t(first) * std::size_t(c.Stride), from + std::size_t(first) * std::size_t(c.Stride),
                    std::size_t(end - first) * std::size_t(c.Stride));
    });
}

void FreeCanvas(Generator& g) {
    g.canvas.ImageBuffer = PixelBuffer{};
    g.canvas.LayerBuffer = PixelBuffer{};
    g.canvas.StoreBuffer = PixelBuffer{};
}

}  // namespace orvane::gen
