// The OSMesa context behind OffscreenContext (see offscreen_context.h).
#include "shell/osmesa/offscreen_context.h"

#include <GL/osmesa.h>

#include <stdexcept>

namespace orvane::osmesa {

OffscreenContext::OffscreenContext(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height) * 4) {
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    ctx_ = ctx;
    // The context draws straight into pixels_, which is sized before this line. A throwing
    // constructor runs no destructor, so the context is destroyed here.
    if (ctx == nullptr || !OSMesaMakeCurrent(ctx, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
        if (ctx != nullptr) OSMesaDestroyContext(ctx);
        throw std::runtime_error("no off-screen GL context");
    }
}

OffscreenContext::~OffscreenContext() { OSMesaDestroyContext(static_cast<OSMesaContext>(ctx_)); }

std::vector<std::uint8_t> OffscreenContext::ReadRgba() const {
    // Waits for all queued drawing to finish before reading it back.
    glFinish();
    std::vector<std::uint8_t> rgba(pixels_.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows count from the bottom, so output row y takes GL row height-1-y. With height 4, row 0
    // gets GL row 3, putting the top row first.
    for (int y = 0; y < height_; ++y)
        glReadPixels(0, height_ - 1 - y, width_, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     &rgba[std::size_t(y) * std::size_t(width_) * 4]);
    return rgba;
}

}  // namespace orvane::osmesa
