// Test driver for the saver's Setup dialog under Wine: checks the dialog template inside Orvane.scr
// and drives a running dialog from outside with window messages, as a user's clicks would.
//   dialog_driver template SCR     dialog resource 103 of SCR against the expected layout
//   dialog_driver wait             waits until the "Setup" dialog is shown
//   dialog_driver centre SCR       starts "SCR /c" over a window of its own and checks the centring
//   dialog_driver SCENARIO [ARG]   runs one scenario (see kScenarios) on the open dialog
// Prints every failed check and exits 1 if there was one, 0 otherwise.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/setup_dialog_ids.h"
#include "shell/settings.h"
#include "shell/win32/dialog_controls.h"

namespace {

constexpr char kHelpTitle[] = "Orvane v1.2 Help";
int g_checks = 0;
int g_failures = 0;

void Check(bool ok, const char* format, ...) {
    ++g_checks;
    if (ok) return;
    ++g_failures;
    va_list args;
    va_start(args, format);
    std::printf("FAILED: ");
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
    std::fflush(stdout);
}

int Finish(const char* what) {
    std::printf("dialog_driver %s: %d checks, %d failed\n", what, g_checks, g_failures);
    return g_failures == 0 ? 0 : 1;
}

// Every message crosses into the saver's process; a hung dialog must not hang the test.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs = 10000) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result)) {
        Check(false, "message 0x%x to window %p timed out", message, static_cast<void*>(window));
        return 0;
    }
    return static_cast<LRESULT>(result);
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(20);
    } while (GetTickCount() - start < ms);
}

HWND FindSetup(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND dialog = FindWindowA("#32770", "Setup");
        if (dialog && IsWindowVisible(dialog)) return dialog;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        PumpFor(100);
    }
}

std::string ItemText(HWND dialog, int id) {
    char text[1024] = {};
    HWND item = GetDlgItem(dialog, id);
    Send(item, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

struct BarState {
    int position, minimum, maximum;
};
BarState Bar(HWND dialog, int id) {
    HWND bar = GetDlgItem(dialog, id);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    if (!GetScrollInfo(bar, SB_CTL, &info)) Check(false, "scroll info of bar %d", id);
    return {info.nPos, info.nMin, info.nMax};
}

void Scroll(HWND dialog, int bar, int code, int track = 0) {
    Send(dialog, WM_HSCROLL, MAKEWPARAM(code, track), reinterpret_cast<LPARAM>(GetDlgItem(dialog, bar)));
}

void Click(HWND dialog, int id) { Send(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int id) { return Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// A bar's thumb, its label and the expected value agree.
void ExpectBar(HWND dialog, int bar, int label, int value, const char* step) {
    const BarState s = Bar(dialog, bar);
    Check(s.position == value, "%s: bar %d at %d, expected %d", step, bar, s.position, value);
    const std::string text = ItemText(dialog, label);
    Check(text == std::to_string(value), "%s: label %d shows \"%s\", expected %d", step, label, text.c_str(), value);
}

void ExpectRange(HWND dialog, int bar, int minimum, int maximum) {
    const BarState s = Bar(dialog, bar);
    Check(s.minimum == minimum && s.maximum == maximum, "bar %d range %d..%d, expected %d..%d", bar, s.minimum,
          s.maximum, minimum, maximum);
}

void ExpectChecks(HWND dialog, bool show, bool blend, bool time, const char* step) {
    Check(Checked(dialog, IDC_SHOW3DTEXT_CHECK) == show, "%s: Display 3D Text checked %d", step, !show);
    Check(Checked(dialog, IDC_BLEND_CHECK) == blend, "%s: Blend Mode checked %d", step, !blend);
    Check(Checked(dialog, IDC_TIMEMODE_CHECK) == time, "%s: Time Mode checked %d", step, !time);
}

void ExpectEnabled(HWND dialog, bool blend, bool edit, const char* step) {
    Check(Enabled(dialog, IDC_BLEND_CHECK) == blend, "%s: Blend Mode enabled %d, expected %d", step,
          Enabled(dialog, IDC_BLEND_CHECK), blend);
    Check(Enabled(dialog, IDC_TEXT_EDIT) == edit, "%s: text field enabled %d, expected %d", step,
          Enabled(dialog, IDC_TEXT_EDIT), edit);
    Check(Enabled(dialog, IDC_TIMEMODE_CHECK), "%s: Time Mode is never disabled", step);
}

// Replaces the field's text by typing, one character message per key, as the keyboard would.
void Type(HWND dialog, const std::string& text) {
    HWND edit = GetDlgItem(dialog, IDC_TEXT_EDIT);
    Send(edit, EM_SETSEL, 0, -1);
    Send(edit, WM_CHAR, VK_BACK, 1);
    for (char c : text) Send(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// Visible top-level windows of one process other than `except`, with their titles.
std::vector<std::pair<HWND, std::string>> OtherWindows(DWORD pid, HWND except) {
    struct Search {
        DWORD pid;
        HWND except;
        std::vector<std::pair<HWND, std::string>> found;
    } search{pid, except, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(p);
            if (w != s.except && IsWindowVisible(w) && ProcessOf(w) == s.pid) {
                char title[256] = {};
                GetWindowTextA(w, title, sizeof title);
                s.found.emplace_back(w, title);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForHelpWindow(DWORD pid, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND help = FindWindowA(nullptr, kHelpTitle);
        if (help && ProcessOf(help) == pid) return help;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        PumpFor(100);
    }
}

void CloseHelpWindow(HWND help) {
    PostMessageA(help, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && IsWindow(help); ++i) PumpFor(50);
    Check(!IsWindow(help), "help window closes");
}

// The help key as real keyboard input: the dialog is brought to the foreground and F1 is pressed.
void PressF1(HWND dialog) {
    SetForegroundWindow(dialog);
    PumpFor(300);
    Check(GetForegroundWindow() == dialog, "dialog in the foreground for F1");
    INPUT keys[2]{};
    for (INPUT& k : keys) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = VK_F1;
        k.ki.wScan = 0x3B;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    Check(SendInput(2, keys, sizeof(INPUT)) == 2, "F1 sent");
}

// The four bars and their labels at these values.
void ExpectScrollValues(HWND d, int speed, int fullness, int mouse, int showTime, const char* step) {
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, speed, step);
    ExpectBar(d, IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE, fullness, step);
    ExpectBar(d, IDC_MOUSE_BAR, IDC_MOUSE_VALUE, mouse, step);
    ExpectBar(d, IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, showTime, step);
}

// Every scroll bar at its setting's default, as the settings table gives it.
void ExpectScrollDefaults(HWND dialog, const char* step) {
    for (const auto& s : orvane::shell::kSettingTable) {
        if (s.kind != orvane::shell::SettingKind::ScrollBar) continue;
        ExpectBar(dialog, ControlsOf(s).control, ControlsOf(s).valueLabel, s.defaultValue, step);
    }
}

// ---- scenarios ----

// From the installed defaults: every control at work, then OK.
void ScenarioMain(HWND d) {
    for (const auto& s : orvane::shell::kSettingTable) {
        const int control = ControlsOf(s).control;
        if (s.kind == orvane::shell::SettingKind::ScrollBar) ExpectRange(d, control, s.minValue, s.maxValue);
        if (s.kind == orvane::shell::SettingKind::Checkbox)
            Check(Checked(d, control) == (s.defaultValue != 0), "open: %s checked %d", s.title, !s.defaultValue);
        if (s.kind == orvane::shell::SettingKind::Text)
            Check(ItemText(d, control) == s.defaultText, "open: text \"%s\"", ItemText(d, control).c_str());
    }
    ExpectScrollDefaults(d, "open");
    ExpectEnabled(d, true, false, "open");
    // The installer's Programs folder, which the first start kept.
    const std::string installed = ItemText(d, IDC_PROGRAMS_EDIT);
    Check(installed.size() > 9 && installed.compare(installed.size() - 9, 9, "\\Programs") == 0,
          "open: the installer's programs folder \"%s\"", installed.c_str());

    // Line, page and thumb steps, and the range ends.
    Scroll(d, IDC_SPEED_BAR, SB_LINERIGHT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 71, "speed line right");
    Scroll(d, IDC_SPEED_BAR, SB_LINELEFT);
    Scroll(d, IDC_SPEED_BAR, SB_LINELEFT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 69, "speed line left twice");
    Scroll(d, IDC_SPEED_BAR, SB_PAGELEFT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 59, "speed page left");
    Scroll(d, IDC_SPEED_BAR, SB_THUMBTRACK, 4);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 4, "speed thumb track");
    Scroll(d, IDC_SPEED_BAR, SB_PAGELEFT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 1, "speed page left at the end");
    Scroll(d, IDC_SPEED_BAR, SB_LINELEFT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 1, "speed line left at the end");
    for (int code : {SB_THUMBPOSITION, SB_LEFT, SB_RIGHT, SB_ENDSCROLL}) {
        Scroll(d, IDC_SPEED_BAR, code, 77);
        ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 1, "speed codes that do not move");
    }
    Scroll(d, IDC_FULLNESS_BAR, SB_THUMBTRACK, 125);
    ExpectBar(d, IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE, 125, "fullness thumb track");
    Scroll(d, IDC_FULLNESS_BAR, SB_PAGERIGHT);
    ExpectBar(d, IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE, 128, "fullness page right at the end");
    Scroll(d, IDC_FULLNESS_BAR, SB_LINERIGHT);
    ExpectBar(d, IDC_FULLNESS_BAR, IDC_FULLNESS_VALUE, 128, "fullness line right at the end");
    Scroll(d, IDC_MOUSE_BAR, SB_PAGERIGHT);
    ExpectBar(d, IDC_MOUSE_BAR, IDC_MOUSE_VALUE, 20, "mouse page right");
    Scroll(d, IDC_SHOWTIME_BAR, SB_THUMBTRACK, 55);
    Scroll(d, IDC_SHOWTIME_BAR, SB_PAGERIGHT);
    ExpectBar(d, IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, 60, "show time page right at the end");
    Scroll(d, IDC_SHOWTIME_BAR, SB_LINERIGHT);
    ExpectBar(d, IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, 60, "show time line right at the end");

    // Checkboxes and their enable rules.
    Click(d, IDC_TIMEMODE_CHECK);
    ExpectChecks(d, true, false, false, "time mode off");
    ExpectEnabled(d, true, true, "time mode off");
    Type(d, "Hello, Orvane");
    Check(ItemText(d, IDC_TEXT_EDIT) == "Hello, Orvane", "typed text \"%s\"", ItemText(d, IDC_TEXT_EDIT).c_str());
    Click(d, IDC_TIMEMODE_CHECK);
    ExpectEnabled(d, true, false, "time mode on again");
    Click(d, IDC_SHOW3DTEXT_CHECK);
    ExpectChecks(d, false, false, true, "3D text off");
    ExpectEnabled(d, false, false, "3D text off");
    Click(d, IDC_TIMEMODE_CHECK);  // with the text off, Time Mode leaves the field alone
    ExpectEnabled(d, false, false, "time mode off while 3D text off");
    Click(d, IDC_TIMEMODE_CHECK);
    ExpectEnabled(d, false, false, "time mode on while 3D text off");
    Click(d, IDC_SHOW3DTEXT_CHECK);
    // Re-checking the text enables the field although Time Mode is on.
    ExpectChecks(d, true, false, true, "3D text on again");
    ExpectEnabled(d, true, true, "3D text on again");
    Click(d, IDC_BLEND_CHECK);
    ExpectChecks(d, true, true, true, "blend on");

    // Reset: the bars, and the programs folder emptied.
    Click(d, IDC_RESET);
    ExpectScrollDefaults(d, "reset");
    ExpectChecks(d, true, true, true, "reset");
    ExpectEnabled(d, true, true, "reset");
    Check(ItemText(d, IDC_TEXT_EDIT) == "Hello, Orvane", "reset keeps the text");
    Check(ItemText(d, IDC_PROGRAMS_EDIT).empty(), "reset empties the programs folder");

    // Values to find in the registry: Speed 71, Fullness 70, Mouse 99, ShowTime 60.
    Scroll(d, IDC_SPEED_BAR, SB_LINERIGHT);
    Scroll(d, IDC_FULLNESS_BAR, SB_PAGERIGHT);
    Scroll(d, IDC_MOUSE_BAR, SB_THUMBTRACK, 99);
    Scroll(d, IDC_SHOWTIME_BAR, SB_THUMBTRACK, 60);
    Click(d, IDOK);
}

// Reopened after ScenarioMain: the quirk is gone, then a long text is typed and Cancel keeps it.
void ScenarioReopen(HWND d) {
    ExpectScrollValues(d, 71, 70, 99, 60, "reopen");
    ExpectChecks(d, true, true, true, "reopen");
    ExpectEnabled(d, true, false, "reopen");
    Check(ItemText(d, IDC_TEXT_EDIT) == "Hello, Orvane", "reopen: text \"%s\"", ItemText(d, IDC_TEXT_EDIT).c_str());

    Click(d, IDC_TIMEMODE_CHECK);
    ExpectEnabled(d, true, true, "time mode off");
    Click(d, IDC_BLEND_CHECK);
    // The field does not scroll: typing stops where its width is full, well before 255 characters.
    Type(d, std::string(300, 'W'));
    const std::string typed = ItemText(d, IDC_TEXT_EDIT);
    Check(!typed.empty() && typed.size() < 255 && typed.find_first_not_of('W') == std::string::npos,
          "typing 300 W keeps what fits: %zu characters", typed.size());
    std::printf("typed %zu\n", typed.size());
    // The dialog has no Cancel button: Cancel is the command that Escape and the close box give.
    Send(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// A text longer than the buffer set from outside: Text keeps 255 characters. Escape ends the dialog.
void ScenarioLongTextEscape(HWND d) {
    const std::string text(300, 'x');
    Send(GetDlgItem(d, IDC_TEXT_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Scroll(d, IDC_SHOWTIME_BAR, SB_LINELEFT);
    ExpectBar(d, IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, 59, "show time line left");
    PostMessageA(d, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
}

// The close box ends the dialog like Cancel, and the change is kept.
void ScenarioCloseBox(HWND d) {
    Scroll(d, IDC_MOUSE_BAR, SB_THUMBTRACK, 7);
    ExpectBar(d, IDC_MOUSE_BAR, IDC_MOUSE_VALUE, 7, "mouse thumb track");
    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Help button and help key open the installed help file in a window of its own (no owner).
void ScenarioHelp(HWND d) {
    const DWORD pid = ProcessOf(d);
    PostMessageA(GetDlgItem(d, IDC_HELP_BUTTON), BM_CLICK, 0, 0);
    HWND help = WaitForHelpWindow(pid, 20000);
    Check(help != nullptr, "Help button opens a window titled \"%s\"", kHelpTitle);
    if (help) {
        Check(GetWindow(help, GW_OWNER) == nullptr, "help window has no owner");
        CloseHelpWindow(help);
    }
    PressF1(d);
    help = WaitForHelpWindow(pid, 20000);
    Check(help != nullptr, "F1 opens a window titled \"%s\"", kHelpTitle);
    if (help) CloseHelpWindow(help);
    // The dialog goes on.
    Scroll(d, IDC_SPEED_BAR, SB_LINELEFT);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 69, "after help");
    Click(d, IDOK);
}

// No InstallPath: Help shows nothing and the dialog goes on.
void ScenarioHelpMissing(HWND d) {
    const DWORD pid = ProcessOf(d);
    Send(GetDlgItem(d, IDC_HELP_BUTTON), BM_CLICK, 0, 0);
    PressF1(d);
    PumpFor(3000);
    for (const auto& w : OtherWindows(pid, d)) Check(false, "unexpected window \"%s\"", w.second.c_str());
    Check(IsWindow(d) && IsWindowVisible(d), "dialog still open");
    Scroll(d, IDC_SHOWTIME_BAR, SB_LINERIGHT);
    ExpectBar(d, IDC_SHOWTIME_BAR, IDC_SHOWTIME_VALUE, 6, "after help");
    Click(d, IDOK);
}

// No settings key: the defaults (in memory only; the caller checks that nothing is kept), and the
// controls work.
void ScenarioNoKey(HWND d) {
    ExpectScrollDefaults(d, "no key");
    ExpectChecks(d, true, false, true, "no key");
    ExpectEnabled(d, true, false, "no key");
    Check(ItemText(d, IDC_TEXT_EDIT) == orvane::shell::FindSettingByName("Text")->defaultText, "no key: text \"%s\"",
          ItemText(d, IDC_TEXT_EDIT).c_str());
    Scroll(d, IDC_SPEED_BAR, SB_THUMBTRACK, 30);
    ExpectBar(d, IDC_SPEED_BAR, IDC_SPEED_VALUE, 30, "no key: thumb track");
    Click(d, IDOK);
}

// Stored values outside the ranges (test_registry.sh: Speed the text "100", Fullness 0x7fffffff,
// Mouse -5, ShowTime 0, the flags 9, 5 and 2): the dialog opens on them brought into range, then OK.
void ScenarioHostile(HWND d) {
    ExpectScrollValues(d, 100, 128, 1, 1, "hostile");
    ExpectChecks(d, true, true, true, "hostile");
    ExpectEnabled(d, true, false, "hostile");
    Click(d, IDOK);
}

// ---- the programs folder ----

const char* g_argument = "";  // the scenario's argument (a folder for the programs scenarios)

// The folder picker that Browse… opens in the saver's process (titled "Programs folder").
HWND WaitForPicker(DWORD pid, HWND dialog, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (const auto& w : OtherWindows(pid, dialog))
            if (w.second == "Programs folder") return w.first;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        PumpFor(100);
    }
}

// The picker's edit fields (the name box), deepest first as EnumChildWindows finds them.
std::vector<HWND> EditsOf(HWND window) {
    std::vector<HWND> edits;
    EnumChildWindows(
        window,
        [](HWND w, LPARAM p) -> BOOL {
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (_stricmp(cls, "Edit") == 0 && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&edits));
    return edits;
}

// Browse…, then in the picker the folder typed into its name box and its OK button pressed, as a
// user would choose it: the dialog's field shows the folder.
void ChooseInPicker(HWND d, const std::string& folder) {
    const DWORD pid = ProcessOf(d);
    PostMessageA(GetDlgItem(d, IDC_PROGRAMS_BROWSE), BM_CLICK, 0, 0);
    HWND picker = WaitForPicker(pid, d, 20000);
    Check(picker != nullptr, "Browse\u2026 opens the picker \"Programs folder\"");
    if (!picker) return;
    PumpFor(500);
    const std::vector<HWND> edits = EditsOf(picker);
    Check(!edits.empty(), "the picker has a name box");
    if (edits.empty()) return;
    Send(edits.back(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(picker, IDOK)));
    for (int i = 0; i < 200 && IsWindow(picker); ++i) PumpFor(50);
    Check(!IsWindow(picker), "the picker closes on OK");
    for (int i = 0; i < 100 && ItemText(d, IDC_PROGRAMS_EDIT) != folder; ++i) PumpFor(50);
}

// The built-in program on; Browse… chooses the argument's folder; the built-in program is left
// out; OK.
void ScenarioProgramsBrowse(HWND d) {
    Check(Checked(d, IDC_EMBEDDED_CHECK), "open: the built-in program takes part");
    ChooseInPicker(d, g_argument);
    Check(ItemText(d, IDC_PROGRAMS_EDIT) == g_argument, "Browse\u2026 sets the field: \"%s\"",
          ItemText(d, IDC_PROGRAMS_EDIT).c_str());
    Click(d, IDC_EMBEDDED_CHECK);
    Check(!Checked(d, IDC_EMBEDDED_CHECK), "the built-in program left out");
    Click(d, IDOK);
}

// Reopened: the folder chosen before; Reset clears it (and the bars), the checkbox stays; OK.
void ScenarioProgramsReset(HWND d) {
    Check(ItemText(d, IDC_PROGRAMS_EDIT) == g_argument, "reopen: field \"%s\"", ItemText(d, IDC_PROGRAMS_EDIT).c_str());
    Scroll(d, IDC_SPEED_BAR, SB_LINERIGHT);
    Click(d, IDC_RESET);
    Check(ItemText(d, IDC_PROGRAMS_EDIT).empty(), "Reset clears the field: \"%s\"", ItemText(d, IDC_PROGRAMS_EDIT).c_str());
    ExpectScrollDefaults(d, "reset");
    Check(!Checked(d, IDC_EMBEDDED_CHECK), "Reset leaves the checkbox");
    Click(d, IDOK);
}

// A key without Programs: the field is empty, and typing a path longer than the setting holds
// stops at 255 characters; Cancel.
void ScenarioProgramsNone(HWND d) {
    Check(ItemText(d, IDC_PROGRAMS_EDIT).empty(), "no value: field \"%s\"", ItemText(d, IDC_PROGRAMS_EDIT).c_str());
    HWND edit = GetDlgItem(d, IDC_PROGRAMS_EDIT);
    Send(edit, EM_SETSEL, 0, -1);
    Send(edit, WM_CHAR, VK_BACK, 1);
    for (int i = 0; i < 300; ++i) Send(edit, WM_CHAR, 'p', 1);
    Check(ItemText(d, IDC_PROGRAMS_EDIT) == std::string(255, 'p'), "typing stops at 255 characters (%zu)",
          ItemText(d, IDC_PROGRAMS_EDIT).size());
    Send(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

struct Scenario {
    const char* name;
    void (*run)(HWND);
};
constexpr Scenario kScenarios[] = {
    {"main", ScenarioMain},
    {"reopen", ScenarioReopen},
    {"longtext-escape", ScenarioLongTextEscape},
    {"closebox", ScenarioCloseBox},
    {"help", ScenarioHelp},
    {"help-missing", ScenarioHelpMissing},
    {"nokey", ScenarioNoKey},
    {"hostile", ScenarioHostile},
    {"programs-browse", ScenarioProgramsBrowse},
    {"programs-reset", ScenarioProgramsReset},
    {"programs-none", ScenarioProgramsNone},
};

// ---- the dialog template ----

struct ExpectedControl {
    int id;
    WORD classAtom;  // 0x80 button, 0x81 edit, 0x82 static, 0x84 scroll bar
    const char* text;
    short x, y, cx, cy;
    DWORD style;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | WS_GROUP | SS_LEFT;
constexpr DWORD kValue = kChild | SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN;
constexpr DWORD kBar = kChild | SBS_HORZ;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
const ExpectedControl kExpected[] = {
    {IDOK, 0x80, "&OK", 172, 5, 47, 15, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {-1, 0x82, "Speed:", 14, 13, 30, 8, kLabel},
    {IDC_SPEED_BAR, 0x84, "", 14, 24, 142, 9, kBar},
    {-1, 0x82, "Fullness:", 14, 37, 28, 8, kLabel},
    {IDC_FULLNESS_BAR, 0x84, "", 14, 48, 142, 9, kBar},
    {-1, 0x80, "Options:", 8, 1, 155, 154, kChild | BS_GROUPBOX},
    {-1, 0x82, "Mouse Sensitivity:", 14, 85, 62, 8, kLabel},
    {IDC_MOUSE_BAR, 0x84, "", 14, 97, 142, 9, kBar},
    {IDC_SPEED_VALUE, 0x82, "", 128, 12, 28, 11, kValue},
    {IDC_FULLNESS_VALUE, 0x82, "", 128, 35, 28, 11, kValue},
    {IDC_MOUSE_VALUE, 0x82, "", 128, 84, 28, 11, kValue},
    {IDC_RESET, 0x80, "R&eset", 172, 24, 47, 15, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {-1, 0x82, "Orvane v1.2", 51, 166, 61, 8, kLabel},
    {-1, 0x82, nullptr, 42, 176, 82, 8, kLabel},  // the notice line: any short text
    {-1, 0x80, "", 8, 157, 155, 34, kChild | BS_GROUPBOX},
    {IDC_SHOWTIME_BAR, 0x84, "", 14, 72, 142, 9, kBar},
    {IDC_SHOWTIME_VALUE, 0x82, "", 128, 59, 28, 11, kValue},
    {-1, 0x82, "Show Time:", 14, 61, 38, 8, kLabel},
    {IDC_HELP_BUTTON, 0x80, "&Help", 172, 43, 47, 15, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_TEXT_EDIT, 0x81, "", 13, 123, 143, 12, kChild | WS_BORDER | WS_TABSTOP | ES_LEFT},
    {IDC_SHOW3DTEXT_CHECK, 0x80, "Display 3D Text", 14, 110, 73, 10, kCheck},
    {IDC_BLEND_CHECK, 0x80, "Blend Mode", 105, 140, 51, 10, kCheck},
    {IDC_TIMEMODE_CHECK, 0x80, "Time Mode", 14, 140, 51, 10, kCheck},
    {-1, 0x80, "Programs folder:", 8, 194, 211, 47, kChild | BS_GROUPBOX},
    {IDC_PROGRAMS_EDIT, 0x81, "", 14, 207, 150, 12, kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL},
    {IDC_PROGRAMS_BROWSE, 0x80, "&Browse\\u2026", 168, 206, 47, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_EMBEDDED_CHECK, 0x80, "Built-in program too", 14, 225, 100, 10, kCheck},
};

// Reads the template's words in order; strings are UTF-16, written back in ASCII with \\uXXXX for
// every other character.
struct TemplateReader {
    const BYTE* p;
    const BYTE* end;
    bool ok = true;
    WORD Word() {
        if (p + 2 > end) { ok = false; return 0; }
        WORD w;
        std::memcpy(&w, p, 2);
        p += 2;
        return w;
    }
    DWORD Dword() {
        const DWORD lo = Word();
        return lo | (DWORD(Word()) << 16);
    }
    static void Append(std::string& s, WORD c) {
        if (c < 128) {
            s += char(c);
            return;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
        s += escaped;
    }
    std::string String() {
        std::string s;
        for (WORD c = Word(); ok && c != 0; c = Word()) Append(s, c);
        return s;
    }
    // A string or, after 0xFFFF, an ordinal (returned as "#n").
    std::string StringOrOrdinal() {
        WORD first = Word();
        if (first == 0xFFFF) return "#" + std::to_string(Word());
        std::string s;
        for (WORD c = first; ok && c != 0; c = Word()) Append(s, c);
        return s;
    }
    void AlignDword(const BYTE* base) {
        while ((p - base) % 4) ++p;
    }
};

int CheckTemplate(const char* scrPath) {
    HMODULE module = LoadLibraryExA(scrPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(module != nullptr, "load %s", scrPath);
    if (!module) return Finish("template");
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDD_SETUP), MAKEINTRESOURCEA(5));  // RT_DIALOG
    Check(found != nullptr, "dialog resource 103 present");
    if (!found) return Finish("template");
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    TemplateReader r{base, base + SizeofResource(module, found)};

    const DWORD style = r.Dword();
    r.Dword();  // extended style
    const WORD count = r.Word();
    const short x = short(r.Word()), y = short(r.Word()), cx = short(r.Word()), cy = short(r.Word());
    const std::string menu = r.StringOrOrdinal(), windowClass = r.StringOrOrdinal(), caption = r.String();
    Check(style == (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), "dialog style 0x%lx", style);
    Check(x == 22 && y == 17 && cx == 227 && cy == 246, "dialog at %d,%d size %dx%d", x, y, cx, cy);
    Check(menu.empty() && windowClass.empty(), "no menu and the standard dialog class");
    Check(caption == "Setup", "caption \"%s\"", caption.c_str());
    const WORD points = r.Word();
    const std::string font = r.String();
    Check(points == 8 && font == "MS Sans Serif", "font %u \"%s\"", points, font.c_str());

    const size_t expectedCount = sizeof kExpected / sizeof kExpected[0];
    Check(count == expectedCount, "%u controls, expected %zu", count, expectedCount);
    for (size_t i = 0; i < count && i < expectedCount && r.ok; ++i) {
        const ExpectedControl& e = kExpected[i];
        r.AlignDword(base);
        const DWORD itemStyle = r.Dword();
        r.Dword();  // extended style
        const short ix = short(r.Word()), iy = short(r.Word()), icx = short(r.Word()), icy = short(r.Word());
        const short id = short(r.Word());
        const std::string cls = r.StringOrOrdinal(), text = r.StringOrOrdinal();
        const WORD extra = r.Word();
        r.p += extra;
        Check(id == e.id, "control %zu: id %d, expected %d", i, id, e.id);
        Check(cls == "#" + std::to_string(e.classAtom), "control %zu (%d): class %s", i, e.id, cls.c_str());
        if (e.text) Check(text == e.text, "control %zu (%d): text \"%s\", expected \"%s\"", i, e.id, text.c_str(), e.text);
        else Check(!text.empty() && text.size() <= 20, "control %zu: a short notice, \"%s\"", i, text.c_str());
        Check(ix == e.x && iy == e.y && icx == e.cx && icy == e.cy, "control %zu (%d): at %d,%d size %dx%d", i, e.id,
              ix, iy, icx, icy);
        Check(itemStyle == e.style, "control %zu (%d): style 0x%lx, expected 0x%lx", i, e.id, itemStyle, e.style);
    }
    Check(r.ok, "template complete");
    return Finish("template");
}

// ---- centring on the foreground window ----

LRESULT CALLBACK PlainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

int CheckCentre(const char* scrPath) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OrvaneDriverOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    // An odd size, so the truncating division is visible.
    HWND owner = CreateWindowA(wc.lpszClassName, "Driver owner", WS_POPUP | WS_VISIBLE, 61, 43, 601, 451, nullptr,
                               nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(owner);
    PumpFor(500);
    Check(GetForegroundWindow() == owner, "driver window in the foreground");

    std::string command = "\"" + std::string(scrPath) + "\" /c";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Check(false, "start %s", command.c_str());
        return Finish("centre");
    }
    HWND dialog = FindSetup(30000);
    Check(dialog != nullptr, "Setup dialog opens");
    if (dialog) {
        RECT ownerRect, dialogRect;
        GetWindowRect(owner, &ownerRect);
        GetWindowRect(dialog, &dialogRect);
        const int w = dialogRect.right - dialogRect.left, h = dialogRect.bottom - dialogRect.top;
        const int x = (ownerRect.left + ownerRect.right - w) / 2, y = (ownerRect.top + ownerRect.bottom - h) / 2;
        Check(dialogRect.left == x && dialogRect.top == y, "dialog at %ld,%ld, expected %d,%d (owner %ld,%ld-%ld,%ld)",
              dialogRect.left, dialogRect.top, x, y, ownerRect.left, ownerRect.top, ownerRect.right, ownerRect.bottom);
        Check(GetWindow(dialog, GW_OWNER) == owner, "/c alone: the foreground window owns the dialog");
        PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }
    // The saver disables its owner while the dialog runs: keep answering until it has gone.
    for (int i = 0; i < 300 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; ++i) PumpFor(50);
    Check(WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0, "saver ended");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DestroyWindow(owner);
    return Finish("centre");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "template") == 0) return CheckTemplate(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "centre") == 0) return CheckCentre(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
        Check(FindSetup(30000) != nullptr, "Setup dialog opens");
        return Finish("wait");
    }
    if (argc >= 3) g_argument = argv[2];
    for (const Scenario& s : kScenarios) {
        if (argc < 2 || std::strcmp(argv[1], s.name) != 0) continue;
        HWND dialog = FindSetup(30000);
        Check(dialog != nullptr, "Setup dialog opens");
        if (dialog) s.run(dialog);
        return Finish(s.name);
    }
    std::fprintf(stderr, "usage: dialog_driver template SCR | centre SCR | wait | SCENARIO [ARG]\n");
    return 2;
}
