// Frame statistics written as "key value" lines.
#include "shell/win32/frame_log.h"

#include <windows.h>

#include <cstdio>

namespace {

std::uint64_t FileTimeValue(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

std::uint64_t WallMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (FileTimeValue(now) - 116444736000000000ULL) / 10000;  // 100 ns since 1601 -> ms since 1970
}

std::uint64_t CpuUs() {
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return 0;
    return (FileTimeValue(kernel) + FileTimeValue(user)) / 10;
}

}  // namespace

void FrameLogOpen(FrameLog& log) {
    char path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("ORVANE_FRAME_LOG", path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    log.path = path;
    log.startMs = WallMs();
}

void FrameLogMark(FrameLog& log, const char* name) {
    if (!log.path.empty()) log.marks.emplace_back(name, WallMs());
}

void FrameLogFrame(FrameLog& log, const char* text) {
    if (log.path.empty()) return;
    const std::uint64_t now = WallMs();
    if (log.frames++ == 0) {
        log.firstFrameMs = now;
        log.firstFrameCpuUs = CpuUs();
        log.lastText = text;
    }
    log.lastFrameMs = now;
    if (log.lastText != text) {
        if (log.textChanges > 0) {
            const std::uint64_t interval = now - log.lastTextChangeMs;
            if (log.textChanges == 1 || interval < log.minTextIntervalMs) log.minTextIntervalMs = interval;
            if (interval > log.maxTextIntervalMs) log.maxTextIntervalMs = interval;
        }
        ++log.textChanges;
        log.lastTextChangeMs = now;
        log.lastText = text;
    }
}

void FrameLogScene(FrameLog& log) { ++log.scenes; }

void FrameLogTexture(FrameLog& log, const std::uint8_t* image, std::size_t bytes) {
    if (log.path.empty() || image == nullptr) return;
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ image[i]) * 1099511628211ULL;
    if (log.textures++ > 0 && hash == log.lastTextureHash) ++log.textureRepeats;
    log.lastTextureHash = hash;
}

void FrameLogWrite(const FrameLog& log) {
    if (log.path.empty()) return;
    FILE* f = std::fopen(log.path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "frames %llu\nstart_ms %llu\nfirst_frame_ms %llu\nlast_frame_ms %llu\ncpu_us_after_first_frame %llu\n",
                 static_cast<unsigned long long>(log.frames), static_cast<unsigned long long>(log.startMs),
                 static_cast<unsigned long long>(log.firstFrameMs), static_cast<unsigned long long>(log.lastFrameMs),
                 static_cast<unsigned long long>(log.frames != 0 ? CpuUs() - log.firstFrameCpuUs : 0));
    std::fprintf(f, "textures %llu\ntexture_repeats %llu\n", static_cast<unsigned long long>(log.textures),
                 static_cast<unsigned long long>(log.textureRepeats));
    std::fprintf(f, "scenes %llu\ntext_changes %llu\nmin_text_interval_ms %llu\nmax_text_interval_ms %llu\n",
                 static_cast<unsigned long long>(log.scenes), static_cast<unsigned long long>(log.textChanges),
                 static_cast<unsigned long long>(log.minTextIntervalMs),
                 static_cast<unsigned long long>(log.maxTextIntervalMs));
    for (const auto& mark : log.marks)
        std::fprintf(f, "mark_%s_ms %llu\n", mark.first, static_cast<unsigned long long>(mark.second));
    std::fclose(f);
}
