// The saver's settings: the in-memory SaverSettings and the one table that names every numeric
// setting with its registry value name, default and the range the Setup dialog offers.
// Platform-neutral: the registry store (shell/win32/) and the dialog read this table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::shell {

struct SaverSettings {
    std::int32_t Speed = 0;       // animation speed 1..100
    std::int32_t Fullness = 0;    // first strokes are Fullness + 5 pixels, 1..128
    std::int32_t Mouse = 0;       // mouse travel in pixels that ends the saver, 1..100
    std::int32_t ShowTime = 0;    // minutes per scene, 1..60
    std::int32_t Blend = 0;       // blend the 3D text onto the scene, 0 or 1
    std::int32_t Show3DText = 0;  // draw the 3D text, 0 or 1
    std::int32_t TimeMode = 0;    // 1: the text is the clock; otherwise the user text
    char Text[256] = {};          // the user text, zero-terminated
};

// Default user text: a short notice of 15 characters.
constexpr const char kDefaultText[] = "Orvane v1.2 (c)";
static_assert(sizeof(kDefaultText) == 16, "the default text is 15 characters");

struct SettingInfo {
    const char* name;                    // registry value name
    std::int32_t SaverSettings::*field;  // where it lives in memory
    std::int32_t defaultValue;
    std::int32_t minValue;               // range the dialog offers
    std::int32_t maxValue;
};

// Registry order: the store reads and writes the values in this order.
constexpr SettingInfo kSettingTable[] = {
    {"Speed", &SaverSettings::Speed, 70, 1, 100},
    {"Fullness", &SaverSettings::Fullness, 60, 1, 128},
    {"Mouse", &SaverSettings::Mouse, 10, 1, 100},
    {"ShowTime", &SaverSettings::ShowTime, 5, 1, 60},
    {"Blend", &SaverSettings::Blend, 0, 0, 1},
    {"Show3DText", &SaverSettings::Show3DText, 1, 0, 1},
    {"TimeMode", &SaverSettings::TimeMode, 1, 0, 1},
};
constexpr std::size_t kSettingCount = sizeof(kSettingTable) / sizeof(kSettingTable[0]);

// The value brought into the dialog's range (used where a stored value would be unsafe).
constexpr std::int32_t ClampSetting(const SettingInfo& s, std::int32_t v) {
    return v < s.minValue ? s.minValue : v > s.maxValue ? s.maxValue : v;
}

}  // namespace orvane::shell
