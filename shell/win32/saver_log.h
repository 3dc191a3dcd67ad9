// The Windows saver's log: lines that a user can look up when a scene is not what they expected
// (a program of the programs folder skipped, and why). Win32 only.
//
// Entry points:
//   SaverLogPath()        %LOCALAPPDATA%\Orvane\Orvane.log, or "" when there is no such folder
//   WriteSaverLog(line)   the line, with the date and time, appended there and to the debugger
#pragma once

#include <string>

std::string SaverLogPath();

// Appends "YYYY-MM-DD HH:MM:SS LINE" to the log file (creating its folder; a file grown past
// kMaxLogBytes starts afresh) and passes "orvane: LINE" to OutputDebugString. Failures are silent:
// a saver never stops for its log.
void WriteSaverLog(const std::string& line);
