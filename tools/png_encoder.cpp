// EncodePng through stb_image_write (identical PNG bytes on every build, WebAssembly included).
#include "tools/png_encoder.h"

#include <cstddef>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace orvane::tools {
namespace {

// Output callback for stb_image_write: each chunk the encoder emits is appended to the vector
// passed as context, so the whole PNG collects in memory with no file I/O.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint8_t* bgra, int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    // The pixel count is computed in size_t, so width*height does not overflow int for large
    // canvases.
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        // Each BGRA pixel becomes RGB by swapping the first and third bytes and dropping alpha;
        // B=10,G=20,R=30,A=255 becomes 30,20,10.
        rgb[i * 3 + 0] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    std::vector<std::uint8_t> png;
    // Rows are width*3 bytes apart; a zero return means failure, and partial output is cleared so
    // callers get an empty vector.
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 3, rgb.data(), width * 3)) png.clear();
    return png;
}

}  // namespace orvane::tools
