// The modal "Setup" dialog of Configure mode: edits the settings in place and opens the help file.
// Win32 only.
//
// Entry point:
//   ShowSettingsDialog(instance, owner, settings, helpPath)  runs the dialog until it closes
#pragma once

#include <windows.h>

#include "shell/settings.h"

// Shows the dialog owned by `owner` (0 for none) and returns when it closes. Every edit goes into
// `settings` at once, so OK and Cancel both keep them. helpPath is the help file ("" when unknown).
void ShowSettingsDialog(HINSTANCE instance, HWND owner, orvane::shell::SaverSettings& settings, const char* helpPath);
