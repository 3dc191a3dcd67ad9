// PNG and raw writers for the tools: the bytes of tools/png_encoder, written atomically.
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

#include "tools/png_encoder.h"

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
