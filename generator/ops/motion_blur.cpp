// MotionBlur's sums for aslant lines by prefix sums along a step of the line.
//
// The samples form a kernel K: a count for each distinct offset. With a step d and prefix sums
// P(X) = S(X) + P(X - d) of the edge-extended copy S, any kernel gives
//   sum over m of K(m) S(p + m)  =  sum over X of K'(X) P(p + X),   K'(X) = K(X) - K(X + d).
// Along a line, K and K shifted by a step d that follows the line nearly coincide, so K' has few
// entries (36 instead of 118 distinct offsets for n = 64 at 30 degrees). The sums are kept modulo
// 2^16: every true sum is at most 255 per sample, below 2^16 for up to 256 samples, so it comes
// out exact. Reads the LayerBuffer and BlurOffsets, writes bytes 0..2 of the ImageBuffer.
#include "generator/ops/motion_blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane::gen {

LineMeanDivider::LineMeanDivider(std::int32_t samples) {
    const std::uint32_t n = std::uint32_t(samples / 2);
    if ((n & (n - 1)) == 0) {
        // n = 2^k: the quotient is v >> (k + 1), a multiply by 2^(15 - k) and the high half.
        std::uint32_t k = 0;
        while ((1u << k) < n) ++k;
        magic = 1u << (15 - k);
        return;
    }
    // v / 2n = (v >> 1) / n; (v >> 1) <= 255 n < 2^15, and the largest 16-bit magic of
    // ceil(2^(16 + post) / n) is exact for every such numerator (checked for each n by the tests).
    pre = 1;
    while ((((1u << (16 + post + 1)) + n - 1) / n) <= 0xFFFF) ++post;
    magic = ((1u << (16 + post)) + n - 1) / n;
}

namespace {

struct Point {
    std::int32_t x, y;
};

// A term of K': the prefix sums at offset (x, y) taken `weight` times.
struct Term {
    std::int32_t x, y, weight;
};

// Sample counts per offset over the offsets' bounding box.
class Kernel {
public:
    explicit Kernel(const std::vector<Point>& offsets) {
        x0 = x1 = offsets[0].x;
        y0 = y1 = offsets[0].y;
        for (const Point& o : offsets) {
            x0 = std::min(x0, o.x), x1 = std::max(x1, o.x);
            y0 = std::min(y0, o.y), y1 = std::max(y1, o.y);
        }
        width_ = x1 - x0 + 1;
        counts_.assign(std::size_t(width_) * std::size_t(y1 - y0 + 1), 0);
        for (const Point& o : offsets) {
            std::int32_t& c = counts_[Index(o.x, o.y)];
            if (c++ == 0) points.push_back(o);
        }
    }
    std::int32_t At(std::int32_t x, std::int32_t y) const {
        return x < x0 || x > x1 || y < y0 || y > y1 ? 0 : counts_[Index(x, y)];
    }
    // Entries of K' for the step d, or `limit` once they reach it.
    std::int32_t TermCount(Point d, std::int32_t limit) const {
        std::int32_t count = 0;
        for (const Point& m : points) {
            count += At(m.x + d.x, m.y + d.y) != At(m.x, m.y);
            count += At(m.x - d.x, m.y - d.y) == 0;
            if (count >= limit) return limit;
        }
        return count;
    }
    std::vector<Term> Terms(Point d) const {
        std::vector<Term> terms;
        for (const Point& m : points) {
            const std::int32_t k = At(m.x, m.y);
            if (const std::int32_t w = k - At(m.x + d.x, m.y + d.y)) terms.push_back({m.x, m.y, w});
            if (At(m.x - d.x, m.y - d.y) == 0) terms.push_back({m.x - d.x, m.y - d.y, -k});
        }
        return terms;
    }

    std::int32_t x0, x1, y0, y1;
    std::vector<Point> points;  // the distinct offsets

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return std::size_t(y - y0) * std::size_t(width_) + std::size_t(x - x0);
    }
    std::int32_t width_;
    std::vector<std::int32_t> counts_;
};

// The step with the fewest terms among the differences of samples k = 1 .. 48 apart (rounded
// either way, they hold the lattice steps closest to the line) and the four unit steps; a step
// along a row counts two terms more, its prefix sums running pixel after pixel. Steps point
// down, or right along a row, so prefix sums run top to bottom and left to right.
Point ChooseStep(const Kernel& kernel, const std::vector<Point>& offsets) {
    std::vector<Point> steps = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    const std::int32_t samples = std::int32_t(offsets.size());
    for (std::int32_t k = 1; k <= std::min(48, samples - 1); ++k)
        for (std::int32_t part = 0; part <= 4; ++part) {
            const std::int32_t i = (samples - 1 - k) * part / 4;
            Point d{offsets[std::size_t(i + k)].x - offsets[std::size_t(i)].x,
                    offsets[std::size_t(i + k)].y - offsets[std::size_t(i)].y};
            if (d.y < 0 || (d.y == 0 && d.x < 0)) d = {-d.x, -d.y};
            if (d.x != 0 || d.y != 0) steps.push_back(d);
        }
    auto less = [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(steps.begin(), steps.end(), less);
    steps.erase(std::unique(steps.begin(), steps.end(), [](Point a, Point b) { return a.x == b.x && a.y == b.y; }),
                steps.end());
    Point best = steps[0];
    std::int32_t fewest = 1 << 30;
    for (const Point& d : steps) {
        const std::int32_t extra = d.y == 0 ? 2 : 0;
        const std::int32_t count = kernel.TermCount(d, fewest - extra) + extra;
        if (count < fewest) fewest = count, best = d;
    }
    return best;
}

// Pixels of a row summed at once: four vectors of two pixels' four 16-bit lanes.
constexpr std::int32_t kChunk = 8;

}  // namespace

bool BlurAlongLine(Generator& g, std::int32_t samples) {
    if (samples < 2 || samples > kLineSumMaxSamples || samples % 2 != 0) return false;
    const Canvas& c = g.canvas;
    const std::int32_t width = c.Width;
    const std::int32_t height = c.Height;
    const bool wrap = c.WrapEdges == 1;

    // Offsets as sampled: clamped ones beyond the canvas all land on its edge, so they are
    // saturated there (and share a count).
    std::vector<Point> offsets(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::int32_t ox = g.BlurOffsets[0][i], oy = g.BlurOffsets[1][i];
        offsets[i] = wrap ? Point{ox, oy}
                          : Point{std::clamp(ox, -(width - 1), width - 1), std::clamp(oy, -(height - 1), height - 1)};
    }
    const Kernel kernel(offsets);
    const Point d = ChooseStep(kernel, offsets);
    // Terms of weight 1, then -1, then the others (repeated or cancelled offsets).
    std::vector<Term> terms = kernel.Terms(d);
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) {
        auto rank = [](std::int32_t w) { return w == 1 ? 0 : w == -1 ? 1 : 2; };
        return rank(a.weight) < rank(b.weight);
    });
#if defined(__SSE2__)
    auto weighing = [&](std::int32_t w) {
        return std::size_t(std::count_if(terms.begin(), terms.end(), [w](const Term& t) { return t.weight == w; }));
    };
    const std::size_t plusEnd = weighing(1), minusEnd = plusEnd + weighing(-1);
#endif

    // Canvas coordinates. The copy is extended over D = the canvas grown by the kernel's box, and
    // is zero beyond it; P is kept on D only: a step back from D never returns to it (D is a
    // box), so P outside D is zero wherever it is read (terms lie on the kernel or one step
    // before it, and steps point down or right).
    std::int32_t tx0 = terms[0].x, tx1 = terms[0].x;
    for (const Term& t : terms) tx0 = std::min(tx0, t.x), tx1 = std::max(tx1, t.x);
    const std::int32_t left = std::max({kernel.x0 - tx0, d.x, 0});
    const std::int32_t right = std::max({tx1 - kernel.x1, -d.x, 0}) + kChunk;  // chunks read past the last column
    const std::int32_t firstColumn = kernel.x0 - left;                           // X of stored column 0
    const std::size_t rowLanes = 4 * std::size_t(width - 1 + kernel.x1 + right - firstColumn + 1);
    // Rows of D from kernel.y0 on, the last `ringRows` kept: an output row reads rows from one
    // step above the kernel's top to its bottom.
    const std::int32_t ringRows = kernel.y1 - kernel.y0 + d.y + 1;
    std::vector<std::uint16_t> ring(std::size_t(ringRows) * rowLanes, 0);
    const std::vector<std::uint16_t> zeroRow(rowLanes, 0);
    // Row Y's lanes, indexed by 4 (X - firstColumn) + channel; rows above D are zero.
    auto ringRow = [&](std::int32_t Y) { return ring.data() + std::size_t((Y - kernel.y0) % ringRows) * rowLanes; };
    auto rowOf = [&](std::int32_t Y) -> const std::uint16_t* { return Y < kernel.y0 ? zeroRow.data() : ringRow(Y); };
    auto edgeColumn = [&](std::int32_t X) {
        return wrap ? (X < 0 ? X + width : X >= width ? X - width : X) : std::clamp(X, 0, width - 1);
    };

    const std::uint8_t* src = c.LayerBuffer.get();
    std::uint8_t* dst = c.ImageBuffer.get();
    const LineMeanDivider divide(samples);
    std::vector<const std::uint16_t*> at(terms.size());
    const std::int32_t lastX = width - 1 + kernel.x1;

    for (std::int32_t Y = kernel.y0; Y <= height - 1 + kernel.y1; ++Y) {
        // Prefix row Y: the extended copy's row plus the prefix row one step back. Both pointers
        // below address column X at 4 X (firstColumn <= 0 <= X - firstColumn).
        const std::int32_t sy = wrap ? (Y < 0 ? Y + height : Y >= height ? Y - height : Y) : std::clamp(Y, 0, height - 1);
        const std::uint8_t* srcRow = src + c.RowOffsets[std::size_t(sy)];
        std::uint16_t* row = ringRow(Y) - 4 * firstColumn;
        const std::uint16_t* back = (d.y == 0 ? row : rowOf(Y - d.y) - 4 * firstColumn) - 4 * d.x;
        auto scalar = [&](std::int32_t X) {
            const std::uint8_t* s = srcRow + 4 * edgeColumn(X);
            for (std::int32_t ch = 0; ch < 4; ++ch) row[4 * X + ch] = std::uint16_t(s[ch] + back[4 * X + ch]);
        };
        // Columns in order: with a step along the row (d.y = 0), a pixel needs the one d.x to
        // its left finished.
        std::int32_t X = kernel.x0;
        for (; X < 0; ++X) scalar(X);
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        auto source = [&](std::int32_t column) {  // two pixels' bytes as 16-bit lanes
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(srcRow + 4 * column)), zero);
        };
        if (d.y != 0 || d.x >= 2) {
            // Two pixels at a time: their steps back lie on another row or two or more pixels left.
            for (; X + 2 <= width; X += 2) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + 4 * X));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * X), _mm_add_epi16(source(X), b));
            }
        } else {
            // d = (1, 0), a running sum, four pixels at a time: the sums within the four, then
            // the sum before them added to all (one addition a step on the chain of carries).
            __m128i carry = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * (X - 1)));
            carry = _mm_unpacklo_epi64(carry, carry);
            for (; X + 4 <= width; X += 4) {
                __m128i a = source(X), b = source(X + 2);
                a = _mm_add_epi16(a, _mm_slli_si128(a, 8));
                b = _mm_add_epi16(_mm_add_epi16(b, _mm_slli_si128(b, 8)), _mm_unpackhi_epi64(a, a));
                a = _mm_add_epi16(a, carry);
                b = _mm_add_epi16(b, carry);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * X), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * X + 8), b);
                carry = _mm_unpackhi_epi64(b, b);
            }
        }
#endif
        for (; X <= lastX; ++X) scalar(X);

        // Output row y = Y - kernel.y1, whose deepest term row is now in.
        const std::int32_t y = Y - kernel.y1;
        if (y < 0) continue;
        for (std::size_t i = 0; i < terms.size(); ++i)
            at[i] = rowOf(y + terms[i].y) + 4 * (std::size_t(terms[i].x - firstColumn));
        std::uint8_t* out = dst + c.RowOffsets[std::size_t(y)];
#if defined(__SSE2__)
        const __m128i pre = _mm_cvtsi32_si128(std::int32_t(divide.pre));
        const __m128i post = _mm_cvtsi32_si128(std::int32_t(divide.post));
        const __m128i magic = _mm_set1_epi16(std::int16_t(divide.magic));
        const __m128i alpha = _mm_set1_epi32(std::int32_t(0xFF000000u));
        for (std::int32_t x0 = 0; x0 < width; x0 += kChunk) {
            __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0;
            auto load = [&](std::size_t i, std::int32_t k) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[i] + 4 * x0 + 8 * k));
            };
            std::size_t i = 0;
            for (; i < plusEnd; ++i) {
                a0 = _mm_add_epi16(a0, load(i, 0)), a1 = _mm_add_epi16(a1, load(i, 1));
                a2 = _mm_add_epi16(a2, load(i, 2)), a3 = _mm_add_epi16(a3, load(i, 3));
            }
            for (; i < minusEnd; ++i) {
                a0 = _mm_sub_epi16(a0, load(i, 0)), a1 = _mm_sub_epi16(a1, load(i, 1));
                a2 = _mm_sub_epi16(a2, load(i, 2)), a3 = _mm_sub_epi16(a3, load(i, 3));
            }
            for (; i < terms.size(); ++i) {
                const __m128i m = _mm_set1_epi16(std::int16_t(terms[i].weight));
                a0 = _mm_add_epi16(a0, _mm_mullo_epi16(load(i, 0), m)), a1 = _mm_add_epi16(a1, _mm_mullo_epi16(load(i, 1), m));
                a2 = _mm_add_epi16(a2, _mm_mullo_epi16(load(i, 2), m)), a3 = _mm_add_epi16(a3, _mm_mullo_epi16(load(i, 3), m));
            }
            auto mean = [&](__m128i v) { return _mm_srl_epi16(_mm_mulhi_epu16(_mm_srl_epi16(v, pre), magic), post); };
            const __m128i lo = _mm_packus_epi16(mean(a0), mean(a1));
            const __m128i hi = _mm_packus_epi16(mean(a2), mean(a3));
            std::uint8_t* o = out + 4 * x0;
            if (x0 + kChunk <= width) {
                auto put = [&](std::uint8_t* q, __m128i v) {
                    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(q),
                                     _mm_or_si128(_mm_and_si128(alpha, old), _mm_andnot_si128(alpha, v)));
                };
                put(o, lo);
                put(o + 16, hi);
            } else {
                alignas(16) std::uint8_t bytes[4 * kChunk];
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes), lo);
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16), hi);
                for (std::int32_t j = 0; j < width - x0; ++j) std::memcpy(o + 4 * j, bytes + 4 * j, 3);
            }
        }
#else
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t ch = 0; ch < 3; ++ch) {
                std::uint32_t sum = 0;
                for (std::size_t i = 0; i < terms.size(); ++i)
                    sum += std::uint32_t(terms[i].weight) * at[i][4 * x + ch];
                out[4 * x + ch] = std::uint8_t(divide(sum & 0xFFFFu));
            }
#endif
    }
    return true;
}

}  // namespace orvane::gen
