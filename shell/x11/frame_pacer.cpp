// Deadline grid of the frame cap.
#include "shell/x11/frame_pacer.h"

namespace orvane::x11 {

std::int64_t FrameWaitUs(FramePacer& p, std::int64_t nowUs) {
    if (p.intervalUs <= 0) return 0;
    // First frame, or more than a whole interval late: start a new grid here rather than run
    // the missed frames back to back.
    if (p.nextUs == 0 || nowUs - p.nextUs > p.intervalUs) p.nextUs = nowUs;
    p.nextUs += p.intervalUs;
    return p.nextUs > nowUs ? p.nextUs - nowUs : 0;
}

}  // namespace orvane::x11
