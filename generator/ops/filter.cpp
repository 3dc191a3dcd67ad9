// In-place image filters: Soften, ClearImage, GammaCurve, ChannelLevels, and the shared
// SoftenBuffer pass. They rewrite the ImageBuffer byte by byte (alpha included unless said
// otherwise) and touch no other buffer; GammaCurve and ChannelLevels rebuild g.ToneTables.
#include "generator/ops/filter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/gen_math.h"
#include "generator/ops/ops.h"
#include "generator/thread_pool.h"
#include "generator/wide_vectors.h"

namespace orvane::gen {
namespace {

#if defined(__SSE2__)
// The serial part of a pass over `pixels` neighbouring pixels at p: each channel becomes
// combine(b, (left + rest) >> 2) with left its new value in the pixel before (p - 4 is settled).
// A pixel's four channels go at once in 16-bit lanes, and the span in two halves at once, the
// first in lanes 0-3, the second in lanes 4-7. The second half needs the first half's last
// value, not known until its end: it starts instead kWarm pixels earlier from a guess, those
// pixels worked out but not stored. Each step takes a chain's dependence on its start down about
// eightfold (fourfold for the average pass), so by the half's start the guessed chain has nearly
// always met the true one; they are compared at the end, and where they differ the second half
// is done again from the true value. Returns whether any byte changed.
template <typename Combine>
bool ChainPixels(std::uint8_t* p, const std::uint16_t* rest, std::int32_t pixels, Combine combine) {
    const __m128i zero = _mm_setzero_si128();
    auto load4 = [](const std::uint8_t* at) {
        std::int32_t v;
        std::memcpy(&v, at, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
    };
    auto rest4 = [rest](std::int32_t pixel) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rest + 4 * std::size_t(pixel)));
    };
    __m128i differ = zero;
    // One chain over pixels [from, to) starting from `left`; stores when `store`.
    auto single = [&](__m128i left, std::int32_t from, std::int32_t to, bool store) {
        for (std::int32_t i = from; i < to; ++i) {
            const __m128i b = load4(p + 4 * i);
            const __m128i v = combine.Vector(b, _mm_srli_epi16(_mm_add_epi16(left, rest4(i)), 2));
            if (store) {
                differ = _mm_or_si128(differ, _mm_xor_si128(v, b));
                const std::int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
                std::memcpy(p + 4 * i, &out, 4);
            }
            left = v;
        }
        return left;
    };
    constexpr std::int32_t kWarm = 12;
    const __m128i start = load4(p - 4);
    if (pixels < 4 * kWarm) {
        single(start, 0, pixels, true);
        return _mm_movemask_epi8(_mm_cmpeq_epi16(differ, zero)) != 0xFFFF;
    }
    const std::int32_t half = pixels / 2;
    std::uint8_t saved[4 * (2048 / 4)];
    std::memcpy(saved, p + 4 * half, std::size_t(4 * (pixels - half)));
    const __m128i guess = single(load4(p + 4 * (half - kWarm - 1)), half - kWarm, half, false);
    __m128i chains = _mm_unpacklo_epi64(start, guess);
    for (std::int32_t i = 0; i < half; ++i) {
        std::int32_t bytes[2];
        std::memcpy(&bytes[0], p + 4 * i, 4);
        std::memcpy(&bytes[1], p + 4 * (half + i), 4);
        const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(bytes[0]), _mm_cvtsi32_si128(bytes[1])), zero);
        const __m128i r = _mm_unpacklo_epi64(rest4(i), rest4(half + i));
        const __m128i v = combine.Vector(b, _mm_srli_epi16(_mm_add_epi16(chains, r), 2));
        differ = _mm_or_si128(differ, _mm_xor_si128(v, b));
        const __m128i packed = _mm_packus_epi16(v, v);
        const std::int32_t outA = _mm_cvtsi128_si32(packed), outB = _mm_cvtsi128_si32(_mm_srli_si128(packed, 4));
        std::memcpy(p + 4 * i, &outA, 4);
        std::memcpy(p + 4 * (half + i), &outB, 4);
        chains = v;
    }
    // The first half's true last value (lanes 0-3 now) against the guessed chain's value there.
    const __m128i trueLast = _mm_unpacklo_epi64(load4(p + 4 * (half - 1)), zero);
    const bool met = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_unpacklo_epi64(trueLast, trueLast),
                                                       _mm_unpacklo_epi64(trueLast, guess))) == 0xFFFF;
    if (!met) {
        std::memcpy(p + 4 * half, saved, std::size_t(4 * (pixels - half)));
        single(trueLast, half, pixels, true);
    } else if (pixels - half > half) {
        single(_mm_srli_si128(chains, 8), 2 * half, pixels, true);  // the odd last pixel
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi16(differ, zero)) != 0xFFFF;
}
#endif

// One in-place pass over every byte of the buffer, rows top to bottom, bytes left to right.
// Each byte is replaced by Combine(byte, avg), avg = floor((left + right + up + down) / 4) of
// the same channel in the neighbouring pixels. Writing in place means the left byte and the row
// above (and, wrapping, the first pixel of the row and row 0) are read with their new values.
// Returns whether any byte changed: a pass that changes nothing would change nothing again.
template <typename Combine>
bool NeighbourPass(const Canvas& c, std::uint8_t* buf, bool wrap, Combine combine) {
    const std::int32_t stride = c.Stride;
    const std::int32_t h = c.Height;
    unsigned changed = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* row = buf + c.RowOffsets[std::size_t(y)];
        // Without wrapping the missing neighbour beyond an edge is the byte itself.
        const std::uint8_t* up =
            y > 0 ? row - stride : (wrap ? buf + c.RowOffsets[std::size_t(h - 1)] : row);
        const std::uint8_t* down = y < h - 1 ? row + stride : (wrap ? buf : row);
        auto apply = [&](std::int32_t i, std::int32_t left, std::int32_t right) {
            const int b = row[i];
            const int avg = (row[left] + row[right] + up[i] + down[i]) >> 2;
            const int v = combine(b, avg);
            changed |= unsigned(v ^ b);
            row[i] = std::uint8_t(v);
        };
        // First pixel, inner pixels, last pixel; on a one-pixel-wide canvas the first pixel is
        // also the last, and both neighbours are the pixel itself.
        const std::int32_t last = stride - 4;
        for (std::int32_t i = 0; i < 4; ++i) apply(i, wrap ? i + last : i, i + 4 <= last ? i + 4 : i);
        // Inner pixels in chunks: the right, upper and lower neighbours are known before the
        // chunk is rewritten (the right one is still old, the rows above and below are settled),
        // so their sums are made in one sweep; the serial part then carries each channel's new
        // left value in a register.
        constexpr std::int32_t kChunk = 2048;
        std::uint16_t rest[kChunk];
        for (std::int32_t start = 4; start < last; start += kChunk) {
            const std::int32_t end = std::min(start + kChunk, last);
            for (std::int32_t i = start; i < end; ++i)
                rest[i - start] = std::uint16_t(row[i + 4] + up[i] + down[i]);
#if defined(__SSE2__)
            changed |= ChainPixels(row + start, rest, (end - start) / 4, combine);
#else
            int left[4] = {row[start - 4], row[start - 3], row[start - 2], row[start - 1]};
            for (std::int32_t i = start; i < end; i += 4) {
                for (int k = 0; k < 4; ++k) {
                    const int b = row[i + k];
                    const int v = combine(b, (left[k] + rest[i + k - start]) >> 2);
                    changed |= unsigned(v ^ b);
                    row[i + k] = std::uint8_t(v);
                    left[k] = v;
                }
            }
#endif
        }
        if (last > 0)
            for (std::int32_t i = last; i < stride; ++i) apply(i, i - 4, wrap ? i - last : i);
    }
    return changed != 0;
}

// Runs `passes` neighbour passes, stopping early once a pass leaves the buffer as it was.
template <typename Combine>
void RunPasses(Generator& g, std::uint8_t* buf, std::int32_t passes, Combine combine) {
    const Canvas& c = g.canvas;
    if (buf == nullptr || c.Width <= 0 || c.Height <= 0) return;
    const bool wrap = c.WrapEdges == 1;
    for (std::int32_t p = 0; p < passes; ++p)
        if (!NeighbourPass(c, buf, wrap, combine)) break;
}

#if defined(ORVANE_WIDE_VECTORS)
// Maps the first bytes of `img`, 128 at a time, through the 256 entries of `table` by sixteen
// 16-entry shuffles, one for each row of sixteen entries; returns how many it mapped. A byte b
// looks in row r at index b - 16 r (wrapping), raised by 0x70 with saturation: only in its own
// row is that below 0x80, where a shuffle answers with the entry (elsewhere it gives 0).
ORVANE_WIDE std::int32_t MapBytesWide(std::uint8_t* img, std::int32_t count, const std::uint8_t* table) {
    constexpr int kVectors = 4;  // each row's entries serve four vectors of bytes
    const __m256i step = _mm256_set1_epi8(16);
    const __m256i raise = _mm256_set1_epi8(0x70);
    std::int32_t i = 0;
    for (; i + 32 * kVectors <= count; i += 32 * kVectors) {
        __m256i index[kVectors], mapped[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            index[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(img + i + 32 * v));
            mapped[v] = _mm256_setzero_si256();
        }
        // Not unrolled: the compiler would then keep the sixteen rows' indexes or entries on
        // the stack, which Windows does not align for them.
#pragma GCC unroll 1
        for (int row = 0; row < 16; ++row) {
            // The row's entries in both 16-byte lanes.
            const __m256i entries = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * row)));
            for (int v = 0; v < kVectors; ++v) {
                mapped[v] = _mm256_or_si256(mapped[v], _mm256_shuffle_epi8(entries, _mm256_adds_epu8(index[v], raise)));
                index[v] = _mm256_sub_epi8(index[v], step);
            }
        }
        for (int v = 0; v < kVectors; ++v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(img + i + 32 * v), mapped[v]);
    }
    return i;
}
#endif

// Replaces every canvas byte of the image by its entry in `table`: by shuffles where the
// processor has the wider vectors, else eight bytes to a 64-bit word (independent look-ups, one
// load and one store a word).
void MapAllBytes(Generator& g, const std::array<std::uint8_t, 256>& table) {
    const Canvas& c = g.canvas;
    if (!c.ImageBuffer) return;
    const std::uint8_t* t = table.data();
    [[maybe_unused]] const bool wide = WideVectorsAvailable();
    // Every byte maps on its own: rows are shared out over the threads.
    ForRows(g.Threads, c.Height, c.Width, [&](std::int32_t first, std::int32_t end) {
        std::uint8_t* img = c.ImageBuffer.get() + std::size_t(first) * std::size_t(c.Stride);
        const std::int32_t count = (end - first) * c.Stride;
        std::int32_t i = 0;
#if defined(ORVANE_WIDE_VECTORS)
        if (wide) i = MapBytesWide(img, count, t);
#endif
        for (; i + 8 <= count; i += 8) {
            std::uint64_t v, out = 0;
            std::memcpy(&v, img + i, 8);
            for (int k = 0; k < 8; ++k) out |= std::uint64_t(t[(v >> (8 * k)) & 0xFF]) << (8 * k);
            std::memcpy(img + i, &out, 8);
        }
        for (; i < count; ++i) img[i] = t[img[i]];
    });
}

// The two passes' combinations of a byte b with its neighbours' mean avg, for one byte and for
// 16-bit lanes.
struct SoftenCombine {
    int operator()(int b, int avg) const { return (b + avg) >> 1; }
#if defined(__SSE2__)
    __m128i Vector(__m128i b, __m128i avg) const { return _mm_srli_epi16(_mm_add_epi16(b, avg), 1); }
#endif
};
struct AverageCombine {
    int operator()(int, int avg) const { return avg; }
#if defined(__SSE2__)
    __m128i Vector(__m128i, __m128i avg) const { return avg; }
#endif
};

}  // namespace

void SoftenBuffer(Generator& g, std::uint8_t* buffer, std::int32_t passes) {
    RunPasses(g, buffer, passes, SoftenCombine{});
}

// Soften (7): `passes` SoftenBuffer passes, then `averagePasses` passes in which each byte becomes
// the mean of its four neighbours. Negative counts make no passes.
void Soften(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::Soften>(args);
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (w.passes > 0) SoftenBuffer(g, img, w.passes);
    if (w.averagePasses > 0) RunPasses(g, img, w.averagePasses, AverageCombine{});
}

Work SoftenWork(const OpArgs& args, const WorkCanvas& c) {
    // Passes can stop early once nothing changes, but need not (an averaging pass can flip a
    // pattern for ever): every pass counts.
    const auto w = Words<Op::Soften>(args);
    return WorkMul(WorkAdd(Times(w.passes), Times(w.averagePasses)), c.PerPixel(SoftenPassWork));
}

// ClearImage (8): no words; every image byte, alpha included, becomes 0.
void ClearImage(Generator& g, const OpArgs&) {
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (img != nullptr) std::memset(img, 0, std::size_t(g.canvas.ByteCount));
}

Work ClearImageWork(const OpArgs&, const WorkCanvas& c) { return c.PerPixel(1); }

// GammaCurve (9): fills the blue ToneTables curve with 255 * (i / 255)^power, the power in
// hundredths (100 = 1.0; any value gives entries in 0..255), and maps all four bytes of every
// pixel through it.
void GammaCurve(Generator& g, const OpArgs& args) {
    const double power = double(Words<Op::GammaCurve>(args).power) * 0.01;
    auto& curve = g.ToneTables[0];
    for (int i = 0; i < 256; ++i) curve[std::size_t(i)] = std::uint8_t(int(255.0 * math::Pow(i / 255.0, power)));
    MapAllBytes(g, curve);
}

Work GammaCurveWork(const OpArgs&, const WorkCanvas& c) { return 256 * 100 + c.PerPixel(4); }

// ChannelLevels (10): each channel's level in percent (100 = unchanged); its ToneTables ramp is
// (j * factor) >> 8 clamped to 0..255, factor = level * 2.56 truncated; alpha stays.
void ChannelLevels(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ChannelLevels>(args);
    const std::int32_t levels[3] = {w.blue, w.green, w.red};  // in pixel byte order
    for (int c = 0; c < 3; ++c) {
        // 64-bit factor and products: any level word stays exact instead of overflowing.
        const auto factor = std::int64_t(double(levels[c]) * 2.56);
        auto& ramp = g.ToneTables[std::size_t(c)];
        for (std::int64_t j = 0; j < 256; ++j) {
            const std::int64_t product = j * factor;  // a negative one ends at 0 whatever its shift
            ramp[std::size_t(j)] = std::uint8_t(product <= 0 ? 0 : std::min<std::int64_t>(product >> 8, 255));
        }
    }
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    if (img == nullptr) return;
    const auto& blue = g.ToneTables[0];
    const auto& green = g.ToneTables[1];
    const auto& red = g.ToneTables[2];
    for (std::int32_t i = 0; i < g.canvas.ByteCount; i += 4) {
        img[i] = blue[img[i]];
        img[i + 1] = green[img[i + 1]];
        img[i + 2] = red[img[i + 2]];
    }
}

Work ChannelLevelsWork(const OpArgs&, const WorkCanvas& c) { return 3 * 256 + c.PerPixel(4); }

}  // namespace orvane::gen
