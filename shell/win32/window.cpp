// Saver window creation, pixel format and input handling. In Run mode any key, button, loss of
// activation or mouse travel beyond the Mouse setting closes the window; in Preview mode only the
// host ends it by destroying the window or its parent.
#include "shell/win32/window.h"

using orvane::shell::SaverMode;

namespace {

SaverWindow* WindowState(HWND hwnd) { return reinterpret_cast<SaverWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

void Close(HWND hwnd) { PostMessageA(hwnd, WM_CLOSE, 0, 0); }

}  // namespace

bool CreateSaverWindow(SaverWindow& w, HINSTANCE instance, int showCmd) {
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SaverWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kSaverWindowClass;
    RegisterClassA(&wc);  // a second registration fails harmlessly

    DWORD style = 0;
    HWND parent = nullptr;
    if (w.mode == SaverMode::Preview) {
        RECT rect = {};
        GetWindowRect(w.parent, &rect);
        w.width = rect.right - rect.left;
        w.height = rect.bottom - rect.top;
        style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        parent = w.parent;
    } else {
        w.width = GetSystemMetrics(SM_CXSCREEN);
        w.height = GetSystemMetrics(SM_CYSCREEN);
        style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    }
    w.hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, kSaverWindowClass,
                             kSaverWindowTitle, style, 0, 0, w.width, w.height, parent, nullptr, instance, &w);
    if (w.hwnd == nullptr) return false;
    ShowWindow(w.hwnd, showCmd);
    return true;
}

bool SetupPixelFormat(HDC dc) {
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cAlphaBits = 0;
    pfd.cAccumBits = 0;
    pfd.cDepthBits = 32;
    pfd.cStencilBits = 0;
    pfd.cAuxBuffers = 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        MessageBoxA(nullptr, "ChoosePixelFormat Failed", nullptr, MB_OK);
        return false;
    }
    if (!SetPixelFormat(dc, format, &pfd)) {
        MessageBoxA(nullptr, "SetPixelFormat Failed", nullptr, MB_OK);
        return false;
    }
    return true;
}

LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    SaverWindow* w = WindowState(hwnd);
    // Before WM_NCCREATE there is no state yet: treat the window as a preview (nothing closes it).
    const bool run = w != nullptr && w->mode != SaverMode::Preview;

    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (run && LOWORD(wParam) == 0) Close(hwnd);
        break;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;  // destroying is all the default handling of WM_CLOSE would do
    case WM_ERASEBKGND:
        return 1;  // never erased: nothing flickers before the first frame
    case WM_SETCURSOR:
        if (run) SetCursor(nullptr);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (run) Close(hwnd);
        break;
    case WM_SYSCOMMAND:
        // A request to start a screen saver or to close through the system menu is refused.
        if (run && (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)) return 0;
        break;
    case WM_MOUSEMOVE:
        if (run) {
            POINT p = {};
            GetCursorPos(&p);
            if (orvane::shell::MouseMoveEnds(w->anchor, p.x, p.y, w->settings != nullptr ? w->settings->Mouse : 0))
                Close(hwnd);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
