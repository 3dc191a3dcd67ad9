// Flips and shifts: FlipImage, ShiftImage, ShiftChannels. Each copies the ImageBuffer into the
// LayerBuffer and rebuilds the image from that copy by an index mapping; only these two buffers
// are written. Rows are shared over g.Threads.
#include <algorithm>
#include <cstring>

#include "generator/ops/ops.h"
#include "generator/sse2.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// A run of destination coordinates [dst, dst + count) reading source [src, src + count).
struct Span {
    std::int32_t dst, src, count;
};

// The source coordinate rule along one axis of size n, as at most two runs. Wrapping, a
// destination d reads d + offset corrected once by n; the offset is first reduced modulo n,
// which changes nothing within -n..n and keeps larger offsets inside the canvas. Clipping, a
// destination whose source falls outside has no run, so any offset is safe.
int AxisSpans(std::int32_t offset, std::int32_t n, bool wrap, Span out[2]) {
    if (wrap) {
        std::int32_t o = offset % n;
        if (o < 0) o += n;
        out[0] = {0, o, n - o};  // d + o < n
        out[1] = {n - o, 0, o};  // d + o >= n, reads d + o - n
        return o == 0 ? 1 : 2;
    }
    if (offset <= -n || offset >= n) return 0;
    out[0] = offset >= 0 ? Span{0, offset, n - offset} : Span{-offset, 0, n + offset};
    return 1;
}

// Copies bytes kFirst .. kFirst + kCount - 1 of every pixel that has a source under the offsets
// from `src` (the copy) into `dst`; other bytes and pixels without a source are left alone.
template <int kFirst, int kCount>
void ShiftBytes(const Canvas& c, ThreadPool* pool, const std::uint8_t* src, std::uint8_t* dst, std::int32_t dx,
                std::int32_t dy, bool wrap) {
    Span xs[2], ys[2];
    const int nx = AxisSpans(dx, c.Width, wrap, xs);
    const int ny = AxisSpans(dy, c.Height, wrap, ys);
    // Each destination row is written from one source row of the copy: rows shared over the threads.
    for (int j = 0; j < ny; ++j)
        ForRows(pool, ys[j].count, c.Width, [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t r = first; r < end; ++r) {
                const std::uint8_t* srow = src + c.RowOffsets[std::size_t(ys[j].src + r)];
                std::uint8_t* drow = dst + c.RowOffsets[std::size_t(ys[j].dst + r)];
                for (int i = 0; i < nx; ++i) {
                    const std::uint8_t* s = srow + 4 * xs[i].src;
                    std::uint8_t* d = drow + 4 * xs[i].dst;
                    for (std::int32_t k = 0; k < xs[i].count; ++k, s += 4, d += 4)
                        for (int b = kFirst; b < kFirst + kCount; ++b) d[b] = s[b];
                }
            }
        });
}

bool HaveBuffers(const Canvas& c) { return c.ImageBuffer && c.LayerBuffer && c.Width > 0 && c.Height > 0; }

// Row by row: the colour bytes of dst pixel x from src pixel width - 1 - x, its alpha from src
// pixel x (src and dst distinct).
void MirrorRows(const Canvas& c, ThreadPool* pool, const std::uint8_t* src, std::uint8_t* dst) {
    const std::int32_t w = c.Width;
    ForRows(pool, c.Height, w, [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t y = first; y < end; ++y) {
            const std::uint8_t* s = src + c.RowOffsets[std::size_t(y)];
            std::uint8_t* d = dst + c.RowOffsets[std::size_t(y)];
            std::int32_t x = 0;
#if defined(__SSE2__)
            const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
            for (; x + 4 <= w; x += 4) {
                const __m128i far = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * (w - 4 - x)));
                const __m128i near = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
                const __m128i turned = _mm_shuffle_epi32(far, _MM_SHUFFLE(0, 1, 2, 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x),
                                 _mm_or_si128(_mm_and_si128(turned, colour), _mm_andnot_si128(colour, near)));
            }
#endif
            for (; x < w; ++x) {
                const std::uint8_t* from = s + 4 * (w - 1 - x);
                d[4 * x] = from[0];
                d[4 * x + 1] = from[1];
                d[4 * x + 2] = from[2];
                d[4 * x + 3] = s[4 * x + 3];
            }
        }
    });
}

// Row y of dst from row height - 1 - y of src, whole rows.
void FlipRows(const Canvas& c, ThreadPool* pool, const std::uint8_t* src, std::uint8_t* dst) {
    ForRows(pool, c.Height, c.Width, [&](std::int32_t first, std::int32_t end) {
        for (std::int32_t y = first; y < end; ++y)
            std::memcpy(dst + c.RowOffsets[std::size_t(y)], src + c.RowOffsets[std::size_t(c.Height - 1 - y)],
                        std::size_t(c.Stride));
    });
}

}  // namespace

// FlipImage (41): mirrors left-right (colour bytes only: alpha stays in place), then flips
// top-bottom (whole rows, alpha included), each when its word is exactly 1.
void FlipImage(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::FlipImage>(args);
    const bool mirror = w.mirror == 1;
    const bool flip = w.flip == 1;
    Canvas& c = g.canvas;
    if (!HaveBuffers(c)) return;
    std::uint8_t* img = c.ImageBuffer.get();
    std::uint8_t* layer = c.LayerBuffer.get();
    if (mirror && flip) {
        // The mirrored image goes straight into the LayerBuffer, where the flip would copy it,
        // and the flip takes it back from there.
        MirrorRows(c, g.Threads, img, layer);
        FlipRows(c, g.Threads, layer, img);
        return;
    }
    if (mirror || flip) CopyCanvasBytes(g, layer, img);
    if (mirror) MirrorRows(c, g.Threads, layer, img);
    if (flip) FlipRows(c, g.Threads, layer, img);
}

// ShiftImage (38): destination (x, y) reads source (x + dx, y + dy). Every alpha byte becomes 0,
// and so does every pixel without a source.
void ShiftImage(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ShiftImage>(args);
    // Wrapping: dx is reduced modulo the width, dy modulo the height (AxisSpans).
    const std::int32_t dx = w.dx, dy = w.dy;
    Canvas& c = g.canvas;
    if (!HaveBuffers(c)) return;
    const bool wrap = c.WrapEdges == 1;
    CopyCanvasBytes(g, c.LayerBuffer.get(), c.ImageBuffer.get());
    std::memset(c.ImageBuffer.get(), 0, std::size_t(c.ByteCount));
    ShiftBytes<0, 3>(c, g.Threads, c.LayerBuffer.get(), c.ImageBuffer.get(), dx, dy, wrap);
}

// ShiftChannels (44): each channel shifted by its own offsets, as ShiftImage shifts (wrapping,
// reduced modulo the size). A pixel without a source keeps that channel's value; alpha is never
// written.
void ShiftChannels(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ShiftChannels>(args);
    Canvas& c = g.canvas;
    if (!HaveBuffers(c)) return;
    const bool wrap = c.WrapEdges == 1;
    CopyCanvasBytes(g, c.LayerBuffer.get(), c.ImageBuffer.get());
    ShiftBytes<2, 1>(c, g.Threads, c.LayerBuffer.get(), c.ImageBuffer.get(), w.redX, w.redY, wrap);
    ShiftBytes<1, 1>(c, g.Threads, c.LayerBuffer.get(), c.ImageBuffer.get(), w.greenX, w.greenY, wrap);
    ShiftBytes<0, 1>(c, g.Threads, c.LayerBuffer.get(), c.ImageBuffer.get(), w.blueX, w.blueY, wrap);
}

// Copies and index mappings, a few passes over the canvas each.
Work FlipImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }
Work ShiftImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(4); }
Work ShiftChannelsWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(6); }

}  // namespace orvane::gen
