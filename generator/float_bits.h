// A double's bits and back, and the nearest integer by the add-and-subtract trick: the pieces the
// exact elementary functions (gen_math.cpp) and the bounded approximations (approx_runs.h) share.
#pragma once

#include <cstdint>
#include <cstring>

namespace orvane::gen::bits {

inline std::uint64_t BitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double FromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Nearest integer (ties either way) as a double, for |v| < 2^51: the add pushes the fraction out.
inline double RoundToInt(double v) {
    constexpr double kShifter = 0x1.8p52;
    return (v + kShifter) - kShifter;
}

}  // namespace orvane::gen::bits
