// NoiseWarp's OffsetField stages: the draws, the in-place smoothing passes, and the copy of the
// image into the layer with the displacement of the image from it. Touches the field it is given,
// the random state, and in CopyAndWarp the ImageBuffer and LayerBuffer.
#include "generator/ops/offset_field.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::gen {
namespace {

// ---- draws ----

// high % r for the high half of a state, through q = high * m >> 32 with m = ceil(2^32 / r) =
// (2^32 + e) / r, 0 <= e < r: high * m / 2^32 exceeds high / r by less than high / 2^32 < 2^-16,
// while the fraction of high / r stays 1/r > 2^-15 below the next whole number (high < 2^16,
// r < 2^15), so q is the exact quotient.
struct ScalarRemainder {
    std::uint64_t m;
    std::uint32_t r;
    explicit ScalarRemainder(std::uint32_t range) : m(((std::uint64_t(1) << 32) + range - 1) / range), r(range) {}
    std::int32_t operator()(std::uint32_t state) const {
        const std::uint32_t high = state >> 16;
        const auto q = std::uint32_t((high * m) >> 32);
        return std::int32_t(high - q * r);
    }
};

#if defined(__SSE2__)
// The state j = 1 .. 16 steps on, as long as no step's product reaches the modulus: the steps
// compose to state * a[j - 1] + c[j - 1] (mod 2^32).
struct JumpAhead {
    std::uint32_t a[16], c[16];
};
constexpr JumpAhead MakeJumpAhead() {
    JumpAhead t{};
    std::uint32_t a = 1, c = 0;
    for (int j = 0; j < 16; ++j) {
        a *= kRandomMultiplier;
        c = c * kRandomMultiplier + kRandomIncrement;
        t.a[j] = a;
        t.c[j] = c;
    }
    return t;
}
constexpr JumpAhead kJumpAhead = MakeJumpAhead();

// high % r in 16-bit lanes, for 1 <= r < 2^15 and high < 2^16. With 2^(l-1) < r <= 2^l let
// M = floor(2^(16+l) / r) + 1, so M * r = 2^(16+l) + e with 0 < e <= r <= 2^l. Then high * M /
// 2^(16+l) = high / r + high * e / (r * 2^(16+l)) with high * e < 2^(16+l): the excess is below
// 1/r, and high / r lies at least 1/r below the next whole number, so the floor is the quotient.
// M = 2^16 + m with m = floor(2^16 (2^l - r) / r) + 1 < 2^16; with t = high * m >> 16 (at most
// high) the floor is (t + high) >> l, taken as (t + ((high - t) >> s1)) >> s2 (s1 = min(l, 1),
// s2 = max(l - 1, 0)) so that no sum leaves 16 bits.
struct LaneRemainder {
    __m128i m, r, s1, s2;
    explicit LaneRemainder(std::int32_t range) {
        std::int32_t l = 0;
        while ((std::int32_t(1) << l) < range) ++l;
        const auto magic = std::uint32_t((std::uint64_t(1) << 16) * ((std::uint64_t(1) << l) - std::uint64_t(range)) /
                                         std::uint64_t(range) + 1);
        m = _mm_set1_epi16(std::int16_t(std::uint16_t(magic)));
        r = _mm_set1_epi16(std::int16_t(range));
        s1 = _mm_cvtsi32_si128(std::min(l, 1));
        s2 = _mm_cvtsi32_si128(std::max(l - 1, 0));
    }
    __m128i operator()(__m128i high) const {
        const __m128i t = _mm_mulhi_epu16(high, m);
        const __m128i q = _mm_srl_epi16(_mm_add_epi16(t, _mm_srl_epi16(_mm_sub_epi16(high, t), s1)), s2);
        return _mm_sub_epi16(high, _mm_mullo_epi16(q, r));
    }
};

// Draws 16 at a time, lane j taking the state jumped ahead j + 1 steps. Those are the true states as
// long as no step's result reached the modulus 2^32 - 5 (which would have been reduced): by
// induction, if every jumped-ahead value is below it, each one is the reduced state of its step.
// A block with any value whose high half is 0xFFFF (every value from 2^32 - 5 on has one) is drawn
// one by one instead. Returns the number of draws made.
std::size_t DrawBlocks(std::uint32_t& state, std::int8_t* field, std::size_t draws, std::int32_t range,
                       std::int32_t half) {
    __m128i aEven[4], aOdd[4], add[4];
    for (int q = 0; q < 4; ++q) {
        const std::uint32_t* a = kJumpAhead.a + 4 * q;
        const std::uint32_t* c = kJumpAhead.c + 4 * q;
        aEven[q] = _mm_setr_epi32(std::int32_t(a[0]), 0, std::int32_t(a[2]), 0);
        aOdd[q] = _mm_setr_epi32(std::int32_t(a[1]), 0, std::int32_t(a[3]), 0);
        add[q] = _mm_setr_epi32(std::int32_t(c[0]), std::int32_t(c[1]), std::int32_t(c[2]), std::int32_t(c[3]));
    }
    const __m128i low = _mm_set1_epi64x(0xFFFFFFFF);
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i bytes = _mm_set1_epi16(0xFF);
    const __m128i halfLanes = _mm_set1_epi16(std::int16_t(std::uint16_t(half)));
    const LaneRemainder remainder(range);
    const ScalarRemainder scalar{std::uint32_t(range)};
    __m128i s = _mm_set1_epi32(std::int32_t(state));
    std::size_t n = 0;
    for (; n + 16 <= draws; n += 16) {
        __m128i u[4];
        for (int q = 0; q < 4; ++q) {
            const __m128i even = _mm_mul_epu32(aEven[q], s), odd = _mm_mul_epu32(aOdd[q], s);
            u[q] = _mm_add_epi32(_mm_or_si128(_mm_and_si128(even, low), _mm_slli_epi64(odd, 32)), add[q]);
        }
        // The high halves, 16 bits a lane (the arithmetic shift keeps the pack from saturating).
        const __m128i h0 = _mm_packs_epi32(_mm_srai_epi32(u[0], 16), _mm_srai_epi32(u[1], 16));
        const __m128i h1 = _mm_packs_epi32(_mm_srai_epi32(u[2], 16), _mm_srai_epi32(u[3], 16));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(h0, ones), _mm_cmpeq_epi16(h1, ones))) != 0) {
            auto st = std::uint32_t(_mm_cvtsi128_si32(s));
            for (std::size_t k = n; k < n + 16; ++k) {
                st = GenRandomStep(st);
                field[k] = std::int8_t(std::uint8_t(half - scalar(st)));
            }
            s = _mm_set1_epi32(std::int32_t(st));
            continue;
        }
        const __m128i v0 = _mm_and_si128(_mm_sub_epi16(halfLanes, remainder(h0)), bytes);
        const __m128i v1 = _mm_and_si128(_mm_sub_epi16(halfLanes, remainder(h1)), bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(field + n), _mm_packus_epi16(v0, v1));
        s = _mm_shuffle_epi32(u[3], 0xFF);
    }
    state = std::uint32_t(_mm_cvtsi128_si32(s));
    return n;
}
#endif

// ---- smoothing ----

// One cell of both fields smoothed in place (indices in cells): the mean of its four neighbours
// averaged with itself. Returns nonzero when either value changed.
inline std::int32_t SmoothCell(std::int8_t* f, std::ptrdiff_t i, std::ptrdiff_t left, std::ptrdiff_t right,
                               std::ptrdiff_t up, std::ptrdiff_t down) {
    std::int8_t* c = f + 2 * i;
    const std::int8_t *l = f + 2 * left, *r = f + 2 * right, *u = f + 2 * up, *d = f + 2 * down;
    const auto nx = std::int8_t(((d[0] + u[0] + r[0] + l[0]) / 4 + c[0]) / 2);
    const auto ny = std::int8_t(((d[1] + u[1] + r[1] + l[1]) / 4 + c[1]) / 2);
    const std::int32_t changed = (nx ^ c[0]) | (ny ^ c[1]);
    c[0] = nx;
    c[1] = ny;
    return changed;
}

// One row of a pass, left to right. Nonzero when any value changed.
std::int32_t SmoothRow(std::int8_t* f, std::int32_t width, std::int32_t height, std::int32_t y, bool wrap) {
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t row = y * w;
    const std::ptrdiff_t up = (y > 0 ? row - w : wrap ? (height - 1) * w : row) - row;
    const std::ptrdiff_t down = (y < height - 1 ? row + w : wrap ? 0 : row) - row;
    // The first and last cells read across the edge (themselves without wrapping); the rest
    // without any test.
    std::int32_t changed =
        SmoothCell(f, row, wrap ? row + w - 1 : row, w > 1 ? row + 1 : row, row + up, row + down);
    for (std::ptrdiff_t i = row + 1; i < row + w - 1; ++i) changed |= SmoothCell(f, i, i - 1, i + 1, i + up, i + down);
    if (w > 1) {
        const std::ptrdiff_t i = row + w - 1;
        changed |= SmoothCell(f, i, i - 1, wrap ? row : i, i + up, i + down);
    }
    return changed;
}

#if defined(__SSE2__)
// Eight rows at once as a wavefront: lane k holds row y0 + k, each row one cell behind the row
// above, so that step t works on cells (t - k, y0 + k). A cell's left neighbour and upper
// neighbour are then the previous step's results (lane k and lane k - 1), its right and lower
// neighbours the next step's input (lane k and lane k + 1), as the row order has them. The cells
// stay in the field in row order and go through registers eight steps at a time: row k loaded
// from column t0 - k and transposed gives the eight steps' vectors.

// DX and DY of eight cells in 16-bit lanes.
struct Lanes {
    __m128i x, y;
};

inline __m128i LoadCells(const std::int8_t* f, std::ptrdiff_t cell) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + 2 * cell));
}
inline void StoreCells(std::int8_t* f, std::ptrdiff_t cell, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(f + 2 * cell), v);
}
// One cell's (DX, DY) pair as a 16-bit value.
inline std::int32_t CellPair(const std::int8_t* f, std::ptrdiff_t cell) {
    std::uint16_t v;
    std::memcpy(&v, f + 2 * cell, 2);
    return v;
}
inline Lanes Split(__m128i pairs) {
    return {_mm_srai_epi16(_mm_slli_epi16(pairs, 8), 8), _mm_srai_epi16(pairs, 8)};
}
inline __m128i Join(const Lanes& v) {
    return _mm_or_si128(_mm_and_si128(v.x, _mm_set1_epi16(0xFF)), _mm_slli_epi16(v.y, 8));
}
// b where mask is set, else a.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, b), _mm_andnot_si128(mask, a));
}
inline Lanes Select(__m128i mask, const Lanes& a, const Lanes& b) {
    return {Select(mask, a.x, b.x), Select(mask, a.y, b.y)};
}
// Lanes j with lo <= j < hi.
inline __m128i LaneRange(std::ptrdiff_t lo, std::ptrdiff_t hi) {
    const __m128i j = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const auto from = std::int16_t(std::clamp<std::ptrdiff_t>(lo, 0, 8) - 1);
    const auto to = std::int16_t(std::clamp<std::ptrdiff_t>(hi, 0, 8));
    return _mm_and_si128(_mm_cmpgt_epi16(j, _mm_set1_epi16(from)), _mm_cmplt_epi16(j, _mm_set1_epi16(to)));
}
// The pairs of one column of the band (lane k: row y0 + k), without a vector load.
inline __m128i ColumnPairs(const std::int8_t* f, const std::ptrdiff_t* rows, std::ptrdiff_t x) {
    std::int16_t v[8];
    for (int k = 0; k < 8; ++k) v[k] = std::int16_t(CellPair(f, rows[k] + x));
    return _mm_setr_epi16(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// Rows become columns: lane j of v[k] goes to lane k of v[j].
inline void Transpose8(__m128i v[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
    const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
    const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
    const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    v[0] = _mm_unpacklo_epi64(b0, b4);
    v[1] = _mm_unpackhi_epi64(b0, b4);
    v[2] = _mm_unpacklo_epi64(b1, b5);
    v[3] = _mm_unpackhi_epi64(b1, b5);
    v[4] = _mm_unpacklo_epi64(b2, b6);
    v[5] = _mm_unpackhi_epi64(b2, b6);
    v[6] = _mm_unpacklo_epi64(b3, b7);
    v[7] = _mm_unpackhi_epi64(b3, b7);
}

// ((sum / 4) + c) / 2 with both quotients truncated toward zero, for sums of four bytes
// (-512 .. 508, whose top two bits are set exactly when negative) and byte values c.
inline __m128i SmoothLanes(__m128i sum, __m128i c) {
    const __m128i a = _mm_srai_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 14)), 2);
    const __m128i v = _mm_add_epi16(a, c);
    return _mm_srai_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 15)), 1);
}

// Rows y0 .. y0 + 7 of a pass (width and height at least 9), eight steps at a time.
struct Band {
    std::ptrdiff_t rows[8];
    std::ptrdiff_t above, below;  // the rows beyond the band
    Lanes lastColumn{}, firstColumn{};
    __m128i steps[2][8];
    __m128i* cur = steps[0];
    __m128i* next = steps[1];
    __m128i out[8];
    Lanes prev{}, c{};
    __m128i changed = _mm_setzero_si128();
    std::ptrdiff_t t0 = 0;
    bool edge = false;

    Band(const Band&) = delete;  // cur and next point into steps
    Band& operator=(const Band&) = delete;
    Band(const std::int8_t* f, std::int32_t width, std::int32_t height, std::int32_t y0, bool wrap) {
        const std::ptrdiff_t w = width;
        for (int k = 0; k < 8; ++k) rows[k] = (y0 + k) * w;
        // Above the band settled in this pass, below it not yet; without wrapping the band's own
        // first or last row stands in (still unchanged where it is read).
        above = y0 > 0 ? rows[0] - w : wrap ? (height - 1) * w : rows[0];
        below = y0 + 8 < height ? rows[7] + w : wrap ? 0 : rows[7];
        // Across the side edges: wrapping, the last column unchanged and the first column settled
        // (read once the first columns are stored); else the cell itself.
        if (wrap) lastColumn = Split(ColumnPairs(f, rows, w - 1));
        prev = {_mm_setzero_si128(), _mm_setzero_si128()};
        Load(f, 0, cur);
    }
    // Row k from column t0 - k, transposed: v[j] holds step t0 + j.
    void Load(const std::int8_t* f, std::ptrdiff_t from, __m128i* v) const {
        for (int k = 0; k < 8; ++k) v[k] = LoadCells(f, rows[k] + from - k);
        Transpose8(v);
    }
};

// Steps t0 .. t0 + 7 of a band: Begin, Step(0) .. Step(7), Finish (which stores them).
inline void Begin(Band& b, const std::int8_t* f, std::ptrdiff_t w) {
    b.Load(f, b.t0 + 8, b.next);
    // Steps where some lane is at a side edge or outside the row: lane t at column 0 for t < 8,
    // lane t - (w - 1) at column w - 1.
    b.edge = b.t0 < 8 || b.t0 + 8 >= w;
    b.c = Split(b.cur[0]);
}

inline void Step(Band& b, const std::int8_t* f, std::ptrdiff_t w, bool wrap, int j) {
    const std::ptrdiff_t t = b.t0 + j;
    const Lanes n = Split(j < 7 ? b.cur[j + 1] : b.next[0]);
    // The row above for lane 0 and the row below for lane 7.
    const Lanes e = Split(_mm_insert_epi16(_mm_insert_epi16(_mm_setzero_si128(), CellPair(f, b.above + t), 0),
                                           CellPair(f, b.below + t - 7), 7));
    Lanes left = b.prev, right = n;
    if (b.edge) {
        left = Select(LaneRange(t, t + 1), b.prev, wrap ? b.lastColumn : b.c);
        right = Select(LaneRange(t - (w - 1), t - (w - 1) + 1), n, wrap ? b.firstColumn : b.c);
    }
    const __m128i sx = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(_mm_srli_si128(n.x, 2), e.x), right.x),
                                     _mm_add_epi16(left.x, _mm_slli_si128(b.prev.x, 2)));
    const __m128i sy = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(_mm_srli_si128(n.y, 2), e.y), right.y),
                                     _mm_add_epi16(left.y, _mm_slli_si128(b.prev.y, 2)));
    b.prev = {SmoothLanes(sx, b.c.x), SmoothLanes(sy, b.c.y)};
    b.out[j] = Join(b.prev);
    // Only lanes on the canvas count (lane k is at column t - k).
    const __m128i diff = _mm_xor_si128(b.out[j], b.cur[j]);
    b.changed = _mm_or_si128(b.changed, b.edge ? _mm_and_si128(diff, LaneRange(t - w + 1, t + 1)) : diff);
    b.c = n;
}

inline void Finish(Band& b, std::int8_t* f, std::ptrdiff_t w, bool wrap) {
    Transpose8(b.out);
    for (int k = 0; k < 8; ++k) {
        const std::ptrdiff_t at = b.rows[k] + b.t0 - k;
        // At the edges only the row's own columns are written; the rest is stored as it is now.
        StoreCells(f, at, b.edge ? Select(LaneRange(k - b.t0, w - b.t0 + k), LoadCells(f, at), b.out[k]) : b.out[k]);
    }
    if (wrap && b.t0 == 0) b.firstColumn = Split(ColumnPairs(f, b.rows, 0));
    std::swap(b.cur, b.next);
    b.t0 += 8;
}

inline bool Changed(const Band& b) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(b.changed, _mm_setzero_si128())) != 0xFFFF;
}

// One band alone.
bool SmoothBand(std::int8_t* f, std::int32_t width, std::int32_t height, std::int32_t y0, bool wrap) {
    Band b(f, width, height, y0, wrap);
    const std::ptrdiff_t w = width;
    while (b.t0 < w + 7) {
        Begin(b, f, w);
        for (int j = 0; j < 8; ++j) Step(b, f, w, wrap, j);
        Finish(b, f, w, wrap);
    }
    return Changed(b);
}

// Two bands, the lower two chunks (16 steps) behind, their steps interleaved so that each one's
// chain of left and upper neighbours overlaps the other's. By then the upper band has stored every
// cell of its last row that the lower one reads as the row above (lane 7 settles column t - 7 at
// step t), and the lower band has not yet reached a cell of its first row that the upper one still
// reads as unchanged.
bool SmoothBandPair(std::int8_t* f, std::int32_t width, std::int32_t height, std::int32_t y0, bool wrap) {
    Band a(f, width, height, y0, wrap), b(f, width, height, y0 + 8, wrap);
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t end = w + 7;
    while (a.t0 < end) {
        Begin(a, f, w);
        if (a.t0 < 16) {
            for (int j = 0; j < 8; ++j) Step(a, f, w, wrap, j);
        } else {
            Begin(b, f, w);
            for (int j = 0; j < 8; ++j) {
                Step(a, f, w, wrap, j);
                Step(b, f, w, wrap, j);
            }
            Finish(b, f, w, wrap);
        }
        Finish(a, f, w, wrap);
    }
    while (b.t0 < end) {
        Begin(b, f, w);
        for (int j = 0; j < 8; ++j) Step(b, f, w, wrap, j);
        Finish(b, f, w, wrap);
    }
    return Changed(a) || Changed(b);
}
#endif

// ---- displacement ----

// v reduced into 0..size-1 by whole sizes; for |v| up to one size this is the single correction.
inline std::int32_t WrapInto(std::int32_t v, std::int32_t size) {
    if (v < 0) {
        v += size;
        if (v < 0) v = v % size + size;
    } else if (v >= size) {
        v -= size;
        if (v >= size) v %= size;
    }
    return v == size ? 0 : v;
}

}  // namespace

void DrawOffsets(Generator& g, std::int8_t* field, std::size_t draws, std::int32_t range) {
    const std::int32_t half = range / 2;
    const auto r = std::int16_t(std::uint16_t(range));  // what GenRandom divides by
    if (r <= 0) {
        for (std::size_t n = 0; n < draws; ++n) field[n] = std::int8_t(std::uint8_t(half - GenRandom(g, range)));
        return;
    }
    std::uint32_t state = g.RandomState;
    std::size_t n = 0;
#if defined(__SSE2__)
    n = DrawBlocks(state, field, draws, r, half);
#endif
    // GenRandom inlined, the state in a register. The state's chain shortened: the reduction
    // subtracts 2^32 - 5, that is adds 5 modulo 2^32, so the next product is t * multiplier plus
    // 5 * multiplier when t was reduced, and the multiply need not wait for the comparison.
    const ScalarRemainder remainder{std::uint32_t(r)};
    constexpr std::uint32_t reducedIncrement = kRandomIncrement + 5u * kRandomMultiplier;
    std::uint32_t t = state * kRandomMultiplier + kRandomIncrement;  // the next state unreduced
    for (; n < draws; ++n) {
        const bool over = t >= kRandomModulus;
        state = over ? t + 5u : t;
        t = t * kRandomMultiplier + (over ? reducedIncrement : kRandomIncrement);
        field[n] = std::int8_t(std::uint8_t(half - remainder(state)));
    }
    g.RandomState = state;
}

bool SmoothOffsets(std::int8_t* field, std::int32_t width, std::int32_t height, bool wrap) {
    std::int32_t changed = 0;
    std::int32_t y = 0;
#if defined(__SSE2__)
    // A band's first and last steps need the other edge column untouched or settled, and a
    // wrapped single band would read its own unstored cells as the row below the last.
    if (width >= 9 && height >= 9) {
        for (; y + 16 <= height; y += 16) changed |= SmoothBandPair(field, width, height, y, wrap);
        if (y + 8 <= height) {
            changed |= SmoothBand(field, width, height, y, wrap);
            y += 8;
        }
    }
#endif
    for (; y < height; ++y) changed |= SmoothRow(field, width, height, y, wrap);
    return changed != 0;
}

void CopyAndWarp(Canvas& c, const std::int8_t* field, std::int32_t reach) {
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const bool wrap = c.WrapEdges == 1;
    const std::uint8_t* src = c.LayerBuffer.get();
    std::uint8_t* dst = c.ImageBuffer.get();
    // The copy runs `reach` rows ahead of the rows being written, so that the rows a row reads
    // are copied while they are still in the cache; with wrapping the last `reach` rows, which
    // the first rows read, are copied first. Small canvases are copied whole.
    std::int32_t copied = 0;      // rows [0, copied) are copied
    std::int32_t copyEnd = height;  // and rows [copyEnd, height)
    auto copyRows = [&c](std::int32_t from, std::int32_t to) {
        if (to > from)
            std::memcpy(c.LayerBuffer.get() + c.RowOffsets[std::size_t(from)],
                        c.ImageBuffer.get() + c.RowOffsets[std::size_t(from)], std::size_t(to - from) * std::size_t(c.Stride));
    };
    if (reach < 0 || 2 * std::int64_t(reach) + 1 >= height) {
        copyRows(0, height);
        copied = height;
    } else if (wrap) {
        copyEnd = height - reach;
        copyRows(copyEnd, height);
    }
#if defined(__SSE2__)
    // Eight pixels at a time in 16-bit lanes: coordinates stay below 2^15 for canvases up to
    // 2^14, and one correction covers every offset (at most 128) on sides of 128 or more.
    const bool lanes = width <= 16384 && height <= 16384 && (!wrap || (width >= 128 && height >= 128));
    const __m128i zero = _mm_setzero_si128();
    const __m128i step = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i widthLanes = _mm_set1_epi16(std::int16_t(width));
    const __m128i heightLanes = _mm_set1_epi16(std::int16_t(height));
    const __m128i lastX = _mm_set1_epi16(std::int16_t(width - 1));
    const __m128i lastY = _mm_set1_epi16(std::int16_t(height - 1));
    const __m128i rowScale = _mm_unpacklo_epi16(_mm_set1_epi16(1), widthLanes);  // sx * 1 + sy * width
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
#endif
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t ahead = std::min(y + reach + 1, copyEnd);
        if (copied < ahead) {
            copyRows(copied, ahead);
            copied = ahead;
        }
        const std::ptrdiff_t row = std::ptrdiff_t(y) * width;
        std::uint8_t* out = dst + c.RowOffsets[std::size_t(y)];
        std::int32_t x = 0;
#if defined(__SSE2__)
        if (lanes) {
            const __m128i ys = _mm_set1_epi16(std::int16_t(y));
            for (; x + 8 <= width; x += 8) {
                const Lanes d = Split(LoadCells(field, row + x));
                __m128i sx = _mm_sub_epi16(_mm_add_epi16(_mm_set1_epi16(std::int16_t(x)), step), d.x);
                __m128i sy = _mm_sub_epi16(ys, d.y);
                __m128i keep = _mm_set1_epi16(-1);
                if (wrap) {
                    sx = _mm_add_epi16(sx, _mm_and_si128(_mm_cmplt_epi16(sx, zero), widthLanes));
                    sx = _mm_sub_epi16(sx, _mm_and_si128(_mm_cmpgt_epi16(sx, lastX), widthLanes));
                    sy = _mm_add_epi16(sy, _mm_and_si128(_mm_cmplt_epi16(sy, zero), heightLanes));
                    sy = _mm_sub_epi16(sy, _mm_and_si128(_mm_cmpgt_epi16(sy, lastY), heightLanes));
                } else {
                    // Pixels displaced off the canvas keep their value (and read pixel (0, 0)).
                    const __m128i inX = _mm_andnot_si128(_mm_cmplt_epi16(sx, zero), _mm_cmplt_epi16(sx, widthLanes));
                    const __m128i inY = _mm_andnot_si128(_mm_cmplt_epi16(sy, zero), _mm_cmplt_epi16(sy, heightLanes));
                    keep = _mm_and_si128(inX, inY);
                    sx = _mm_and_si128(sx, keep);
                    sy = _mm_and_si128(sy, keep);
                }
                alignas(16) std::int32_t at[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(at),
                                _mm_slli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(sx, sy), rowScale), 2));
                _mm_store_si128(reinterpret_cast<__m128i*>(at + 4),
                                _mm_slli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(sx, sy), rowScale), 2));
                auto pixel = [src](std::int32_t offset) {
                    std::int32_t v;
                    std::memcpy(&v, src + offset, 4);
                    return _mm_cvtsi32_si128(v);
                };
                const __m128i lo = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pixel(at[0]), pixel(at[1])),
                                                      _mm_unpacklo_epi32(pixel(at[2]), pixel(at[3])));
                const __m128i hi = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pixel(at[4]), pixel(at[5])),
                                                      _mm_unpacklo_epi32(pixel(at[6]), pixel(at[7])));
                auto* p = reinterpret_cast<__m128i*>(out + 4 * x);
                const __m128i maskLo = _mm_and_si128(colour, _mm_unpacklo_epi16(keep, keep));
                const __m128i maskHi = _mm_and_si128(colour, _mm_unpackhi_epi16(keep, keep));
                _mm_storeu_si128(p, Select(maskLo, _mm_loadu_si128(p), lo));
                _mm_storeu_si128(p + 1, Select(maskHi, _mm_loadu_si128(p + 1), hi));
            }
        }
#endif
        for (; x < width; ++x) {
            std::int32_t sx = x - field[2 * (row + x)];
            std::int32_t sy = y - field[2 * (row + x) + 1];
            if (wrap) {
                // One width corrects any offset on canvases of 129 or more; smaller ones need more.
                sx = WrapInto(sx, width);
                sy = WrapInto(sy, height);
            } else if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
                continue;
            }
            std::memcpy(out + 4 * x, src + c.RowOffsets[std::size_t(sy)] + 4 * sx, 3);
        }
    }
}

}  // namespace orvane::gen
