// The modal "Setup" dialog (resource 103, resources/setup_dialog.rc): a scroll bar with a value
// label, a checkbox or an edit field for each row of the settings table (a folder's with Browse…,
// the standard folder picker), and Reset/Help/OK. Every change goes straight into the caller's
// SaverSettings; the caller writes them to the registry however the dialog was closed.
//
// Entry points:
//   ShowSettingsDialog(instance, owner, settings, helpPath)  runs the dialog until it closes
//   SettingsDialogProc(dialog, message, wParam, lParam)      the dialog procedure
//   FillSettingsControls(dialog)                             scroll bars and labels from settings
#include "shell/win32/settings_dialog.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "resources/setup_dialog_ids.h"
#include "shell/setup_dialog_rules.h"
#include "shell/win32/dialog_controls.h"

void FillSettingsControls(HWND dialog);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

using orvane::shell::kSettingTable;
using orvane::shell::SaverSettings;
using orvane::shell::SettingInfo;
using orvane::shell::SettingKind;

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
void ApplyEnableRule(HWND dialog, const SaverSettings& s, orvane::shell::EnableRule rule) {
    HWND blend = GetDlgItem(dialog, IDC_BLEND_CHECK);
    HWND text = GetDlgItem(dialog, IDC_TEXT_EDIT);
    orvane::shell::TextControlEnables e{IsWindowEnabled(blend) != FALSE, IsWindowEnabled(text) != FALSE};
    rule(s, e);
    EnableWindow(blend, e.blend);
    EnableWindow(text, e.text);
}

void OnScroll(HWND dialog, HWND bar, WPARAM wParam) {
    const SettingInfo* info = FindSettingByControl(GetDlgCtrlID(bar));
    if (!info || info->kind != SettingKind::ScrollBar) return;
    int minimum = 0, maximum = 0;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    const int position = GetScrollPos(bar, SB_CTL);
    const int target = orvane::shell::ScrollTarget(LOWORD(wParam), position, minimum, maximum, HIWORD(wParam));
    SetScrollPos(bar, SB_CTL, target, TRUE);
    StateOf(dialog)->settings->*info->number = target;
    SetLabelNumber(dialog, ControlsOf(*info).valueLabel, target);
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

// ---- the folder picker ----

bool IsFolder(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    return path[0] != '\0' && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A path from the picker in the code page the settings are kept in; false when a character has
// no place there (such a folder could not be named in the registry value).
bool Narrow(const wchar_t* wide, std::string& out) {
    char buffer[MAX_PATH * 4];
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    out.assign(buffer, std::size_t(n - 1));
    return true;
}

// The folder chosen in the standard folder picker (the item dialog; the older folder browser where
// that cannot be made), opened at `start` when it names a folder. false: cancelled, or no path
// the settings can hold (then `refusal` says why).
bool PickFolder(HWND owner, const char* start, std::string& chosen, std::string& refusal) {
    bool picked = false;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    IFileOpenDialog* picker = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&picker)))) {
        DWORD options = 0;
        picker->GetOptions(&options);
        picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
        picker->SetTitle(L"Programs folder");
        wchar_t wide[MAX_PATH] = {};
        IShellItem* folder = nullptr;
        if (IsFolder(start) && MultiByteToWideChar(CP_ACP, 0, start, -1, wide, MAX_PATH) > 0 &&
            SUCCEEDED(SHCreateItemFromParsingName(wide, nullptr, IID_PPV_ARGS(&folder)))) {
            picker->SetFolder(folder);
            folder->Release();
        }
        IShellItem* result = nullptr;
        if (SUCCEEDED(picker->Show(owner)) && SUCCEEDED(picker->GetResult(&result))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                picked = Narrow(path, chosen);
                if (!picked) refusal = "The folder's name has characters that the saver's settings cannot hold.";
                CoTaskMemFree(path);
            }
            result->Release();
        }
        picker->Release();
    } else {
        BROWSEINFOA info{};
        info.hwndOwner = owner;
        info.lpszTitle = "Programs folder";
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        if (PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info)) {
            char path[MAX_PATH] = {};
            picked = SHGetPathFromIDListA(list, path) != FALSE;
            if (picked) chosen = path;
            CoTaskMemFree(list);
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    if (picked && chosen.size() > orvane::shell::kTextSize - 1) {
        refusal = "The folder's path is longer than " + std::to_string(orvane::shell::kTextSize - 1) + " characters.";
        picked = false;
    }
    return picked;
}

// Browse…: the picker opens at the field's folder; a folder chosen goes into the field (and so,
// through its change notification, into the setting).
void BrowseForFolder(HWND dialog, const SettingInfo& info) {
    const int field = ControlsOf(info).control;
    char current[orvane::shell::kTextSize] = {};
    GetDlgItemTextA(dialog, field, current, sizeof current);
    std::string chosen, refusal;
    if (PickFolder(dialog, current, chosen, refusal)) SetDlgItemTextA(dialog, field, chosen.c_str());
    else if (!refusal.empty()) MessageBoxA(dialog, refusal.c_str(), "Setup", MB_OK | MB_ICONWARNING);
}

// The fields that show text (the user text, the folder) from the settings.
void FillTextFields(HWND dialog, SaverSettings& s) {
    for (const SettingInfo& info : kSettingTable) {
        if (info.kind != SettingKind::Text && info.kind != SettingKind::Folder) continue;
        // Setting the text raises EN_CHANGE, which reads it back: make sure it is terminated.
        char(&text)[orvane::shell::kTextSize] = s.*info.text;
        text[sizeof text - 1] = '\0';
        SetDlgItemTextA(dialog, ControlsOf(info).control, text);
    }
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
    for (const SettingInfo& info : kSettingTable)
        if (info.kind == SettingKind::Checkbox) CheckDlgButton(dialog, ControlsOf(info).control, static_cast<UINT>(s.*info.number));
    // A folder's field takes no more than the setting holds (the user text's field does not scroll).
    for (const SettingInfo& info : kSettingTable)
        if (info.kind == SettingKind::Folder)
            SendDlgItemMessageA(dialog, ControlsOf(info).control, EM_LIMITTEXT, WPARAM(info.maxValue), 0);
    FillTextFields(dialog, *state->settings);
    FillSettingsControls(dialog);
    return TRUE;
}

BOOL OnCommand(HWND dialog, DialogState& state, WPARAM wParam) {
    SaverSettings& s = *state.settings;
    const int id = LOWORD(wParam);
    switch (id) {
        case IDC_HELP_BUTTON:
            ShowHelp(state);
            return FALSE;
        case IDC_RESET:
            orvane::shell::ResetSettings(s);
            FillSettingsControls(dialog);
            FillTextFields(dialog, s);
            return FALSE;
        case IDC_PROGRAMS_BROWSE:
            BrowseForFolder(dialog, *orvane::shell::FindSettingByName("Programs"));
            return FALSE;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, id);
            return TRUE;
        default:
            break;
    }
    const SettingInfo* info = FindSettingByControl(id);
    if (!info) return FALSE;
    if ((info->kind == SettingKind::Text || info->kind == SettingKind::Folder) && HIWORD(wParam) == EN_CHANGE) {
        char(&text)[orvane::shell::kTextSize] = s.*info->text;
        std::memset(text, 0, sizeof text);
        GetDlgItemTextA(dialog, id, text, sizeof text);  // 255 characters + zero
    } else if (info->kind == SettingKind::Checkbox) {
        s.*info->number = static_cast<std::int32_t>(IsDlgButtonChecked(dialog, id));
        // Display 3D Text does not consult Time Mode here; Time Mode consults Display 3D Text.
        if (auto rule = orvane::shell::RuleAfterCheckbox(*info)) ApplyEnableRule(dialog, s, rule);
    }
    return FALSE;
}

}  // namespace

void FillSettingsControls(HWND dialog) {
    const SaverSettings& s = *StateOf(dialog)->settings;
    for (const SettingInfo& info : kSettingTable) {
        if (info.kind != SettingKind::ScrollBar) continue;
        HWND bar = GetDlgItem(dialog, ControlsOf(info).control);
        SetScrollRange(bar, SB_CTL, info.minValue, info.maxValue, FALSE);
        SetScrollPos(bar, SB_CTL, s.*info.number, TRUE);
    }
    for (const SettingInfo& info : kSettingTable)
        if (info.kind == SettingKind::ScrollBar) SetLabelNumber(dialog, ControlsOf(info).valueLabel, s.*info.number);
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
