// The SSE2 intrinsics of the generator's vector paths, for x86 and for WebAssembly SIMD (emscripten
// translates <emmintrin.h> with -msse2 -msimd128), with the two conversions that its translation
// works out a lane at a time given as one instruction of either machine:
//   TruncateFloats(v)    _mm_cvttps_epi32: four floats truncated toward zero
//   TruncateDoubles(v)   _mm_cvttpd_epi32: two doubles truncated toward zero (lanes 2, 3 zero)
// Both agree with the x86 instruction on every lane within (-2^31 - 1, 2^31). A lane outside it
// (or not a number) gives -2^31 on x86 and saturates on WebAssembly (not a number gives 0): every
// caller either keeps its lanes in range or tells such lanes apart by their input.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace orvane::gen::sse2 {

inline __m128i TruncateFloats(__m128 v) {
#if defined(__wasm_simd128__)
    return (__m128i)wasm_i32x4_trunc_sat_f32x4((v128_t)v);
#else
    return _mm_cvttps_epi32(v);
#endif
}

inline __m128i TruncateDoubles(__m128d v) {
#if defined(__wasm_simd128__)
    return (__m128i)wasm_i32x4_trunc_sat_f64x2_zero((v128_t)v);
#else
    return _mm_cvttpd_epi32(v);
#endif
}

}  // namespace orvane::gen::sse2
#endif
