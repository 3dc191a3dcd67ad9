// The saver's log file under the user's local application data, and the debugger's channel.
#include "shell/win32/saver_log.h"

#include <windows.h>

#include <cstdio>

namespace {

constexpr DWORD kMaxLogBytes = 256 * 1024;  // a log that only ever grows would fill a disk in years

}  // namespace

std::string SaverLogPath() {
    char base[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("LOCALAPPDATA", base, sizeof base);
    if (n == 0 || n >= sizeof base) return "";
    return std::string(base) + "\\Orvane\\Orvane.log";
}

void WriteSaverLog(const std::string& line) {
    OutputDebugStringA(("orvane: " + line + "\n").c_str());
    const std::string path = SaverLogPath();
    if (path.empty()) return;
    CreateDirectoryA(path.substr(0, path.rfind('\\')).c_str(), nullptr);  // fails harmlessly when it exists
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    // Only a regular file is written: whatever else stands at the path is left alone.
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size);
    if (regular && size.QuadPart > kMaxLogBytes) {
        CloseHandle(file);
        file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
    }
    if (regular) {
        SYSTEMTIME t;
        GetLocalTime(&t);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond);
        const std::string text = stamp + line + "\r\n";
        DWORD written = 0;
        WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    }
    CloseHandle(file);
}
