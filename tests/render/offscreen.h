// An off-screen Mesa context for the renderer tests: RGBA colour, 24-bit depth, current on this
// thread while the object lives.
#pragma once

#include <GL/osmesa.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/gl.h"

namespace orvane::render::test {

class OffscreenContext {
public:
    OffscreenContext(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height * 4) {
        ctx_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (ctx_ == nullptr || !OSMesaMakeCurrent(ctx_, pixels_.data(), GL_UNSIGNED_BYTE, width, height))
            throw std::runtime_error("no off-screen GL context");
    }
    ~OffscreenContext() { OSMesaDestroyContext(ctx_); }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The colour buffer as RGBA bytes with row 0 at the TOP of the window.
    std::vector<std::uint8_t> ReadRgba() const {
        glFinish();
        std::vector<std::uint8_t> rgba(pixels_.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int y = 0; y < height_; ++y)
            glReadPixels(0, height_ - 1 - y, width_, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba[std::size_t(y) * width_ * 4]);
        return rgba;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    OSMesaContext ctx_ = nullptr;
};

}  // namespace orvane::render::test
