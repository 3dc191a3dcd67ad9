// The screen-saver host's command line: which run mode, and which window it names.
// Platform-neutral and pure; the Win32 entry point feeds it GetCommandLineA().
//
// Entry point:
//   ParseCommandLine(line, foregroundWindow)  -> CommandLine {mode, ParentWindow}
#pragma once

#include <cstdint>

namespace orvane::shell {

enum class SaverMode : std::int32_t { Run = 0, Configure = 1, Preview = 2, Password = 3 };

struct CommandLine {
    SaverMode mode = SaverMode::Configure;
    std::intptr_t ParentWindow = 0;  // window handle value; 0 when none is given
};

// line: the whole command line, program name first. foregroundWindow: the handle value that
// "/c" without a number takes as the dialog's owner (the caller reads it from the system).
CommandLine ParseCommandLine(const char* line, std::intptr_t foregroundWindow);

// Leading white space, an optional sign, then decimal digits; 0 when there are none. Saturates
// at the limits of std::intptr_t instead of overflowing.
std::intptr_t ParseHandleNumber(const char* text);

}  // namespace orvane::shell
