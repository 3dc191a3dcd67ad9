// LoadSettings and SaveSettings on the current user's registry. Failures are silent: a missing
// key or value takes its default, a failed write is ignored. The saver never creates the key.
#include "shell/win32/registry.h"

#include <cstring>
#include <vector>

using orvane::shell::kSettingTable;
using orvane::shell::SaverSettings;
using orvane::shell::SettingInfo;

namespace {

// Reads a value of up to 4 bytes whatever its stored type; false when it is missing or larger.
bool ReadDword(HKEY key, const char* name, std::int32_t& out) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return false;
    out = std::int32_t(value);
    return true;
}

// Reads a string value whole (any length), for the caller to cut; false when it is missing.
bool ReadBytes(HKEY key, const char* name, std::vector<char>& out) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
    out.assign(size, '\0');
    if (size == 0) return true;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out.data()), &size) != ERROR_SUCCESS)
        return false;
    out.resize(size);
    return true;
}

// Numbers as 4-byte REG_DWORD values; a text with all 256 bytes of its buffer (the string and its
// zero padding) as REG_SZ.
void WriteAll(HKEY key, const SaverSettings& s) {
    for (const SettingInfo& info : kSettingTable) {
        if (info.number) {
            const DWORD value = DWORD(s.*info.number);
            RegSetValueExA(key, info.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        } else {
            const char(&text)[orvane::shell::kTextSize] = s.*info.text;
            RegSetValueExA(key, info.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
        }
    }
}

}  // namespace

void LoadSettings(SaverSettings& s, char (&helpPath)[orvane::shell::kHelpPathSize]) {
    std::memset(helpPath, 0, sizeof helpPath);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        // No key (the saver copied in by hand): the defaults in memory, so that it shows something;
        // the key is still not created and nothing is saved.
        orvane::shell::SetDefaults(s);
        return;
    }

    std::vector<char> bytes;
    if (ReadBytes(key, "InstallPath", bytes)) orvane::shell::BuildHelpPath(bytes.data(), bytes.size(), helpPath);

    // The first row (Speed) tells whether the key holds settings at all.
    const SettingInfo& probe = kSettingTable[0];
    std::int32_t first = 0;
    if (!ReadDword(key, probe.name, first)) {
        // First start after installation: the key holds no settings yet, but may hold a folder
        // that the installer chose (Programs), which the defaults must not replace.
        orvane::shell::SetDefaults(s);
        for (const SettingInfo& info : kSettingTable)
            if (info.kind == orvane::shell::SettingKind::Folder && ReadBytes(key, info.name, bytes))
                orvane::shell::StoreFolder(s.*info.text, bytes.data(), bytes.size());
        HKEY writeKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_WRITE, &writeKey) == ERROR_SUCCESS) {
            WriteAll(writeKey, s);
            RegCloseKey(writeKey);
        }
        RegCloseKey(key);
        return;
    }
    s.*probe.number = first;
    for (const SettingInfo& info : kSettingTable) {
        if (&info == &probe) continue;
        if (info.number) {
            if (!ReadDword(key, info.name, s.*info.number)) s.*info.number = info.defaultValue;
        } else if (ReadBytes(key, info.name, bytes)) {
            // A text of 256 bytes or more is cut to 255 characters, a folder's path that long is
            // dropped (a cut one could name another folder); a missing one stays as it was.
            if (info.kind == orvane::shell::SettingKind::Folder)
                orvane::shell::StoreFolder(s.*info.text, bytes.data(), bytes.size());
            else
                orvane::shell::StoreText(s.*info.text, bytes.data(), bytes.size());
        }
    }
    RegCloseKey(key);
    // Whatever is stored (any number, or the bytes of a text where a number belongs) comes out in
    // the dialog's ranges, so the dialog shows and saves in-range values and every scene is sound.
    orvane::shell::ClampSettings(s);
}

LONG SaveSettings(const SaverSettings& s) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_WRITE, &key);
    if (opened != ERROR_SUCCESS) return opened;
    WriteAll(key, s);
    return RegCloseKey(key);
}
