// The clocks of the Linux front-ends' main loops: the monotonic clock in microseconds, the scene
// core's 32-bit millisecond tick count taken from it, and the local time as the clock text.
//
// Entry points:
//   MonotonicUs()          microseconds of CLOCK_MONOTONIC
//   TickCount()            the scene clock's ticks: wraps after 49.7 days like the Windows one
//   LocalClockText(text)   the local time as HH:MM:SS
#pragma once

#include <time.h>

#include <cstdint>

#include "shell/scene.h"

namespace orvane::linux_shell {

inline std::int64_t MonotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

inline std::uint32_t TickCount() { return std::uint32_t(MonotonicUs() / 1000); }

inline void LocalClockText(char (&text)[9]) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    shell::FormatClockText(text, unsigned(local.tm_hour), unsigned(local.tm_min), unsigned(local.tm_sec));
}

}  // namespace orvane::linux_shell
