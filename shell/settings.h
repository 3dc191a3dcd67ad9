// The saver's settings: the in-memory SaverSettings and kSettingTable, the one table that describes
// every setting (registry value, kind, default, range, unit, option name, description).
// Platform-neutral: the registry store, the Setup dialog (its control ids are mapped in
// shell/win32), the command line, the help page and the tests read it.
//
// Entry points:
//   kSettingTable / kSettingCount       every setting, in registry order
//   UsedBy(info, frontEnd)              whether a front-end offers the setting
//   FindSettingByName(name)             a row, or nullptr
//   SetDefaults(settings)               every setting to its default, the text included
//   ClampSettings(settings)             every number into its row's range; which rows changed
//   ClampSetting(info, value)           one number brought into the setting's range
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::shell {

constexpr std::size_t kTextSize = 256;  // the Text and Programs buffers: 255 characters and a zero

struct SaverSettings {
    std::int32_t Speed = 0;       // animation speed 1..100
    std::int32_t Fullness = 0;    // first strokes are Fullness + 5 pixels, 1..128
    std::int32_t Mouse = 0;       // mouse travel in pixels that ends the saver, 1..100
    std::int32_t ShowTime = 0;    // minutes per scene, 1..60
    std::int32_t Blend = 0;       // blend the 3D text onto the scene, 0 or 1
    std::int32_t Show3DText = 0;  // draw the 3D text, 0 or 1
    std::int32_t TimeMode = 0;    // 1: the text is the clock; otherwise the user text
    char Text[kTextSize] = {};    // the user text, zero-terminated
    char Programs[kTextSize] = {};  // the programs folder, zero-terminated; empty: the embedded program only
    std::int32_t Embedded = 0;    // with a programs folder, the embedded program takes its turn too, 0 or 1
};

// How a setting is stored and edited. The registry keeps numbers as REG_DWORD and text as REG_SZ.
enum class SettingKind {
    ScrollBar,  // a number in minValue..maxValue: a scroll bar with a value label
    Checkbox,   // 0 or 1: a checkbox; command lines offer --OPTION and --no-OPTION
    Text,       // a zero-terminated string of at most maxValue characters: an edit field
    Folder,     // a folder's path, stored as Text is (never cut: a longer one is refused): an edit
                // field with a folder picker; command lines take --OPTION PATH
};

// The front-ends that offer a setting (a bit set).
enum FrontEnd : unsigned {
    kFrontEndWindows = 1u << 0,  // the Windows saver: registry and Setup dialog
    kFrontEndX11 = 1u << 1,      // the XScreenSaver hack: command line and settings XML
    kFrontEndWeb = 1u << 2,      // the web playground's saver view
    kFrontEndWayland = 1u << 3,  // the Wayland saver: command line and man page
};
constexpr unsigned kAllFrontEnds = kFrontEndWindows | kFrontEndX11 | kFrontEndWeb | kFrontEndWayland;

struct SettingInfo {
    const char* name;                        // registry value name, as the SaverSettings field
    SettingKind kind;
    std::int32_t SaverSettings::*number;     // where a number lives; nullptr for text
    char (SaverSettings::*text)[kTextSize];  // where a text or folder lives; nullptr for numbers
    std::int32_t defaultValue;               // numbers
    const char* defaultText;                 // text; nullptr for numbers
    std::int32_t minValue;                   // range the dialog offers (text: length in characters);
    std::int32_t maxValue;                   // every number is brought into it when loaded
    const char* unit;                        // what a number counts ("minutes"), or "" when plain
    const char* title;                       // the dialog's words for it, without ':' and '&'
    const char* option;                      // command-line option name, without the leading "--"
    unsigned frontEnds;                      // FrontEnd bits
    const char* description;                 // one sentence for help pages and settings screens
};

// Registry order: the store reads and writes the values in this order. The first row is the one
// whose absence marks a key that holds no settings yet.
inline constexpr SettingInfo kSettingTable[] = {
    {"Speed", SettingKind::ScrollBar, &SaverSettings::Speed, nullptr, 70, nullptr, 1, 100,
     "", "Speed", "speed", kAllFrontEnds,
     "How fast the layers, the light and the text move, and how fast each scene fades in and out."},
    {"Fullness", SettingKind::ScrollBar, &SaverSettings::Fullness, nullptr, 60, nullptr, 1, 128,
     "", "Fullness", "fullness", kAllFrontEnds,
     "Size of the first rectangles of each texture: small values scatter small shapes over a dark "
     "ground, large values fill the screen with broad areas of colour."},
    {"Mouse", SettingKind::ScrollBar, &SaverSettings::Mouse, nullptr, 10, nullptr, 1, 100,
     "pixels", "Mouse Sensitivity", "mouse", kFrontEndWindows | kFrontEndWayland,
     "How many pixels the mouse may move before the screen saver ends."},
    {"ShowTime", SettingKind::ScrollBar, &SaverSettings::ShowTime, nullptr, 5, nullptr, 1, 60,
     "minutes", "Show Time", "show-time", kAllFrontEnds,
     "Minutes each scene is shown before it fades out and a new texture is made."},
    {"Blend", SettingKind::Checkbox, &SaverSettings::Blend, nullptr, 0, nullptr, 0, 1,
     "", "Blend Mode", "blend-mode", kAllFrontEnds,
     "Mix the letters with the colours behind them, so that they glow in the colours of the scene."},
    {"Show3DText", SettingKind::Checkbox, &SaverSettings::Show3DText, nullptr, 1, nullptr, 0, 1,
     "", "Display 3D Text", "3d-text", kAllFrontEnds,
     "Show the tumbling line of 3D text in front of the textures."},
    {"TimeMode", SettingKind::Checkbox, &SaverSettings::TimeMode, nullptr, 1, nullptr, 0, 1,
     "", "Time Mode", "time-mode", kAllFrontEnds,
     "Show the time of day as the text instead of your own text."},
    {"Text", SettingKind::Text, nullptr, &SaverSettings::Text, 0, "Orvane v1.2 (c)", 0, kTextSize - 1,
     "", "Your text", "text", kAllFrontEnds,
     "The text shown when Time Mode is off."},
    {"Programs", SettingKind::Folder, nullptr, &SaverSettings::Programs, 0, "", 0, kTextSize - 1,
     "", "Programs folder", "programs", kFrontEndWindows | kFrontEndX11 | kFrontEndWayland,
     "A folder of texture programs (.isf files, or their text form .txt): each new scene shows the next "
     "of them in a shuffled order. Empty: the built-in program only."},
    {"Embedded", SettingKind::Checkbox, &SaverSettings::Embedded, nullptr, 1, nullptr, 0, 1,
     "", "Built-in program too", "embedded", kFrontEndWindows | kFrontEndX11 | kFrontEndWayland,
     "With a programs folder, the built-in program takes its turn among the folder's programs."},
};
constexpr std::size_t kSettingCount = sizeof(kSettingTable) / sizeof(kSettingTable[0]);

constexpr bool UsedBy(const SettingInfo& s, unsigned frontEnd) { return (s.frontEnds & frontEnd) != 0; }

// The value brought into the setting's range.
constexpr std::int32_t ClampSetting(const SettingInfo& s, std::int32_t v) {
    return v < s.minValue ? s.minValue : v > s.maxValue ? s.maxValue : v;
}

// The row with this registry value name (exact case), or nullptr.
const SettingInfo* FindSettingByName(const char* name);
// Every setting to its default, the text included.
void SetDefaults(SaverSettings& s);
// Brings every number into its row's range (the one place where stored values, options and page
// controls are made safe for a scene and for the dialog). Returns the rows it changed: bit i for
// kSettingTable[i]. The text is kept within its buffer by the store (StoreText), not here.
std::uint32_t ClampSettings(SaverSettings& s);

// ---- the table keeps itself consistent ----
namespace detail {
constexpr std::size_t Length(const char* s) { return *s ? 1 + Length(s + 1) : 0; }
constexpr bool SameText(const char* a, const char* b) { return *a == *b && (*a == 0 || SameText(a + 1, b + 1)); }
constexpr bool RowIsSound(const SettingInfo& s) {
    if (!s.option[0] || !s.title[0] || !s.description[0] || s.frontEnds == 0) return false;
    if (s.unit == nullptr || (s.kind != SettingKind::ScrollBar && s.unit[0])) return false;
    if (s.kind == SettingKind::Text || s.kind == SettingKind::Folder)
        return !s.number && s.text && s.defaultText && s.minValue == 0 &&
               s.maxValue == std::int32_t(kTextSize - 1) && Length(s.defaultText) <= std::size_t(s.maxValue);
    const bool range = s.kind == SettingKind::ScrollBar ? s.minValue <= s.maxValue
                                                        : s.minValue == 0 && s.maxValue == 1;
    return s.number && !s.text && !s.defaultText && range && s.defaultValue >= s.minValue &&
           s.defaultValue <= s.maxValue;
}
constexpr bool TableIsSound() {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const SettingInfo& a = kSettingTable[i];
        if (!RowIsSound(a)) return false;
        bytes += a.text ? kTextSize : sizeof(std::int32_t);
        for (std::size_t j = i + 1; j < kSettingCount; ++j) {
            const SettingInfo& b = kSettingTable[j];
            if (SameText(a.name, b.name) || SameText(a.option, b.option) || (a.number && a.number == b.number) ||
                (a.text && a.text == b.text))
                return false;
        }
    }
    return bytes == sizeof(SaverSettings) && kSettingCount <= 32;  // every field has its row; ClampSettings' bits
}
}  // namespace detail
static_assert(detail::TableIsSound(), "each setting once, with its field and a default in its range");
static_assert(kSettingTable[0].number == &SaverSettings::Speed, "Speed is read first");

}  // namespace orvane::shell
