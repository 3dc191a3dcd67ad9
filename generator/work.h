// Work estimates of operator records, made from a record's words and the canvas size alone,
// before anything runs: the program check refuses a program whose estimate passes a budget, so
// no program can occupy a core for long, and every image that is made is made in full.
//
// A unit is about one simple pixel operation (a pixel read, changed and written: roughly a
// nanosecond). Each operator's estimate sits next to the operator (NameWork in its family file,
// listed with the operator in the opcode table) and is an upper bound of the work its words can
// ask for, with either edge mode; sums and products saturate, so no word can overflow them.
#pragma once

#include <cstdint>

#include "generator/op_args.h"

namespace orvane::gen {

using Work = std::uint64_t;

// Saturating arithmetic on estimates.
constexpr Work kWorkMax = UINT64_MAX;
inline Work WorkAdd(Work a, Work b) { return a > kWorkMax - b ? kWorkMax : a + b; }
inline Work WorkMul(Work a, Work b) { return b != 0 && a > kWorkMax / b ? kWorkMax : a * b; }
// A signed count as a number of repetitions: below 1 none.
inline Work Times(std::int64_t n) { return n > 0 ? Work(n) : 0; }

// The canvas an estimate is made for.
struct WorkCanvas {
    std::int32_t width;
    std::int32_t height;
    Work Pixels() const { return Work(width) * Work(height); }
    // `perPixel` units for every pixel of the canvas.
    Work PerPixel(Work perPixel) const { return WorkMul(Pixels(), perPixel); }
};

// The largest magnitude GenRandom(range) returns: it reads the low 16 bits of the range as a
// signed number; a positive one gives 0..range-1, a negative one any 16-bit value, 0 gives 0.
inline std::int32_t RandomBound(std::int32_t range) {
    const auto r = std::int16_t(std::uint16_t(std::uint32_t(range)));
    return r > 0 ? r - 1 : r < 0 ? 32768 : 0;
}

// Every record costs at least this (the driver's own step), so the count of records is bounded too.
constexpr Work kRecordWork = 8;

}  // namespace orvane::gen
