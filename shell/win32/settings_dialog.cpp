// The modal "Setup" dialog (resource 103, resources/setup_dialog.rc): four scroll bars with value
// labels, three checkboxes, the user text and Reset/Help/OK. Every change goes straight into the
// caller's SaverSettings; the caller writes them to the registry however the dialog was closed.
//
// Entry points:
//   ShowSettingsDialog(instance, owner, settings, helpPath)  runs the dialog until it closes
//   SettingsDialogProc(dialog, message, wParam, lParam)      the dialog procedure
//   FillSettingsControls(dialog)                             scroll bars and labels from settings
#include "shell/win32/settings_dialog.h"

#include <cstdio>
#include <cstring>

#include "resources/setup_dialog_ids.h"
#include "shell/setup_dialog_rules.h"

void FillSettingsControls(HWND dialog);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

using orvane::shell::SaverSettings;

// HtmlHelpA from the system's HTML Help control, looked up when help is first asked for.
using HtmlHelpAFn = HWND(WINAPI*)(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
constexpr UINT kHelpDisplayTopic = 0;

// What the dialog works on; lives on ShowSettingsDialog's stack for the dialog's lifetime.
struct DialogState {
    SaverSettings* settings;
    const char* helpPath;
    HMODULE helpLibrary;   // hhctrl.ocx once loaded; kept until exit so an open help window survives
    HtmlHelpAFn htmlHelp;  // 0 until the first help request
};

// One scroll bar with the setting it edits and the label that shows it, in fill order.
struct ScrollBinding {
    int bar;
    int label;
    std::int32_t SaverSettings::*field;
};
constexpr ScrollBinding kScrollBindings[] = {
    {IDC_SPEED_BAR, IDC_SPEED_VALUE, &SaverSettings::Speed},
    {IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE, &SaverSettings::Fullness},
    {IDC_MOUSE_BAR, IDC_MOUSE_VALUE, &SaverSettings::Mouse},
    {IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, &SaverSettings::ShowTime},
};

// The settings table's entry for a field: the range its bar offers.
const orvane::shell::SettingInfo& InfoFor(std::int32_t SaverSettings::*field) {
    for (const auto& info : orvane::shell::kSettingTable)
        if (info.field == field) return info;
    return orvane::shell::kSettingTable[0];  // unreachable: every bound field is in the table
}

static_assert(SB_LINELEFT == orvane::shell::kScrollLineLeft && SB_LINERIGHT == orvane::shell::kScrollLineRight &&
                  SB_PAGELEFT == orvane::shell::kScrollPageLeft && SB_PAGERIGHT == orvane::shell::kScrollPageRight &&
                  SB_THUMBPOSITION == orvane::shell::kScrollThumbPosition &&
                  SB_THUMBTRACK == orvane::shell::kScrollThumbTrack && SB_LEFT == orvane::shell::kScrollLeft &&
                  SB_RIGHT == orvane::shell::kScrollRight && SB_ENDSCROLL == orvane::shell::kScrollEnd,
              "scroll codes numbered as the window system sends them");

// 0 before WM_INITDIALOG has stored it (controls may notify while the dialog is being built).
DialogState* StateOf(HWND dialog) {
    return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void SetLabelNumber(HWND dialog, int label, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetDlgItemTextA(dialog, label, text);
}

// Runs one enable rule on the current state of "Blend Mode" and the text field.
void ApplyEnableRule(HWND dialog, const SaverSettings& s,
                     void (*rule)(const SaverSettings&, orvane::shell::TextControlEnables&)) {
    HWND blend = GetDlgItem(dialog, IDC_BLEND_CHECK);
    HWND text = GetDlgItem(dialog, IDC_TEXT_EDIT);
    orvane::shell::TextControlEnables e{IsWindowEnabled(blend) != FALSE, IsWindowEnabled(text) != FALSE};
    rule(s, e);
    EnableWindow(blend, e.blend);
    EnableWindow(text, e.text);
}

void OnScroll(HWND dialog, HWND bar, WPARAM wParam) {
    const int id = GetDlgCtrlID(bar);
    for (const auto& b : kScrollBindings) {
        if (b.bar != id) continue;
        int minimum = 0, maximum = 0;
        GetScrollRange(bar, SB_CTL, &minimum, &maximum);
        const int position = GetScrollPos(bar, SB_CTL);
        const int target = orvane::shell::ScrollTarget(LOWORD(wParam), position, minimum, maximum, HIWORD(wParam));
        SetScrollPos(bar, SB_CTL, target, TRUE);
        StateOf(dialog)->settings->*b.field = target;
        SetLabelNumber(dialog, b.label, target);
        return;
    }
}

void ShowHelp(DialogState& state) {
    if (!state.htmlHelp) {
        if (!state.helpLibrary) state.helpLibrary = LoadLibraryA("hhctrl.ocx");
        if (state.helpLibrary)
            state.htmlHelp = reinterpret_cast<HtmlHelpAFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(state.helpLibrary, "HtmlHelpA")));
    }
    // An empty path (no installation recorded) asks for nothing and so shows nothing.
    if (state.htmlHelp) state.htmlHelp(nullptr, state.helpPath, kHelpDisplayTopic, 0);
}

void CentreOnForeground(HWND dialog) {
    RECT owner{};
    HWND foreground = GetForegroundWindow();
    // With no foreground window (or one gone meanwhile) the screen stands in for it.
    if (!foreground || !GetWindowRect(foreground, &owner)) GetWindowRect(GetDesktopWindow(), &owner);
    RECT self{};
    GetWindowRect(dialog, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    const int x = (owner.left + owner.right - width) / 2;
    const int y = (owner.top + owner.bottom - height) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL OnInitDialog(HWND dialog, DialogState* state) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    const SaverSettings& s = *state->settings;
    CentreOnForeground(dialog);
    ApplyEnableRule(dialog, s, orvane::shell::ApplyShowTextRule);
    ApplyEnableRule(dialog, s, orvane::shell::ApplyTimeModeRule);
    CheckDlgButton(dialog, IDC_BLEND_CHECK, static_cast<UINT>(s.Blend));
    CheckDlgButton(dialog, IDC_SHOW3DTEXT_CHECK, static_cast<UINT>(s.Show3DText));
    CheckDlgButton(dialog, IDC_TIMEMODE_CHECK, static_cast<UINT>(s.TimeMode));
    // Setting the text raises EN_CHANGE, which reads it back into Text: make sure it is terminated.
    state->settings->Text[sizeof state->settings->Text - 1] = '\0';
    SetDlgItemTextA(dialog, IDC_TEXT_EDIT, s.Text);
    FillSettingsControls(dialog);
    return TRUE;
}

BOOL OnCommand(HWND dialog, DialogState& state, WPARAM wParam) {
    SaverSettings& s = *state.settings;
    switch (LOWORD(wParam)) {
        case IDC_TEXT_EDIT:
            if (HIWORD(wParam) == EN_CHANGE) {
                std::memset(s.Text, 0, sizeof s.Text);
                GetDlgItemTextA(dialog, IDC_TEXT_EDIT, s.Text, sizeof s.Text);  // 255 characters + zero
            }
            break;
        case IDC_HELP_BUTTON:
            ShowHelp(state);
            break;
        case IDC_RESET:
            orvane::shell::ResetScrollSettings(s);
            FillSettingsControls(dialog);
            break;
        case IDC_BLEND_CHECK:
            s.Blend = static_cast<std::int32_t>(IsDlgButtonChecked(dialog, IDC_BLEND_CHECK));
            break;
        case IDC_TIMEMODE_CHECK:
            s.TimeMode = static_cast<std::int32_t>(IsDlgButtonChecked(dialog, IDC_TIMEMODE_CHECK));
            ApplyEnableRule(dialog, s, orvane::shell::ApplyTimeModeRule);
            break;
        case IDC_SHOW3DTEXT_CHECK:
            s.Show3DText = static_cast<std::int32_t>(IsDlgButtonChecked(dialog, IDC_SHOW3DTEXT_CHECK));
            ApplyEnableRule(dialog, s, orvane::shell::ApplyShowTextRule);  // Time Mode is not consulted here
            break;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void FillSettingsControls(HWND dialog) {
    const SaverSettings& s = *StateOf(dialog)->settings;
    for (const auto& b : kScrollBindings) {
        const auto& info = InfoFor(b.field);
        HWND bar = GetDlgItem(dialog, b.bar);
        SetScrollRange(bar, SB_CTL, info.minValue, info.maxValue, FALSE);
        SetScrollPos(bar, SB_CTL, s.*b.field, TRUE);
    }
    for (const auto& b : kScrollBindings) SetLabelNumber(dialog, b.label, s.*b.field);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog(dialog, reinterpret_cast<DialogState*>(lParam));
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
        case WM_HSCROLL:
            if (lParam) OnScroll(dialog, reinterpret_cast<HWND>(lParam), wParam);
            return FALSE;
        case WM_COMMAND:
            return OnCommand(dialog, *state, wParam);
        case WM_HELP:
            ShowHelp(*state);
            return FALSE;
        default:
            return FALSE;
    }
}

void ShowSettingsDialog(HINSTANCE instance, HWND owner, SaverSettings& settings, const char* helpPath) {
    DialogState state{&settings, helpPath ? helpPath : "", nullptr, nullptr};
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SETUP), owner, SettingsDialogProc,
                    reinterpret_cast<LPARAM>(&state));
}
