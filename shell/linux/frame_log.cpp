// The Linux half of the frame log: the variable, the wall clock and the process's CPU time.
#include "shell/frame_log.h"

#include <time.h>

#include <cstdlib>

namespace {

std::uint64_t Read(clockid_t clock, long divisor) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::uint64_t(t.tv_sec) * (1000000000 / divisor) + std::uint64_t(t.tv_nsec / divisor);
}

std::uint64_t WallMs() { return Read(CLOCK_REALTIME, 1000000); }
std::uint64_t CpuUs() { return Read(CLOCK_PROCESS_CPUTIME_ID, 1000); }  // every thread of the process

}  // namespace

void FrameLogOpen(FrameLog& log) {
    const char* path = std::getenv("ORVANE_FRAME_LOG");
    if (path == nullptr || *path == '\0') return;
    log.path = path;
    log.wallMs = WallMs;
    log.cpuUs = CpuUs;
    log.startMs = WallMs();
}
