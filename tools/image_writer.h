// PNG files for the tools: a true-colour PNG of a BGRA canvas buffer (encoded by png_encoder.h),
// written through safe_file.h like every other output.
#pragma once

#include <cstdint>
#include <string>

#include "tools/png_encoder.h"

namespace orvane::tools {

// EncodePng written to one path (see WriteOutputs); false with a line on stderr on failure.
bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height);

}  // namespace orvane::tools
