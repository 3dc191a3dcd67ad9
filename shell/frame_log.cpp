// Frame statistics written as "key value" lines; the clocks are the ones FrameLogOpen chose.
#include "shell/frame_log.h"

#include <cstdio>

// The name pointer itself is kept, not its characters, so it must stay valid until FrameLogWrite
// prints it; with logging off nothing is recorded.
void FrameLogMark(FrameLog& log, const char* name) {
    if (!log.path.empty()) log.marks.emplace_back(name, log.wallMs());
}

void FrameLogFrame(FrameLog& log, const char* text) {
    if (log.path.empty()) return;
    const std::uint64_t now = log.wallMs();
    // The first frame fixes the start figures and takes its text as the baseline, so it never
    // counts as a text change.
    if (log.frames++ == 0) {
        log.firstFrameMs = now;
        log.firstFrameCpuUs = log.cpuUs();
        log.lastText = text;
    }
    log.lastFrameMs = now;
    // The stored std::string is compared with the new characters, so the same text in a new buffer
    // is no change.
    if (log.lastText != text) {
        // An interval needs two changes. The first interval sets the minimum outright, since it
        // starts at 0: changes at 1000, 2000 and 2500 ms give 1000 as both minimum and maximum,
        // then 500 lowers the minimum.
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

// There is no path check here; the count is only written when a path is set.
void FrameLogScene(FrameLog& log) { ++log.scenes; }

void FrameLogTexture(FrameLog& log, const std::uint8_t* image, std::size_t bytes) {
    if (log.path.empty() || image == nullptr) return;
    // The hash covers every byte, alpha included; the sum assumes four bytes a pixel with alpha
    // last.
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    std::uint64_t sum = 0;                         // of the colour bytes (blue, green, red; not alpha)
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ image[i]) * 1099511628211ULL;
        if (i % 4 != 3) sum += image[i];
    }
    const std::uint64_t colours = bytes / 4 * 3;
    // For example, 8 bytes whose colour bytes are all 100 give a sum of 600 over 6 colours, a mean
    // of 100.
    if (colours > 0 && sum / colours < log.darkestTextureMean) log.darkestTextureMean = sum / colours;
    // The post-increment keeps the first texture from ever counting as a repeat, whatever
    // lastTextureHash holds.
    if (log.textures++ > 0 && hash == log.lastTextureHash) ++log.textureRepeats;
    log.lastTextureHash = hash;
}

void FrameLogNote(FrameLog& log, const char* name, const char* value) {
    if (!log.path.empty()) log.notes.emplace_back(name, value);
}

void FrameLogWrite(const FrameLog& log) {
    if (log.path.empty()) return;
    // "w" replaces any earlier file; a path that cannot be opened drops the figures without a
    // message.
    FILE* f = std::fopen(log.path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "frames %llu\nstart_ms %llu\nfirst_frame_ms %llu\nlast_frame_ms %llu\ncpu_us_after_first_frame %llu\n",
                 static_cast<unsigned long long>(log.frames), static_cast<unsigned long long>(log.startMs),
                 static_cast<unsigned long long>(log.firstFrameMs), static_cast<unsigned long long>(log.lastFrameMs),
                 static_cast<unsigned long long>(log.frames != 0 ? log.cpuUs() - log.firstFrameCpuUs : 0));
    std::fprintf(f, "textures %llu\ntexture_repeats %llu\ndarkest_texture_mean %llu\n",
                 static_cast<unsigned long long>(log.textures), static_cast<unsigned long long>(log.textureRepeats),
                 static_cast<unsigned long long>(log.darkestTextureMean));
    std::fprintf(f, "scenes %llu\ntext_changes %llu\nmin_text_interval_ms %llu\nmax_text_interval_ms %llu\n",
                 static_cast<unsigned long long>(log.scenes), static_cast<unsigned long long>(log.textChanges),
                 static_cast<unsigned long long>(log.minTextIntervalMs),
                 static_cast<unsigned long long>(log.maxTextIntervalMs));
    // Marks, then notes, each in the order they were recorded.
    for (const auto& mark : log.marks)
        std::fprintf(f, "mark_%s_ms %llu\n", mark.first, static_cast<unsigned long long>(mark.second));
    for (const auto& note : log.notes) std::fprintf(f, "%s %s\n", note.first.c_str(), note.second.c_str());
    std::fclose(f);
}
