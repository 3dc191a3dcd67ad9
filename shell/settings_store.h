// Pure pieces of the settings store that the registry code (shell/win32/registry.cpp) uses:
// building the help file's path and bringing a stored text into the 256-byte Text buffer.
//
// Entry points:
//   BuildHelpPath(installPath, bytes, helpPath)  InstallPath + "OrvaneHelpFile.chm", or empty
//   StoreText(text, data, bytes)                 stored bytes -> zero-terminated Text
//   StoreFolder(folder, data, bytes)             stored bytes -> a folder path, or empty if too long
#pragma once

#include <cstddef>

#include "shell/settings.h"

namespace orvane::shell {

constexpr std::size_t kHelpPathSize = 260;
constexpr const char kHelpFileName[] = "OrvaneHelpFile.chm";

// installPath: the bytes read for InstallPath (need not be zero-terminated). The file name is put
// directly after the string; no separator is added. When the string and the name do not fit,
// helpPath is left empty rather than pointing at a cut-off path.
void BuildHelpPath(const char* installPath, std::size_t bytes, char (&helpPath)[kHelpPathSize]);

// Copies the string in data (up to its first zero byte, at most 255 characters; a longer text is
// cut) into text, zero-padded to the full 256 bytes.
void StoreText(char (&text)[kTextSize], const char* data, std::size_t bytes);

// The same for a folder's path, except that a path of more than 255 characters is not cut (the
// cut one could name another folder): the folder is left empty and false returned.
bool StoreFolder(char (&folder)[kTextSize], const char* data, std::size_t bytes);

}  // namespace orvane::shell
