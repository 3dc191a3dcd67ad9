// Vectors twice the SSE2 width (eight floats, four doubles) for the hot loops, on x86 processors
// that have them: such loops are functions marked ORVANE_WIDE, called only where
// WideVectorsAvailable() says so, and take the same steps in the same order as their SSE2
// versions, so that both give the same bits. Elsewhere, and in builds that define
// ORVANE_NARROW_VECTORS (to test the SSE2 paths on any processor), ORVANE_WIDE_VECTORS is not
// defined.
#pragma once

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(ORVANE_NARROW_VECTORS)
#define ORVANE_WIDE_VECTORS 1
#define ORVANE_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace orvane::gen {

// Whether this processor (and its system) runs the ORVANE_WIDE functions.
inline bool WideVectorsAvailable() {
#if defined(ORVANE_WIDE_VECTORS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace orvane::gen
