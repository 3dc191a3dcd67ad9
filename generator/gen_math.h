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
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);

}  // namespace orvane::gen::math
