// Test host for the saver's preview mode: a plain window standing in for the host's preview area.
//   host_window.exe HANDLE_FILE SECONDS REPORT_FILE
// Writes its window handle (decimal) to HANDLE_FILE, and after SECONDS writes REPORT_FILE with the
// child windows it holds, destroys its window and waits two more seconds before it exits, so that
// the saver sees its parent destroyed while the host process still lives.
//   host_window.exe --syscommand CODE
// Posts WM_SYSCOMMAND with wParam CODE to the window titled "Orvane", as the system does when it
// asks for a screen saver (SC_SCREENSAVE) or a close from the system menu (SC_CLOSE). Exit code 1
// when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* g_reportPath = nullptr;
FILE* g_report = nullptr;

BOOL CALLBACK ReportChild(HWND child, LPARAM) {
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    RECT r = {};
    GetWindowRect(child, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(child, &pid);
    std::fprintf(g_report, "child %s %ld %ld %ld %ld visible %d other_process %d\n", className, r.left, r.top,
                 r.right - r.left, r.bottom - r.top, IsWindowVisible(child) ? 1 : 0,
                 pid != GetCurrentProcessId() ? 1 : 0);
    return TRUE;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        KillTimer(hwnd, 1);
        g_report = std::fopen(g_reportPath, "w");
        if (g_report != nullptr) {
            RECT r = {};
            GetWindowRect(hwnd, &r);
            std::fprintf(g_report, "host %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            EnumChildWindows(hwnd, ReportChild, 0);
            std::fclose(g_report);
        }
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc == 3 && std::strcmp(__argv[1], "--syscommand") == 0) {
        HWND saver = FindWindowA(nullptr, "Orvane");
        if (saver == nullptr) return 1;
        PostMessageA(saver, WM_SYSCOMMAND, WPARAM(std::strtoul(__argv[2], nullptr, 0)), 0);
        return 0;
    }
    if (__argc < 4) return 2;
    const char* handlePath = __argv[1];
    const UINT seconds = UINT(std::atoi(__argv[2]));
    g_reportPath = __argv[3];

    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "OrvaneTestHost";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "OrvaneTestHost", WS_POPUP | WS_VISIBLE, 40, 40, 320, 240,
                                nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 3;

    FILE* f = std::fopen(handlePath, "w");
    if (f == nullptr) return 4;
    std::fprintf(f, "%lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(hwnd)));
    std::fclose(f);

    SetTimer(hwnd, 1, seconds * 1000, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sleep(2000);
    return 0;
}
