// Frame statistics written as "key value" lines.
#include "shell/win32/frame_log.h"

#include <windows.h>

#include <cstdio>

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
    log.startMs = WallMs();
}

void FrameLogFrame(FrameLog& log) {
    if (log.path.empty()) return;
    const std::uint64_t now = WallMs();
    if (log.frames++ == 0) {
        log.firstFrameMs = now;
        log.firstFrameCpuUs = CpuUs();
    }
    log.lastFrameMs = now;
}

void FrameLogWrite(const FrameLog& log) {
    if (log.path.empty()) return;
    FILE* f = std::fopen(log.path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "frames %llu\nstart_ms %llu\nfirst_frame_ms %llu\nlast_frame_ms %llu\ncpu_us_after_first_frame %llu\n",
                 static_cast<unsigned long long>(log.frames), static_cast<unsigned long long>(log.startMs),
                 static_cast<unsigned long long>(log.firstFrameMs), static_cast<unsigned long long>(log.lastFrameMs),
                 static_cast<unsigned long long>(log.frames != 0 ? CpuUs() - log.firstFrameCpuUs : 0));
    std::fclose(f);
}
