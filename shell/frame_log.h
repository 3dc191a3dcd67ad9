// Optional frame statistics for performance runs and tests: when the environment variable ORVANE_FRAME_LOG
// names a file, the saver counts its frames and writes the figures there at exit. It changes
// nothing else. The counting is platform-neutral; FrameLogOpen, which reads the environment and
// chooses the clocks, is each shell's own (shell/win32/frame_log.cpp, shell/linux/frame_log.cpp).
//
// Entry points:
//   FrameLogOpen(log)    reads the variable once at start-up
//   FrameLogMark(log, name)  the wall clock at a start-up step
//   FrameLogFrame(log, text)  after each swap, with the text that the frame showed
//   FrameLogScene(log)   at each scene change
//   FrameLogTexture(log, image, bytes)  each texture uploaded; counts textures equal to the one before
//                        and keeps the darkest one's mean brightness
//   FrameLogNote(log, name, value)  a fact of the run, written as it is
//   FrameLogWrite(log)   at exit
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FrameLog {
    std::string path;                   // empty: logging is off; set by FrameLogOpen
    std::uint64_t (*wallMs)() = nullptr;  // wall clock, ms since 1970; set by FrameLogOpen
    std::uint64_t (*cpuUs)() = nullptr;   // CPU time of the process so far; set by FrameLogOpen
    std::uint64_t frames = 0;
    std::uint64_t startMs = 0;          // wall clock (ms since 1970) when the program started
    std::uint64_t firstFrameMs = 0;     // wall clock of the first frame's swap
    std::uint64_t lastFrameMs = 0;
    std::uint64_t firstFrameCpuUs = 0;  // process CPU time (user + kernel) at the first frame
    std::vector<std::pair<const char*, std::uint64_t>> marks;  // start-up steps and their wall clock
    std::uint64_t scenes = 0;           // scene changes
    std::uint64_t textures = 0;         // textures uploaded
    std::uint64_t textureRepeats = 0;   // textures equal to the previous one
    std::uint64_t lastTextureHash = 0;
    std::uint64_t darkestTextureMean = 255;  // the lowest mean colour byte of a texture (0..255)
    std::string lastText;               // text of the previous frame
    std::uint64_t textChanges = 0;      // frames whose text differed from the previous frame's
    std::uint64_t lastTextChangeMs = 0;
    std::uint64_t minTextIntervalMs = 0, maxTextIntervalMs = 0;  // between successive changes
    std::vector<std::pair<std::string, std::string>> notes;  // FrameLogNote, in order
};

void FrameLogOpen(FrameLog& log);
void FrameLogMark(FrameLog& log, const char* name);
void FrameLogFrame(FrameLog& log, const char* text);
void FrameLogScene(FrameLog& log);
void FrameLogTexture(FrameLog& log, const std::uint8_t* image, std::size_t bytes);
void FrameLogNote(FrameLog& log, const char* name, const char* value);
void FrameLogWrite(const FrameLog& log);
