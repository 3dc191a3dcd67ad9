// PNG and raw writers for the tools (stb_image_write gives identical PNG bytes on every build).
#include "tools/image_writer.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace orvane::tools {
namespace {

// Only a missing file or a regular one may be replaced: a device, a pipe, a folder or a link is
// the user's and is left alone (writing "over" /dev/stdout must not delete it).
bool MayReplace(const std::string& path) {
    struct stat st;
#ifdef _WIN32
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
#else
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
#endif
    return S_ISREG(st.st_mode);
}

// Writes into a private temporary file beside the target, then renames it over the target, so
// that a failed write never leaves a truncated file behind.
bool WriteFileAtomically(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    if (!MayReplace(path)) return false;
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
#ifdef _WIN32
    _setmode(fd, _O_BINARY);
#else
    const mode_t mask = umask(0);  // the permissions a newly created file would get
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#endif
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        std::remove(tmp.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes, 1, count, f) == count;
    if (std::fclose(f) != 0 || !ok) {
        std::remove(tmp.c_str());
        return false;
    }
#ifdef _WIN32
    std::remove(path.c_str());  // rename does not replace an existing file on Windows
#endif
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

bool WritePng(const std::string& path, const std::uint8_t* bgra, int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
        rgb[i * 3 + 0] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 3, rgb.data(), width * 3)) return false;
    return WriteFileAtomically(path, png.data(), png.size());
}

bool WriteRaw(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    return WriteFileAtomically(path, bytes, count);
}

}  // namespace orvane::tools
