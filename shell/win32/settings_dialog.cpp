// Placeholder for the Setup dialog: shows nothing, so Configure mode only writes the settings back.
#include "shell/win32/settings_dialog.h"

void ShowSettingsDialog(HINSTANCE, HWND, orvane::shell::SaverSettings&, const char*) {}
