// Look-ups in the settings table and the default set (see settings.h).
#include "shell/settings.h"

#include <cstring>

#include "shell/settings_store.h"

namespace orvane::shell {

const SettingInfo* FindSettingByControl(int control) {
    for (const SettingInfo& s : kSettingTable)
        if (s.control == control) return &s;
    return nullptr;
}

const SettingInfo* FindSettingByName(const char* name) {
    for (const SettingInfo& s : kSettingTable)
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

void SetDefaults(SaverSettings& settings) {
    for (const SettingInfo& s : kSettingTable) {
        if (s.number) settings.*s.number = s.defaultValue;
        if (s.text) StoreText(settings.*s.text, s.defaultText, std::strlen(s.defaultText) + 1);
    }
}

}  // namespace orvane::shell
