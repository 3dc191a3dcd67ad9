// The Linux front-ends' command lines (the X11 hack `orvane`, the Wayland saver `orvane-wayland`),
// their --help texts, the hack's XScreenSaver settings XML and the OPTIONS sections of their man
// pages, all from one list: the saver's settings table (shell/settings.h) plus each front-end's
// own window and frame options. `frontEnd` is shell::kFrontEndX11 or shell::kFrontEndWayland. Pure.
//
// Entry points:
//   ParseSaverOptions(frontEnd, argc, argv, options, error)  false with one error line for a bad
//                      option; a number outside its range is brought into it, one warning line each
//   SaverUsage(frontEnd)       the --help text
//   SaverManOptions(frontEnd)  the man page's OPTIONS section (roff)
//   ReadCommandLine(frontEnd, argc, argv, options)  a program's start: the parse, its messages,
//                      and -1 to run or the exit status (--help, a bad option)
//   HackSettingsXml()  orvane.xml for XScreenSaver's settings dialog
//   ParseWindowId(text)  a window id as XScreenSaver writes it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "shell/linux/window_mode.h"

namespace orvane::linux_shell {

struct SaverOptions {
    shell::SaverSettings settings;          // table defaults, then the options
    WindowMode mode = WindowMode::Own;      // X11: --root, --window-id
    unsigned long windowId = 0;             // X11: --window-id
    bool window = false;                    // Wayland: --window, an xdg-toplevel instead of layer surfaces
    bool fullscreen = false;                // --fullscreen (X11: own window only; Wayland: with --window)
    bool showFps = false;                   // --fps
    std::int32_t delayUs = 16666;           // --delay: the frame cap's interval
    bool help = false;                      // --help: print the usage and exit
    std::vector<std::string> warnings;      // one line per number brought into its range
};

// Accepts "--name value", "--name=value" and, as XScreenSaver hacks do, a single leading dash. A
// value that is not a whole number is an error; a whole number outside the option's range is
// brought into it (a saver must still show something) with a line in options.warnings.
bool ParseSaverOptions(unsigned frontEnd, int argc, const char* const* argv, SaverOptions& options,
                       std::string& error);

// "0x1a00007" or decimal; 0 when the text is neither.
unsigned long ParseWindowId(const char* text);

std::string SaverUsage(unsigned frontEnd);
// ParseSaverOptions, then: a bad option's line on stderr and 2; each warning on stderr; with
// --help the usage on stdout and 0; otherwise -1, the program runs.
int ReadCommandLine(unsigned frontEnd, int argc, const char* const* argv, SaverOptions& options);
std::string SaverManOptions(unsigned frontEnd);
std::string HackSettingsXml();

}  // namespace orvane::linux_shell
