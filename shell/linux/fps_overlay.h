// The --fps corner text of the Linux front-ends: frames per second over the last second, drawn in the
// bottom-left corner after the scene. Every GL state it touches is restored, since the scene's
// next frame relies on the state this frame left behind.
//
// Entry points:
//   CreateFpsOverlay(o, face, pixels)   glyph bitmaps of ' '..'~' at the given height
//   CountFrame(o, nowUs)                after each frame; renews the text once a second
//   DrawFpsOverlay(o, width, height)    before the buffer swap
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/linux/outline_font.h"

namespace orvane::linux_shell {

struct FpsGlyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> luminanceAlpha;  // rows bottom-up, 2 bytes a pixel
};

struct FpsOverlay {
    std::array<FpsGlyph, 95> glyphs;  // ' ' .. '~'
    int lineHeight = 0, descent = 0;  // pixels
    std::int64_t windowStartUs = 0;   // start of the current one-second count
    int framesInWindow = 0;
    std::string text = "FPS: ...";    // what is drawn
};

bool CreateFpsOverlay(FpsOverlay& o, const FaceFile& face, int pixelHeight);
void CountFrame(FpsOverlay& o, std::int64_t nowUs);
void DrawFpsOverlay(const FpsOverlay& o, int viewportWidth, int viewportHeight);

}  // namespace orvane::linux_shell
