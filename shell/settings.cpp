// Look-ups in the settings table, the default set and the clamp into the table's ranges (see
// settings.h).
#include "shell/settings.h"

#include <cstring>

#include "shell/settings_store.h"

namespace orvane::shell {

// The scan compares with strcmp, so the match is case-sensitive and name must not be null; the
// static_assert in settings.h rules out two rows with the same name.
const SettingInfo* FindSettingByName(const char* name) {
    for (const SettingInfo& s : kSettingTable)
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

void SetDefaults(SaverSettings& settings) {
    for (const SettingInfo& s : kSettingTable) {
        // A row has either a number or a text member; the other pointer is null and is skipped.
        if (s.number) settings.*s.number = s.defaultValue;
        // strlen + 1 passes the default's terminating zero within the byte count, so StoreText
        // copies exactly the default and zero-pads the rest of the buffer.
        if (s.text) StoreText(settings.*s.text, s.defaultText, std::strlen(s.defaultText) + 1);
    }
}

// Example: Speed 0 and ShowTime 90 come back as 1 and 60, and the result is bit 0 | bit 3 = 9. The
// table has at most 32 rows, so every bit fits.
std::uint32_t ClampSettings(SaverSettings& settings) {
    std::uint32_t changed = 0;
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const SettingInfo& s = kSettingTable[i];
        // Text and folder rows have no number and are left to the store.
        if (!s.number) continue;
        std::int32_t& v = settings.*s.number;
        const std::int32_t clamped = ClampSetting(s, v);
        if (clamped != v) changed |= std::uint32_t(1) << i;
        v = clamped;
    }
    return changed;
}

}  // namespace orvane::shell
