// An off-screen OpenGL context on Mesa's OSMesa: RGBA colour and a 24-bit depth buffer in memory,
// current on the creating thread while the object lives; no display needed. For programs that
// render the scene without a window (a frame to a file, the renderer's tests). Platform GL binding:
// it lives here, beside the other shells' contexts, never in render/ or generator/.
//
// Entry points:
//   OffscreenContext(width, height)   create and make current; throws std::runtime_error on failure
//   ReadRgba()                        the colour buffer, RGBA bytes, row 0 at the top
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::osmesa {

class OffscreenContext {
public:
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The colour buffer as RGBA bytes with row 0 at the TOP of the window (after glFinish).
    std::vector<std::uint8_t> ReadRgba() const;

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;  // the buffer OSMesa draws into
    void* ctx_ = nullptr;               // the OSMesaContext
};

}  // namespace orvane::osmesa
