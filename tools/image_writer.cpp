// PNG and raw writers for the tools: the bytes of tools/png_encoder, written atomically.
#include "tools/image_writer.h"

#include <cstdio>
#include <vector>

#include "tools/png_encoder.h"

namespace orvane::tools {
namespace {

bool WriteFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes, 1, count, f) == count;
    if (std::fclose(f) != 0 || !ok) {
        std::remove(tmp.c_str());
        return false;
    }
    std::remove(path.c_str());  // rename does not replace an existing file on Windows
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height) {
    const std::vector<std::uint8_t> png = EncodePng(bgra, width, height);
    if (png.empty()) return false;
    return WriteFileAtomically(path, png.data(), png.size());
}

bool WriteRaw(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    return WriteFileAtomically(path, bytes, count);
}

}  // namespace orvane::tools
