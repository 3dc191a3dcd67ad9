// The generator's floating-point maths. Every operator calls these, never <cmath> directly, so
// that the Linux and Windows builds share one implementation and give the same bytes.
// Arithmetic rules of the pixel formulas: double precision in between, truncation toward zero
// on every float-to-integer conversion (plain C++ casts), single precision where stored.
#pragma once

#include <cmath>

namespace orvane::gen::math {

// The double nearest pi: every angle of the pixel formulas uses this one value.
constexpr double kPi = 3.141592653589793;

// sqrt is exactly rounded by IEEE 754 on every target, so the library's is safe to share.
inline double Sqrt(double x) { return std::sqrt(x); }
inline double Fabs(double x) { return std::fabs(x); }
inline double Floor(double x) { return std::floor(x); }

double Exp(double x);
double Log(double x);
double Pow(double x, double y);
double Sin(double x);
double Cos(double x);
// Sin(x) and Cos(x) at once, bit for bit the same, sharing the argument reduction.
void SinCos(double x, double& sine, double& cosine);
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);

// Approximations within a stated distance of the exact (real) function values, for callers that
// round the results further and can test that rounding: where the test cannot settle it, they
// take the correctly rounded functions above. Each returns false outside its range.
// |s - sin x| and |c - cos x| at most 2^-48; for |x| <= pi/4 also at most 2^-48 |sin x| and
// 2^-48 |cos x|. Range |x| <= 2^20.
bool SinCosApprox(double x, double& sine, double& cosine);
// x^y within 2^-48 |x^y| (beside the effect of y's own error: none, y is exact) for x in 2^-60 .. 1
// and |y log x| <= 700.
bool PowApprox(double x, double y, double& power);

}  // namespace orvane::gen::math
