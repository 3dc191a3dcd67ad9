// PNG files for the tools: the bytes of tools/png_encoder, written through safe_file.h.
#include "tools/image_writer.h"

#include <cstdio>

#include "tools/png_encoder.h"
#include "tools/safe_file.h"

namespace orvane::tools {

bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height) {
    const std::vector<std::uint8_t> png = EncodePng(bgra, width, height);
    const std::string error = png.empty() ? "cannot encode the PNG for " + path
                                          : WriteOutputs({{path, png.data(), png.size()}});
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty();
}

}  // namespace orvane::tools
