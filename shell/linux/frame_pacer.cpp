// Start times of frames on a grid of the interval.
#include "shell/linux/frame_pacer.h"

namespace orvane::linux_shell {

std::int64_t FrameWaitUs(FramePacer& p, std::int64_t nowUs) {
    if (p.intervalUs <= 0) return 0;
    if (p.nextUs == 0) p.nextUs = nowUs;
    const std::int64_t start = p.nextUs > nowUs ? p.nextUs : nowUs;
    // Late by less than an interval: stay on the grid, so the average rate stays exact. Later
    // than that: a new grid from this frame, rather than the missed frames back to back.
    p.nextUs = start - p.nextUs < p.intervalUs ? p.nextUs + p.intervalUs : start + p.intervalUs;
    return start - nowUs;
}

}  // namespace orvane::linux_shell
