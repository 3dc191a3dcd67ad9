// Help path and text handling of the settings store.
#include "shell/settings_store.h"

#include <cstring>

namespace orvane::shell {
namespace {

// Counts up to the first zero byte but never past `bytes`, so data without a terminator gives
// `bytes`.
std::size_t StringLength(const char* data, std::size_t bytes) {
    std::size_t n = 0;
    while (n < bytes && data[n] != '\0') ++n;
    return n;
}

}  // namespace

void BuildHelpPath(const char* installPath, std::size_t bytes, char (&helpPath)[kHelpPathSize]) {
    std::memset(helpPath, 0, sizeof helpPath);
    if (installPath == nullptr) return;
    const std::size_t n = StringLength(installPath, bytes);
    // The size of kHelpFileName counts its zero. Example: the name is 18 characters, 19 bytes, so
    // a 241-character install path gives exactly 260 bytes and fits, while a 242-character one
    // leaves helpPath all zero.
    if (n + sizeof kHelpFileName > sizeof helpPath) return;  // too long: no help path at all
    std::memcpy(helpPath, installPath, n);
    // The name's own zero ends the path.
    std::memcpy(helpPath + n, kHelpFileName, sizeof kHelpFileName);
}

void StoreText(char (&text)[kTextSize], const char* data, std::size_t bytes) {
    // Zeroing first makes null data an empty text and pads a short one to 256 bytes.
    std::memset(text, 0, sizeof text);
    if (data == nullptr) return;
    std::size_t n = StringLength(data, bytes);
    // Example: 300 characters are cut to 255, and byte 255 stays the zero from the memset.
    if (n > sizeof text - 1) n = sizeof text - 1;
    std::memcpy(text, data, n);
}

bool StoreFolder(char (&folder)[kTextSize], const char* data, std::size_t bytes) {
    // The length is checked before StoreText, so a long path is refused rather than cut. Null data
    // passes through to StoreText, which stores an empty folder and returns true.
    if (data != nullptr && StringLength(data, bytes) > sizeof folder - 1) {
        std::memset(folder, 0, sizeof folder);
        return false;
    }
    StoreText(folder, data, bytes);
    return true;
}

}  // namespace orvane::shell
