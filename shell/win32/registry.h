// The settings store on the registry key HKEY_CURRENT_USER\Software\Kestrin\Orvane v1.2.
//
// Entry points:
//   LoadSettings(settings, helpPath)  defaults, first-start write, InstallPath -> help file path
//   SaveSettings(settings)            write back into the existing key; registry result
#pragma once

#include <windows.h>

#include "shell/settings.h"
#include "shell/settings_store.h"

constexpr const char kSettingsKey[] = "Software\\Kestrin\\Orvane v1.2";

// Fills settings and helpPath from the key, every number brought into its range. A missing key
// gives the defaults and creates nothing; a key without Speed gets the default set written into it.
void LoadSettings(orvane::shell::SaverSettings& settings, char (&helpPath)[orvane::shell::kHelpPathSize]);

// Writes the settings into the key if it exists. Returns ERROR_SUCCESS, or the error of opening
// the key (nothing written), which the program returns as its exit code.
LONG SaveSettings(const orvane::shell::SaverSettings& settings);
