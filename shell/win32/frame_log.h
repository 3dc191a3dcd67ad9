// Optional frame statistics for performance runs: when the environment variable ORVANE_FRAME_LOG
// names a file, the saver counts its frames and writes the figures there at exit. It changes
// nothing else.
//
// Entry points:
//   FrameLogOpen(log)    reads the variable once at start-up
//   FrameLogFrame(log)   after each swap
//   FrameLogWrite(log)   at exit
#pragma once

#include <cstdint>
#include <string>

struct FrameLog {
    std::string path;                   // empty: logging is off
    std::uint64_t frames = 0;
    std::uint64_t startMs = 0;          // wall clock (ms since 1970) when the program started
    std::uint64_t firstFrameMs = 0;     // wall clock of the first frame's swap
    std::uint64_t lastFrameMs = 0;
    std::uint64_t firstFrameCpuUs = 0;  // process CPU time (user + kernel) at the first frame
};

void FrameLogOpen(FrameLog& log);
void FrameLogFrame(FrameLog& log);
void FrameLogWrite(const FrameLog& log);
