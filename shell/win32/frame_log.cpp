// The Windows half of the frame log: the variable, the wall clock and the process's CPU time.
#include "shell/frame_log.h"

#include <windows.h>

namespace {

std::uint64_t FileTimeValue(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

std::uint64_t WallMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (FileTimeValue(now) - 116444736000000000ULL) / 10000;  // 100 ns since 1601 -> ms since 1970
}

std::uint64_t CpuUs() {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return 0;
    return (FileTimeValue(kernel) + FileTimeValue(user)) / 10;
}

}  // namespace

void FrameLogOpen(FrameLog& log) {
    char path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("ORVANE_FRAME_LOG", path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    log.path = path;
    log.wallMs = WallMs;
    log.cpuUs = CpuUs;
    log.startMs = WallMs();
}
