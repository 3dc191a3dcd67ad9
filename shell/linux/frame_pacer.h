// Frame pacing of the Linux front-ends: at most one frame per --delay microseconds, on a fixed grid so
// that the average rate is exact, without catching up in bursts after a slow frame. The scene's
// clocks are read from the system clock each frame, so pacing never moves them. Pure.
//
// Entry point:
//   FrameWaitUs(pacer, nowUs)   after a frame: microseconds to wait before starting the next
//                               (none after the first frame, nor after a frame that ran late)
#pragma once

#include <cstdint>

namespace orvane::linux_shell {

struct FramePacer {
    std::int64_t intervalUs = 16666;  // --delay; 0 or less: no cap
    std::int64_t nextUs = 0;          // earliest start of the next frame; 0 before the first frame
};

std::int64_t FrameWaitUs(FramePacer& p, std::int64_t nowUs);

}  // namespace orvane::linux_shell
