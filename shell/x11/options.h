// The Linux hack's command line, its --help text, its XScreenSaver settings XML and the OPTIONS
// section of its man page, all from one list: the saver's settings table (shell/settings.h) plus
// the hack's own window and frame options. Pure.
//
// Entry points:
//   ParseHackOptions(argc, argv, options, error)  false with one error line for a bad option;
//                      a number outside its range is brought into it, one warning line each
//   HackUsage()        the --help text
//   HackSettingsXml()  orvane.xml for XScreenSaver's settings dialog
//   HackManOptions()   the man page's OPTIONS section (roff)
//   ParseWindowId(text)  a window id as XScreenSaver writes it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "shell/x11/window_mode.h"

namespace orvane::x11 {

struct HackOptions {
    shell::SaverSettings settings;          // table defaults, then the options
    WindowMode mode = WindowMode::Own;      
    unsigned long windowId = 0;             // --window-id
    bool fullscreen = false;                // --fullscreen (own window only)
    bool showFps = false;                   // --fps
    std::int32_t delayUs = 16666;           // --delay: the frame cap's interval
    bool help = false;                      // --help: print the usage and exit
    std::vector<std::string> warnings;      // one line per number brought into its range
};

// Accepts "--name value", "--name=value" and, as XScreenSaver hacks do, a single leading dash. A
// value that is not a whole number is an error; a whole number outside the option's range is
// brought into it (a saver must still show something) with a line in options.warnings.
bool ParseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error);

// "0x1a00007" or decimal; 0 when the text is neither.
unsigned long ParseWindowId(const char* text);

std::string HackUsage();
std::string HackSettingsXml();
std::string HackManOptions();

}  // namespace orvane::x11
