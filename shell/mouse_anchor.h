// Run mode's mouse rule: the first mouse move records where the cursor is; the saver ends once the
// cursor is more than Mouse pixels away from there, counted along the axes. Pure.
//
// Entry point:
//   MouseMoveEnds(anchor, x, y, mouse)  records the anchor or tells whether the travel ends the run
#pragma once

#include <cstdint>

namespace orvane::shell {

struct MouseAnchor {
    std::int32_t x = 0, y = 0;  // screen position of the first mouse move
    bool recorded = false;
};

// x, y: the cursor's screen position now. The anchor never moves, so small moves add up.
inline bool MouseMoveEnds(MouseAnchor& a, std::int32_t x, std::int32_t y, std::int32_t mouse) {
    if (!a.recorded) {
        a = MouseAnchor{x, y, true};
        return false;
    }
    const std::int64_t dx = std::int64_t(x) - a.x;
    const std::int64_t dy = std::int64_t(y) - a.y;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > mouse;
}

}  // namespace orvane::shell
