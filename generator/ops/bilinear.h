// Bilinear samples of the LayerBuffer in runs, for the operators that resample every pixel (the
// warps, the tile twirl and bulge): positions of neighbouring destination pixels in, colour bytes
// out, alpha untouched. The same bytes as the one-sample samplers.
//
//   SampleView              the canvas as the samplers read it (copied out of the Generator)
//   BlendCorners(...)       the blend of four pixels at the fractions (fx, fy)
//   SampleRun<kWrapped>(v, sx, sy, count, out, outside)
//                           count samples into the pixels at out, out + 4, ...; positions
//                           outside 0 .. 2^24 go to outside(sx, sy, pixel)
//
// Positions: the integer part (truncated toward zero) picks the pixel, the rest is the fraction.
// Columns (rows) at or beyond the far edge are reduced by whole widths (heights) when wrapped,
// else take the last one; the last column (row) is its own right (lower) neighbour. Each channel
// is left = p00 + fy (p01 - p00), right = p10 + fy (p11 - p10), value = left + fx (right - left)
// in double precision, truncated; the low 8 bits are stored. Four equal neighbours give their own
// colour (every difference is 0), which the runs take without the arithmetic. The runs blend in
// single precision, four samples at a time or, where the processor has eight-lane vectors, eight;
// a margin test sends every sample whose byte it cannot vouch for the exact way.
#pragma once

#include <cstdint>
#include <cstring>

#include "generator/generator.h"
#include "generator/sse2.h"
#include "generator/wide_vectors.h"

namespace orvane::gen {

// The canvas as the samplers see it, copied out of the Generator once per loop: the byte stores
// of the samples could otherwise alias every field and force a reload per pixel.
struct SampleView {
    const std::uint8_t* layer;
    std::uint8_t* image;
    std::int32_t width, height, stride, byteCount;
    // Blends eight samples at a time where the processor can (the same bytes as four at a time).
    bool wide;

    explicit SampleView(const Generator& g)
        : layer(g.canvas.LayerBuffer.get()),
          image(g.canvas.ImageBuffer.get()),
          width(g.canvas.Width),
          height(g.canvas.Height),
          stride(g.canvas.Stride),
          byteCount(g.canvas.ByteCount),
          wide(WideVectorsAvailable()) {}
    bool Valid() const { return layer != nullptr && image != nullptr && byteCount > 0; }
};

namespace bilinear {

// Bytes as doubles: a table load instead of a conversion.
struct ByteDoubles {
    double value[256];
    constexpr ByteDoubles() : value() {
        for (int i = 0; i < 256; ++i) value[i] = i;
    }
};
inline constexpr ByteDoubles kByteDoubles;

// The colour bytes of pixel q (blue, green, red) as a 24-bit number.
inline std::uint32_t Colour(std::uint32_t q) { return q & 0x00FFFFFFu; }

#if defined(__SSE2__)
// A block of four samples waiting for the blend: the four corners, the fractions and the block's
// first sample.
struct QueuedBlock {
    __m128i q00, q10, q01, q11;
    __m128 fx, fy;
    std::int32_t k;
};
#endif

#if defined(ORVANE_WIDE_VECTORS)
ORVANE_WIDE inline __m256i Join(__m128i x, __m128i y) { return _mm256_inserti128_si256(_mm256_castsi128_si256(x), y, 1); }
ORVANE_WIDE inline __m256 Join(__m128 x, __m128 y) { return _mm256_insertf128_ps(_mm256_castps128_ps256(x), y, 1); }
ORVANE_WIDE inline __m256i Channel(__m256i q, int shift) { return _mm256_and_si256(_mm256_srli_epi32(q, shift), _mm256_set1_epi32(0xFF)); }

// One channel of eight samples: the byte, with the least margin so far updated.
ORVANE_WIDE inline __m256i BlendWide(__m256i pa, __m256i pb, __m256i pc, __m256i pd, __m256 fx, __m256 fy, __m256& margin) {
    const __m256 left = _mm256_add_ps(_mm256_cvtepi32_ps(pa), _mm256_mul_ps(fy, _mm256_cvtepi32_ps(_mm256_sub_epi32(pc, pa))));
    const __m256 right = _mm256_add_ps(_mm256_cvtepi32_ps(pb), _mm256_mul_ps(fy, _mm256_cvtepi32_ps(_mm256_sub_epi32(pd, pb))));
    const __m256 above = _mm256_add_ps(_mm256_add_ps(left, _mm256_mul_ps(fx, _mm256_sub_ps(right, left))), _mm256_set1_ps(0x1p-13f));
    const __m256i byte = _mm256_cvttps_epi32(above);
    const __m256i same = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(pa, pb), _mm256_cmpeq_epi32(pa, pc)),
                                          _mm256_cmpeq_epi32(pa, pd));
    margin = _mm256_min_ps(_mm256_or_ps(_mm256_sub_ps(above, _mm256_cvtepi32_ps(byte)), _mm256_castsi256_ps(same)), margin);
    return byte;
}

// The blend of queued blocks two at a time in eight lanes, the same single-precision steps as the
// four-lane one. Blocks go to image + 4 k; unsettled[i] gets block i's samples the margin cannot
// settle. True when any such sample remains.
ORVANE_WIDE inline bool BlendQueueWide(const QueuedBlock* blocks, int n, std::uint8_t* image, std::uint8_t* unsettled) {
    const __m256 twoSpreads = _mm256_set1_ps(0x1p-12f);
    bool any = false;
    for (int i = 0; i < n; i += 2) {
        const QueuedBlock& a = blocks[i];
        const QueuedBlock& b = blocks[i + 1 < n ? i + 1 : i];
        const __m256i q00 = Join(a.q00, b.q00), q10 = Join(a.q10, b.q10), q01 = Join(a.q01, b.q01), q11 = Join(a.q11, b.q11);
        const __m256 fx = Join(a.fx, b.fx), fy = Join(a.fy, b.fy);
        __m256 margin = twoSpreads;
        const __m256i blue = BlendWide(Channel(q00, 0), Channel(q10, 0), Channel(q01, 0), Channel(q11, 0), fx, fy, margin);
        const __m256i green = BlendWide(Channel(q00, 8), Channel(q10, 8), Channel(q01, 8), Channel(q11, 8), fx, fy, margin);
        const __m256i red = BlendWide(Channel(q00, 16), Channel(q10, 16), Channel(q01, 16), Channel(q11, 16), fx, fy, margin);
        const __m256i colour = _mm256_or_si256(blue, _mm256_or_si256(_mm256_slli_epi32(green, 8), _mm256_slli_epi32(red, 16)));
        // The alpha bytes are those stored with the one-colour guess.
        __m128i* const atA = reinterpret_cast<__m128i*>(image + 4 * a.k);
        __m128i* const atB = reinterpret_cast<__m128i*>(image + 4 * b.k);
        const __m256i alpha = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), Join(_mm_loadu_si128(atA), _mm_loadu_si128(atB)));
        const __m256i pixels = _mm256_or_si256(alpha, colour);
        _mm_storeu_si128(atA, _mm256_castsi256_si128(pixels));
        _mm_storeu_si128(atB, _mm256_extracti128_si256(pixels, 1));
        const int settled = _mm256_movemask_ps(_mm256_cmp_ps(margin, twoSpreads, _CMP_GE_OQ));
        unsettled[i] = std::uint8_t(~settled & 0xF);
        if (i + 1 < n) unsettled[i + 1] = std::uint8_t((~settled >> 4) & 0xF);
        any |= settled != 0xFF;
    }
    return any;
}
#endif

}  // namespace bilinear

// Colour bytes of the bilinear blend of four pixels (p00 the sample's own, p01 below, p10 to the
// right, p11 diagonal) into out[0..2]. |value| < 1024 even when extrapolating (fractions lie in
// -1..1), so the conversion is defined.
inline void BlendCorners(const std::uint8_t* p00, const std::uint8_t* p01, const std::uint8_t* p10,
                         const std::uint8_t* p11, double fx, double fy, std::uint8_t* out) {
    std::uint32_t q00, q01, q10, q11;
    std::memcpy(&q00, p00, 4);
    std::memcpy(&q01, p01, 4);
    std::memcpy(&q10, p10, 4);
    std::memcpy(&q11, p11, 4);
    if (((q00 ^ q01) | (q00 ^ q10) | (q00 ^ q11)) << 8 == 0) {
        std::memcpy(out, &q00, 3);  // four equal colours: every difference is 0
        return;
    }
    const double* d = bilinear::kByteDoubles.value;
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 8 * ch;
        const double l00 = d[(q00 >> shift) & 0xFF], l01 = d[(q01 >> shift) & 0xFF];
        const double l10 = d[(q10 >> shift) & 0xFF], l11 = d[(q11 >> shift) & 0xFF];
        const double left = l00 + fy * (l01 - l00);
        const double right = l10 + fy * (l11 - l10);
        out[ch] = std::uint8_t(std::int32_t(left + fx * (right - left)));
    }
}

// count samples at (sx[k], sy[k]) into the ImageBuffer pixels at byte offsets out, out + 4, ...
// (which the caller keeps on the canvas). Positions with a coordinate outside 0 .. 2^24 (or not a
// number) are handed to outside(sx, sy, byte offset), the caller's rule for them.
template <bool kWrapped, typename Outside>
void SampleRun(const SampleView& v, const float* sx, const float* sy, std::int32_t count, std::int32_t out,
               Outside&& outside) {
    constexpr float kLimit = 16777216.0f;  // below 2^24 the fraction sx - trunc(sx) is exact in float
    // One sample in the domain: index reduced once (wrapped, twice the size at most) or clamped.
    auto one = [&](float fsx, float fsy, std::int32_t at) {
        if (!(fsx >= 0.0f && fsx < kLimit && fsy >= 0.0f && fsy < kLimit)) return outside(fsx, fsy, at);
        std::int32_t ix = std::int32_t(fsx), iy = std::int32_t(fsy);
        const double fx = double(fsx) - ix, fy = double(fsy) - iy;
        if (kWrapped) {
            ix %= v.width;
            iy %= v.height;
        } else {
            ix = ix < v.width ? ix : v.width - 1;
            iy = iy < v.height ? iy : v.height - 1;
        }
        const std::int32_t dx = ix + 1 == v.width ? 0 : 4;
        const std::uint8_t* top = v.layer + std::size_t(iy) * std::size_t(v.stride) + 4 * std::size_t(ix);
        const std::uint8_t* bottom = iy + 1 == v.height ? top : top + v.stride;
        BlendCorners(top, bottom, top + dx, bottom + dx, fx, fy, v.image + at);
    };
    std::int32_t k = 0;
#if defined(__SSE2__)
    const __m128 zeroPs = _mm_setzero_ps(), limit = _mm_set1_ps(kLimit);
    const __m128i lastX = _mm_set1_epi32(v.width - 1), lastY = _mm_set1_epi32(v.height - 1);
    const __m128i widthV = _mm_set1_epi32(v.width), heightV = _mm_set1_epi32(v.height);
    const __m128i strideV = _mm_set1_epi32(v.stride), steps = _mm_set_epi32(12, 8, 4, 0);
    const bool roomy = v.width >= 3 && v.height >= 3;
    const __m128i ones16 = _mm_set1_epi16(1);
    const __m128i interior = _mm_set_epi16(std::int16_t(v.height - 3), std::int16_t(v.height - 3), std::int16_t(v.height - 3),
                                           std::int16_t(v.height - 3), std::int16_t(v.width - 3), std::int16_t(v.width - 3),
                                           std::int16_t(v.width - 3), std::int16_t(v.width - 3));
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF), low = _mm_set1_epi32(0xFF);
    // Rows below 2^15 times a stride below 2^15 in one multiply of 16-bit halves.
    const bool narrow = v.stride < 32768;
    // The view's fields as locals: every store of a sample could alias the view, forcing reloads.
    const std::uint8_t* const layer = v.layer;
    std::uint8_t* const image = v.image + out;
    const std::size_t stride = std::size_t(v.stride);
    // The blend in single precision, four samples per step: each rounding moves it by at most
    // 2^-17 (values below 256), so it lies within 2^-14 + 2^-17 of the exact (real) value, and
    // the double precision one within 2^-40 of that. Where value + 2^-13 lies 2^-12 or more
    // above its truncation, the double one truncates to that byte too. Samples whose four
    // neighbours are equal, or whose fractions are both 0, come out exact either way. Any other
    // sample is blended again by the scalar way (about one block in a hundred on a busy picture).
    const __m128 spread = _mm_set1_ps(0x1p-13f), twoSpreads = _mm_set1_ps(0x1p-12f);
    using Pending = bilinear::QueuedBlock;
    constexpr int kQueue = 32;
    Pending pending[kQueue];
    auto middle = [low](__m128i q) { return _mm_and_si128(_mm_srli_epi32(q, 8), low); };
    auto high = [low](__m128i q) { return _mm_and_si128(_mm_srli_epi32(q, 16), low); };
    // The samples of a block the margin left unsettled (bit j clear) the scalar way, but for
    // those with both fractions 0, exact anyway (four equal neighbours have settled already).
    auto settle = [&](const Pending& p, int settled) {
        settled |= _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(p.fx, zeroPs), _mm_cmpeq_ps(p.fy, zeroPs)));
        for (int j = 0; j < 4; ++j)
            if (((settled >> j) & 1) == 0) one(sx[p.k + j], sy[p.k + j], out + 4 * (p.k + j));
    };
    // The blend of one block, stored over the one-colour guess.
    auto blendBlock = [&](const Pending& p) {
        const __m128 fx = p.fx, fy = p.fy;
        // value + 2^-13 truncated is the byte, and its margin above the byte is kept (the least
        // over the three channels). Fractions in 0..1 keep every value in 0..255.
        auto blend = [&](__m128i a, __m128i b, __m128i c, __m128i d, __m128& margin) {
            const __m128 left = _mm_add_ps(_mm_cvtepi32_ps(a), _mm_mul_ps(fy, _mm_cvtepi32_ps(_mm_sub_epi32(c, a))));
            const __m128 right = _mm_add_ps(_mm_cvtepi32_ps(b), _mm_mul_ps(fy, _mm_cvtepi32_ps(_mm_sub_epi32(d, b))));
            const __m128 above = _mm_add_ps(_mm_add_ps(left, _mm_mul_ps(fx, _mm_sub_ps(right, left))), spread);
            const __m128i byte = sse2::TruncateFloats(above);
            // A channel equal in all four neighbours is that value in either precision (every
            // difference is 0), whatever its margin: a painted picture has many. Its mask, a
            // not-a-number, leaves the least margin as it was (minps then takes its second operand).
            const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, b), _mm_cmpeq_epi32(a, c)), _mm_cmpeq_epi32(a, d));
            margin = _mm_min_ps(_mm_or_ps(_mm_sub_ps(above, _mm_cvtepi32_ps(byte)), _mm_castsi128_ps(same)), margin);
            return byte;
        };
        __m128 margin = twoSpreads;
        const __m128i blue = blend(_mm_and_si128(p.q00, low), _mm_and_si128(p.q10, low), _mm_and_si128(p.q01, low),
                                   _mm_and_si128(p.q11, low), margin);
        const __m128i green = blend(middle(p.q00), middle(p.q10), middle(p.q01), middle(p.q11), margin);
        const __m128i red = blend(high(p.q00), high(p.q10), high(p.q01), high(p.q11), margin);
        // The alpha bytes are those stored with the one-colour guess.
        __m128i* const at = reinterpret_cast<__m128i*>(image + 4 * p.k);
        const __m128i alpha = _mm_andnot_si128(colourMask, _mm_loadu_si128(at));
        _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(alpha, blue), _mm_or_si128(_mm_slli_epi32(green, 8), _mm_slli_epi32(red, 16))));
        const int settled = _mm_movemask_ps(_mm_cmpge_ps(margin, twoSpreads));
        if (__builtin_expect(settled != 0xF, 0)) settle(p, settled);
    };
    // The count stays a parameter: a count the lambdas shared would live in memory, not a register.
    auto blendQueued = [&](int queued) {
        if (queued == 0) return;
#if defined(ORVANE_WIDE_VECTORS)
        if (v.wide) {
            std::uint8_t unsettled[kQueue];
            if (!bilinear::BlendQueueWide(pending, queued, image, unsettled)) return;
            for (int i = 0; i < queued; ++i)
                if (unsettled[i] != 0) settle(pending[i], ~unsettled[i] & 0xF);
            return;
        }
#endif
        for (int i = 0; i < queued; ++i) blendBlock(pending[i]);
    };
    int queued = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 fsx = _mm_loadu_ps(sx + k), fsy = _mm_loadu_ps(sy + k);
        const __m128i tx = sse2::TruncateFloats(fsx), ty = sse2::TruncateFloats(fsy);
        __m128i ix = tx, iy = ty;
        __m128i lastColumn = _mm_setzero_si128(), lastRow = _mm_setzero_si128();
        bool inner = true;
        // Most blocks lie inside, away from the edges: columns 1 .. width - 2 and rows
        // 1 .. height - 2 (positions of 1 or more, no reduction, a right and a lower neighbour).
        // The integer parts as 16 bits (saturated: 2^15 or more gives 2^15 - 1; not-a-number and
        // 2^31 or more give -2^15 on x86, 0 and 2^15 - 1 on WebAssembly), less 1, are at most
        // width - 3 (height - 3) unsigned: positions from 1 to width - 2 (height - 2) only.
        const __m128i parts = _mm_sub_epi16(_mm_packs_epi32(tx, ty), ones16);
        const bool inside = roomy && _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(parts, interior), _mm_setzero_si128())) == 0xFFFF;
        if (__builtin_expect(!inside, 0)) {
            __m128 usable = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(fsx, zeroPs), _mm_cmplt_ps(fsx, limit)),
                                       _mm_and_ps(_mm_cmpge_ps(fsy, zeroPs), _mm_cmplt_ps(fsy, limit)));
            if (kWrapped) {
                // One width (height) off when at or beyond the edge; twice beyond takes the scalar way.
                ix = _mm_sub_epi32(ix, _mm_and_si128(_mm_cmpgt_epi32(ix, lastX), widthV));
                iy = _mm_sub_epi32(iy, _mm_and_si128(_mm_cmpgt_epi32(iy, lastY), heightV));
                const __m128i beyond = _mm_or_si128(_mm_cmpgt_epi32(ix, lastX), _mm_cmpgt_epi32(iy, lastY));
                usable = _mm_andnot_ps(_mm_castsi128_ps(beyond), usable);
            } else {
                // Clamped to the last column (row).
                const __m128i overX = _mm_cmpgt_epi32(ix, lastX), overY = _mm_cmpgt_epi32(iy, lastY);
                ix = _mm_or_si128(_mm_and_si128(overX, lastX), _mm_andnot_si128(overX, ix));
                iy = _mm_or_si128(_mm_and_si128(overY, lastY), _mm_andnot_si128(overY, iy));
            }
            // Blocks beyond twice the size (wrapped) or outside 0 .. 2^24 take the scalar way.
            if (_mm_movemask_ps(usable) != 0xF) {
                for (int j = 0; j < 4; ++j) one(sx[k + j], sy[k + j], out + 4 * (k + j));
                continue;
            }
            lastColumn = _mm_cmpeq_epi32(ix, lastX);
            lastRow = _mm_cmpeq_epi32(iy, lastY);
            inner = _mm_movemask_epi8(_mm_or_si128(lastColumn, lastRow)) == 0;
        }
        // Byte offsets iy * stride + 4 * ix, and of the row below (the same row on the last one).
        // Eight bytes there are the pixel and its right neighbour; in the last column the right
        // neighbour is the pixel itself (the byte after the row is read, then not used; the
        // buffers have slack after the canvas).
        __m128i rows;
        if (narrow) {
            rows = _mm_madd_epi16(iy, strideV);
        } else {
            const __m128i rowEven = _mm_mul_epu32(iy, strideV);
            const __m128i rowOdd = _mm_mul_epu32(_mm_srli_si128(iy, 4), strideV);
            rows = _mm_unpacklo_epi32(_mm_shuffle_epi32(rowEven, _MM_SHUFFLE(3, 1, 2, 0)),
                                      _mm_shuffle_epi32(rowOdd, _MM_SHUFFLE(3, 1, 2, 0)));
        }
        const __m128i at00 = _mm_add_epi32(rows, _mm_slli_epi32(ix, 2));
        __m128i q00, q10, q01, q11;
        const bool run = inner && _mm_movemask_epi8(_mm_cmpeq_epi32(at00, _mm_add_epi32(_mm_shuffle_epi32(at00, 0), steps))) == 0xFFFF;
        if (__builtin_expect(run, 1)) {
            // Four neighbouring pixels of one row (and the row below): whole loads.
            const std::uint8_t* p = layer + _mm_cvtsi128_si32(at00);
            auto load = [](const std::uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
            q00 = load(p), q10 = load(p + 4), q01 = load(p + stride), q11 = load(p + stride + 4);
        } else {
            alignas(16) std::int32_t o[4], ob[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(o), at00);
            _mm_store_si128(reinterpret_cast<__m128i*>(ob), _mm_add_epi32(at00, _mm_andnot_si128(lastRow, strideV)));
            auto pair = [&](std::int32_t at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(layer + at)); };
            // [p00, p10] of samples 0, 1 and 2, 3, then the corners sorted into four vectors.
            const __m128 top01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(o[0]), pair(o[1])));
            const __m128 top23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(o[2]), pair(o[3])));
            const __m128 bot01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(ob[0]), pair(ob[1])));
            const __m128 bot23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(ob[2]), pair(ob[3])));
            q00 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(2, 0, 2, 0)));
            q01 = _mm_castps_si128(_mm_shuffle_ps(bot01, bot23, _MM_SHUFFLE(2, 0, 2, 0)));
            q10 = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(3, 1, 3, 1)));
            q11 = _mm_castps_si128(_mm_shuffle_ps(bot01, bot23, _MM_SHUFFLE(3, 1, 3, 1)));
            if (!inner) {
                q10 = _mm_or_si128(_mm_and_si128(lastColumn, q00), _mm_andnot_si128(lastColumn, q10));
                q11 = _mm_or_si128(_mm_and_si128(lastColumn, q01), _mm_andnot_si128(lastColumn, q11));
            }
        }
        std::uint8_t* at = image + 4 * k;
        const __m128i alpha = _mm_andnot_si128(colourMask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        // Four equal neighbours give their colour: stored for every block without a branch (whether
        // a block is flat follows the picture, which a branch predictor cannot), and the blocks
        // with a sample to blend queued for the blend, which overwrites them.
        const __m128i differ = _mm_or_si128(_mm_or_si128(_mm_xor_si128(q00, q10), _mm_xor_si128(q00, q01)),
                                            _mm_xor_si128(q00, q11));
        const __m128i flat = _mm_cmpeq_epi32(_mm_and_si128(differ, colourMask), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(q00, colourMask), alpha));
        // The fractions, exact in single precision below 2^24.
        const Pending block{q00, q10, q01, q11, _mm_sub_ps(fsx, _mm_cvtepi32_ps(tx)),
                            _mm_sub_ps(fsy, _mm_cvtepi32_ps(ty)), k};
        pending[queued] = block;
        queued += _mm_movemask_epi8(flat) != 0xFFFF;
        if (queued == kQueue) blendQueued(queued), queued = 0;
    }
    blendQueued(queued);
#endif
    for (; k < count; ++k) one(sx[k], sy[k], out + 4 * k);
}

}  // namespace orvane::gen
