// Neighbourhood filters: EdgeBoost, Dilate, Erode, EmbossOverlay. Each copies the image into the
// LayerBuffer and recomputes the colour bytes of every image pixel from fetches of that copy,
// through FetchWrapped or FetchClamped as WrapEdges says, rows shared over g.Threads. Alpha is
// never written.
#include "generator/ops/neighbour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "generator/ops/ops.h"
#include "generator/thread_pool.h"

namespace orvane::gen {
namespace {

// Channel c (0 blue, 1 green, 2 red) of a fetched colour.
inline std::int32_t Channel(std::uint32_t colour, int c) { return std::int32_t((colour >> (8 * c)) & 0xFF); }

// An offset word brought into a range where x + offset cannot overflow, without changing which
// pixel the fetch returns: modulo the side when wrapping, saturated to +-side when clamping.
std::int32_t ReduceOffset(std::int32_t offset, std::int32_t side, bool wrap) {
    if (wrap) return detail::WrapInto(offset, side);
    return std::clamp(offset, -side, side);
}

// The common frame: copy the image into the layer, then for every pixel in row order write the
// colour that rule(fetch, x, y) computes into bytes 0..2 of the image pixel. fetch(x, y) reads
// the layer copy with the edge rule of WrapEdges.
template <typename Rule>
void RecomputeFromCopy(Generator& g, Rule rule) {
    Canvas& cv = g.canvas;
    CopyCanvasBytes(g, cv.LayerBuffer.get(), cv.ImageBuffer.get());
    const std::uint8_t* layer = cv.LayerBuffer.get();
    // Every pixel from the copy alone: rows are shared out over the threads.
    auto sweep = [&](auto fetch) {
        ForRows(g.Threads, cv.Height, cv.Width, [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t y = first; y < end; ++y) {
                std::uint8_t* row = cv.ImageBuffer.get() + cv.RowOffsets[std::size_t(y)];
                for (std::int32_t x = 0; x < cv.Width; ++x) {
                    const std::uint32_t v = rule(fetch, x, y);
                    row[4 * x + 0] = std::uint8_t(v);
                    row[4 * x + 1] = std::uint8_t(v >> 8);
                    row[4 * x + 2] = std::uint8_t(v >> 16);
                }
            }
        });
    };
    if (cv.WrapEdges == 1)
        sweep([&](std::int32_t x, std::int32_t y) { return FetchWrapped(g, x, y, layer); });
    else
        sweep([&](std::int32_t x, std::int32_t y) { return FetchClamped(g, x, y, layer); });
}

// Dilate and Erode: passes of the five-point cross, keeping the maximum (or minimum) per channel.
template <typename Pick>
void CrossPasses(Generator& g, std::int32_t passes, Pick pick) {
    for (std::int32_t n = 0; n < passes; ++n) {
        RecomputeFromCopy(g, [&](auto fetch, std::int32_t x, std::int32_t y) {
            const std::uint32_t pts[5] = {fetch(x, y), fetch(x + 1, y), fetch(x, y + 1), fetch(x - 1, y),
                                          fetch(x, y - 1)};
            std::uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                std::int32_t v = Channel(pts[0], c);
                for (int k = 1; k < 5; ++k) v = pick(v, Channel(pts[k], c));
                out |= std::uint32_t(v) << (8 * c);
            }
            return out;
        });
    }
}

// A pass count as CrossPasses runs it.
std::int32_t CrossPassCount(const Generator& g, std::int32_t passes) {
    // A negative count is outside the domain: skipped, like 0.
    if (passes <= 0) return 0;
    // After Width + Height - 2 passes every pixel holds the extreme of the whole canvas, so any
    // further pass changes neither the image nor the layer copy: larger counts are capped there.
    return std::min(passes, g.canvas.Width + g.canvas.Height);
}

}  // namespace

// EdgeBoost (19): each channel grows by its difference from the neighbour at (dx, dy) times the
// gain in tenths (negative darkens).
void EdgeBoost(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::EdgeBoost>(args);
    const bool wrap = g.canvas.WrapEdges == 1;
    const std::int32_t dx = ReduceOffset(w.dx, g.canvas.Width, wrap);
    const std::int32_t dy = ReduceOffset(w.dy, g.canvas.Height, wrap);
    const float k = float(double(w.gain) * double(0.1f));

    RecomputeFromCopy(g, [&](auto fetch, std::int32_t x, std::int32_t y) {
        const std::uint32_t p = fetch(x, y);
        const std::uint32_t q = fetch(x + dx, y + dy);
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::int32_t pc = Channel(p, c);
            const std::int32_t d = std::abs(pc - Channel(q, c));
            const double v = d * double(k) + pc;
            // Clamped before the conversion: a large gain would not fit an integer.
            const std::int32_t b = v >= 255.0 ? 255 : v <= 0.0 ? 0 : std::int32_t(v);
            out |= std::uint32_t(b) << (8 * c);
        }
        return out;
    });
}

// Dilate (25): `passes` passes of the cross maximum (0: nothing is done, the layer is not touched).
void Dilate(Generator& g, const OpArgs& args) {
    const std::int32_t passes = CrossPassCount(g, Words<Op::Dilate>(args).passes);
    CrossPasses(g, passes, [](std::int32_t a, std::int32_t b) { return std::max(a, b); });
}

// Erode (26): `passes` passes of the cross minimum (0: nothing is done, the layer is not touched).
void Erode(Generator& g, const OpArgs& args) {
    const std::int32_t passes = CrossPassCount(g, Words<Op::Erode>(args).passes);
    CrossPasses(g, passes, [](std::int32_t a, std::int32_t b) { return std::min(a, b); });
}

// EmbossOverlay (27): the relief base + (pixel at (x + d, y + d) - pixel) * gain, for the diagonal
// distance d, overlaid on the image (a base of 128 is neutral).
void EmbossOverlay(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::EmbossOverlay>(args);
    // The relief is formed in 64 bits, so any base and gain clamp instead of overflowing.
    const std::int64_t base = w.base;
    const std::int64_t gain = w.gain;
    const bool wrap = g.canvas.WrapEdges == 1;
    const std::int32_t dx = ReduceOffset(w.distance, g.canvas.Width, wrap);
    const std::int32_t dy = ReduceOffset(w.distance, g.canvas.Height, wrap);
    const std::uint8_t* overlay = g.OverlayTable.data();

    RecomputeFromCopy(g, [&](auto fetch, std::int32_t x, std::int32_t y) {
        const std::uint32_t p = fetch(x + dx, y + dy);
        const std::uint32_t q = fetch(x, y);
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::int32_t b = Channel(q, c);
            const std::int64_t e = std::clamp<std::int64_t>(base + (Channel(p, c) - b) * gain, 0, 255);
            out |= std::uint32_t(overlay[std::size_t(e) * 256 + std::size_t(b)]) << (8 * c);
        }
        return out;
    });
}

Work EdgeBoostWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(40); }

namespace {

// Passes as CrossPassCount runs them: more than Width + Height change nothing and are not run.
Work CrossPassesWork(std::int32_t passes, const WorkCanvas& c) {
    return WorkMul(Work(std::clamp(passes, 0, c.width + c.height)), c.PerPixel(20));
}

}  // namespace

Work DilateWork(const OpArgs& args, const WorkCanvas& c) { return CrossPassesWork(Words<Op::Dilate>(args).passes, c); }
Work ErodeWork(const OpArgs& args, const WorkCanvas& c) { return CrossPassesWork(Words<Op::Erode>(args).passes, c); }

Work EmbossOverlayWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(14); }

}  // namespace orvane::gen
