// The Setup dialog's rules without the window system: where a scroll code moves a bar's thumb,
// which text controls are enabled after a checkbox changes, and what Reset restores.
// Platform-neutral; shell/win32/settings_dialog.cpp applies them to the real controls.
//
//   ScrollTarget(code, position, minimum, maximum, trackPosition)  the thumb's new position
//   ApplyShowTextRule(settings, enables)   after "Display 3D Text" changes (and on opening)
//   ApplyTimeModeRule(settings, enables)   after "Time Mode" changes (and on opening)
//   RuleAfterCheckbox(info)                which of the two rules a checkbox's change runs, if any
//   ResetSettings(settings)                what Reset restores: the scroll bars and the programs folder
#pragma once

#include "shell/settings.h"

namespace orvane::shell {

// Scroll codes, numbered as the window system sends them in the low word of the message.
enum ScrollCode : int {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollLeft = 6,
    kScrollRight = 7,
    kScrollEnd = 8,
};
constexpr int kScrollPageStep = 10;

// Line and page steps stop at the range's ends; the thumb track takes the dragged position; every
// other code leaves the thumb where it is.
int ScrollTarget(int code, int position, int minimum, int maximum, int trackPosition);

// Enabled state of the two controls that depend on the 3D text.
struct TextControlEnables {
    bool blend;  // "Blend Mode"
    bool text;   // the user text field
};

// Both follow Show3DText being non-zero; Time Mode is not consulted.
void ApplyShowTextRule(const SaverSettings& s, TextControlEnables& e);
// Only when Show3DText is exactly 1: the text field is enabled for TimeMode 0, disabled for 1,
// and left as it is for any other value.
void ApplyTimeModeRule(const SaverSettings& s, TextControlEnables& e);

using EnableRule = void (*)(const SaverSettings&, TextControlEnables&);
// Show3DText's checkbox runs ApplyShowTextRule, TimeMode's ApplyTimeModeRule; others none (nullptr).
EnableRule RuleAfterCheckbox(const SettingInfo& checkbox);

// Every scroll-bar setting (Speed, Fullness, Mouse, ShowTime) to its default, and the programs
// folder cleared (its default: the embedded program only); the checkboxes and the text stay.
void ResetSettings(SaverSettings& s);

}  // namespace orvane::shell
