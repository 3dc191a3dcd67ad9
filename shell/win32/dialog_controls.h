// The Setup dialog's controls for each row of the settings table: the control that edits the
// setting and, for a scroll bar, the label that shows its value. Plain C++ (no Windows header), so
// the native tests can check it against the dialog template; checked against kSettingTable here.
//
// Entry points:
//   kSettingControls                 one entry per table row, in the table's order
//   ControlsOf(info)                 the entry of a table row
//   FindSettingByControl(id)         the row a control edits (not its value label), or nullptr
#pragma once

#include <cstddef>

#include "resources/setup_dialog_ids.h"
#include "shell/settings.h"

struct SettingControls {
    const char* setting;  // the row's name (checked below)
    int control;          // the control that edits it
    int valueLabel;       // scroll bars: the label showing the value; 0 otherwise
};

inline constexpr SettingControls kSettingControls[] = {
    {"Speed", IDC_SPEED_BAR, IDC_SPEED_VALUE},
    {"Fullness", IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE},
    {"Mouse", IDC_MOUSE_BAR, IDC_MOUSE_VALUE},
    {"ShowTime", IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE},
    {"Blend", IDC_BLEND_CHECK, 0},
    {"Show3DText", IDC_SHOW3DTEXT_CHECK, 0},
    {"TimeMode", IDC_TIMEMODE_CHECK, 0},
    {"Text", IDC_TEXT_EDIT, 0},
    {"Programs", IDC_PROGRAMS_EDIT, 0},
    {"Embedded", IDC_EMBEDDED_CHECK, 0},
};

inline const SettingControls& ControlsOf(const orvane::shell::SettingInfo& info) {
    return kSettingControls[std::size_t(&info - orvane::shell::kSettingTable)];
}

inline const orvane::shell::SettingInfo* FindSettingByControl(int control) {
    for (std::size_t i = 0; i < orvane::shell::kSettingCount; ++i)
        if (kSettingControls[i].control == control) return &orvane::shell::kSettingTable[i];
    return nullptr;
}

namespace detail {
// Row for row the table's names; a value label exactly for scroll bars; no id twice.
constexpr bool ControlsMatchTable() {
    using orvane::shell::kSettingTable;
    if (sizeof kSettingControls / sizeof kSettingControls[0] != orvane::shell::kSettingCount) return false;
    for (std::size_t i = 0; i < orvane::shell::kSettingCount; ++i) {
        const SettingControls& c = kSettingControls[i];
        if (!orvane::shell::detail::SameText(c.setting, kSettingTable[i].name) || c.control == 0 ||
            (kSettingTable[i].kind == orvane::shell::SettingKind::ScrollBar) != (c.valueLabel != 0))
            return false;
        for (std::size_t j = 0; j < orvane::shell::kSettingCount; ++j) {
            const SettingControls& d = kSettingControls[j];
            if (i != j && (c.control == d.control || c.control == d.valueLabel ||
                           (c.valueLabel != 0 && c.valueLabel == d.valueLabel)))
                return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::ControlsMatchTable(), "one control per setting row, a value label for each scroll bar");
