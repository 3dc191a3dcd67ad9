// LoadSettings and SaveSettings on the current user's registry. Failures are silent: a missing
// value takes its default, a failed write is ignored. The saver never creates the key.
#include "shell/win32/registry.h"

#include <cstring>
#include <vector>

using orvane::shell::kSettingTable;
using orvane::shell::SaverSettings;
using orvane::shell::SettingInfo;

namespace {

void ApplyDefaults(SaverSettings& s) {
    for (const SettingInfo& info : kSettingTable) s.*info.field = info.defaultValue;
    orvane::shell::StoreText(s.Text, orvane::shell::kDefaultText, sizeof orvane::shell::kDefaultText);
}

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

void WriteAll(HKEY key, const SaverSettings& s) {
    for (const SettingInfo& info : kSettingTable) {
        const DWORD value = DWORD(s.*info.field);
        RegSetValueExA(key, info.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // All 256 bytes: the string and its zero padding.
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(s.Text), sizeof s.Text);
}

}  // namespace

void LoadSettings(SaverSettings& s, char (&helpPath)[orvane::shell::kHelpPathSize]) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;

    std::memset(helpPath, 0, sizeof helpPath);
    std::vector<char> bytes;
    if (ReadBytes(key, "InstallPath", bytes)) orvane::shell::BuildHelpPath(bytes.data(), bytes.size(), helpPath);

    std::int32_t speed = 0;
    if (!ReadDword(key, "Speed", speed)) {
        // First start after installation: the key holds no settings yet.
        ApplyDefaults(s);
        HKEY writeKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_WRITE, &writeKey) == ERROR_SUCCESS) {
            WriteAll(writeKey, s);
            RegCloseKey(writeKey);
        }
        RegCloseKey(key);
        return;
    }
    s.Speed = speed;
    for (const SettingInfo& info : kSettingTable) {
        if (info.field == &SaverSettings::Speed) continue;
        if (!ReadDword(key, info.name, s.*info.field)) s.*info.field = info.defaultValue;
    }
    // A text of 256 bytes or more is cut to 255 characters; a missing one stays as it was.
    if (ReadBytes(key, "Text", bytes)) orvane::shell::StoreText(s.Text, bytes.data(), bytes.size());
    RegCloseKey(key);
}

LONG SaveSettings(const SaverSettings& s) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_WRITE, &key);
    if (opened != ERROR_SUCCESS) return opened;
    WriteAll(key, s);
    return RegCloseKey(key);
}
