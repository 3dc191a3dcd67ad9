// The Setup dialog's rules without the window system (see setup_dialog_rules.h).
#include "shell/setup_dialog_rules.h"

#include <cstring>

#include "shell/settings_store.h"

namespace orvane::shell {

int ScrollTarget(int code, int position, int minimum, int maximum, int trackPosition) {
    switch (code) {
        // Example: position 95 on 1..100: a page right gives 105, stopped at 100. A line left from
        // 1 stays at 1.
        case kScrollLineLeft: return position - 1 < minimum ? minimum : position - 1;
        case kScrollLineRight: return position + 1 > maximum ? maximum : position + 1;
        case kScrollPageLeft: return position - kScrollPageStep < minimum ? minimum : position - kScrollPageStep;
        case kScrollPageRight: return position + kScrollPageStep > maximum ? maximum : position + kScrollPageStep;
        // The dragged position is returned as given, without the range check of the steps.
        case kScrollThumbTrack: return trackPosition;
        // Thumb position, the ends and end-of-scroll leave the thumb in place.
        default: return position;
    }
}

void ApplyShowTextRule(const SaverSettings& s, TextControlEnables& e) {
    // Both flags are overwritten. Run after ApplyTimeModeRule, this undoes that rule's choice for
    // the text field.
    e.blend = s.Show3DText != 0;
    e.text = s.Show3DText != 0;
}

void ApplyTimeModeRule(const SaverSettings& s, TextControlEnables& e) {
    // Show3DText 0 leaves both flags untouched, so the field stays disabled by the 3D-text rule.
    if (s.Show3DText != 1) return;
    if (s.TimeMode == 0) e.text = true;
    if (s.TimeMode == 1) e.text = false;
}

EnableRule RuleAfterCheckbox(const SettingInfo& checkbox) {
    // The checkbox is recognised by its row's member pointer, not by its name or title.
    if (checkbox.number == &SaverSettings::Show3DText) return ApplyShowTextRule;
    if (checkbox.number == &SaverSettings::TimeMode) return ApplyTimeModeRule;
    return nullptr;
}

void ResetSettings(SaverSettings& s) {
    for (const SettingInfo& info : kSettingTable) {
        // Checkbox and text rows are skipped, so Reset keeps them as they are.
        if (info.kind == SettingKind::ScrollBar) s.*info.number = info.defaultValue;
        // The folder's default goes through StoreText, with strlen + 1 counting the zero, so the
        // buffer is cleared to all zero bytes.
        if (info.kind == SettingKind::Folder) StoreText(s.*info.text, info.defaultText, std::strlen(info.defaultText) + 1);
    }
}

}  // namespace orvane::shell
