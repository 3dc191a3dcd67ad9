// Text forms of the settings table for build steps: the help page's settings tables and the
// registry values the Wine tests expect after a first start. Platform-neutral; reads only the table.
//
// Entry points:
//   FillHelpPage(pageTemplate, page)   every "<!-- settings: NAME -->" marker replaced by its HTML
//   ShellDefaults()                    the registry defaults as a bash array for tests/wine/lib.sh
#pragma once

#include <string>

namespace orvane::tools {

// Markers: "scroll-bars" (a table of the scroll-bar settings), "options" (a table of the
// checkboxes and the text), "reset" (the words "Speed back to 70, ... and Show Time to 5"). Each
// must stand in the template exactly once. Returns an empty string and sets error otherwise.
std::string FillHelpPage(const std::string& pageTemplate, std::string& error);

// SETTING_DEFAULTS=('d:Speed=70' ... 's:Text=...'): every registry value of the Windows saver with
// its default, in registry order; d: a REG_DWORD, s: a REG_SZ.
std::string ShellDefaults();

}  // namespace orvane::tools
