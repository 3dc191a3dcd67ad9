// Xlib window handling of the Linux hack. In Root and WindowId modes the window belongs to someone
// else: the hack selects only structure events on it (never input, which is the daemon's), draws
// into it directly when its visual has what GL needs, and otherwise into a child window of its
// own that follows the parent's size.
#include "shell/x11/x11_window.h"

#include "shell/linux/options.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvane::x11 {
namespace {

constexpr int kOwnWidth = 1024;
constexpr int kOwnHeight = 768;

// Xlib's error callback carries no user data: the window it concerns and what it saw live here.
HackWindow* g_window = nullptr;
bool g_trapping = false;       // inside TrapErrors: errors are expected and only counted
int g_trappedErrors = 0;
std::string g_pendingError;    // first unexplained error, settled by the next PollWindowEvents
bool g_errorReported = false;

int HandleXError(Display* dpy, XErrorEvent* e) {
    if (g_trapping) {
        ++g_trappedErrors;
        return 0;
    }
    if (g_window != nullptr && g_window->ended) return 0;  // the run is over; requests may still fail
    if (g_pendingError.empty()) {
        char text[256] = {};
        XGetErrorText(dpy, e->error_code, text, sizeof text);
        char line[400];
        std::snprintf(line, sizeof line, "X error: %s (request %d.%d, resource 0x%lx)", text, e->request_code,
                      e->minor_code, e->resourceid);
        g_pendingError = line;
    }
    return 0;
}

// The connection itself is gone (the X server ended): nothing can be cleaned up on it. Xlib ends
// the process if this returns, so it ends it here, with one line instead of Xlib's several.
int HandleIOError(Display*) {
    std::fprintf(stderr, "orvane: lost the connection to the X display\n");
    std::_Exit(1);
}

// Runs f with errors counted instead of reported; true when none occurred.
template <typename F>
bool TrapErrors(Display* dpy, F f) {
    XSync(dpy, False);
    g_trapping = true;
    g_trappedErrors = 0;
    f();
    XSync(dpy, False);
    g_trapping = false;
    return g_trappedErrors == 0;
}

bool WindowExists(Display* dpy, Window win) {
    XWindowAttributes a;
    Status ok = 0;
    return TrapErrors(dpy, [&] { ok = XGetWindowAttributes(dpy, win, &a); }) && ok != 0;
}

void HideCursor(Display* dpy, Window win) {
    static const char empty[1] = {0};
    Pixmap blank = XCreateBitmapFromData(dpy, win, empty, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(dpy, blank, blank, &black, &black, 0, 0);
    XDefineCursor(dpy, win, cursor);
    XFreeCursor(dpy, cursor);
    XFreePixmap(dpy, blank);
}

// A window with our GL visual; a top-level one (parent = root) or a child filling `parent`.
Window CreateGlWindow(HackWindow& w, Window parent, int width, int height, long events) {
    Window root = RootWindow(w.dpy, w.visual.screen);
    w.colormap = XCreateColormap(w.dpy, root, w.visual.visual, AllocNone);
    XSetWindowAttributes a{};
    a.colormap = w.colormap;
    a.border_pixel = 0;
    a.background_pixmap = None;  // nothing is painted before the first frame: no flicker
    a.event_mask = events;
    return XCreateWindow(w.dpy, parent, 0, 0, unsigned(width), unsigned(height), 0, w.visual.depth, InputOutput,
                         w.visual.visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
}

bool PickVisual(HackWindow& w, VisualPicker pick) {
    XVisualInfo* v = pick(w.dpy, DefaultScreen(w.dpy));
    if (v == nullptr) {
        std::fprintf(stderr, "orvane: the X server offers no double-buffered OpenGL visual\n");
        return false;
    }
    w.visual = *v;
    XFree(v);
    return true;
}

bool OpenOwnWindow(HackWindow& w, bool fullscreen, VisualPicker pick) {
    if (!PickVisual(w, pick)) return false;
    const int screen = w.visual.screen;
    const int width = fullscreen ? DisplayWidth(w.dpy, screen) : kOwnWidth;
    const int height = fullscreen ? DisplayHeight(w.dpy, screen) : kOwnHeight;
    w.target = w.drawable = CreateGlWindow(w, RootWindow(w.dpy, screen), width, height,
                                           StructureNotifyMask | KeyPressMask);
    w.ownsDrawable = true;
    w.width = width;
    w.height = height;

    XStoreName(w.dpy, w.target, "Orvane");
    XClassHint cls{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(w.dpy, w.target, &cls);
    w.deleteWindow = XInternAtom(w.dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(w.dpy, w.target, &w.deleteWindow, 1);
    if (fullscreen) {
        Atom state = XInternAtom(w.dpy, "_NET_WM_STATE", False);
        Atom full = XInternAtom(w.dpy, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(w.dpy, w.target, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&full), 1);
        HideCursor(w.dpy, w.target);
    }
    XMapWindow(w.dpy, w.target);
    return true;
}

bool OpenGivenWindow(HackWindow& w, Window id, VisualPicker pick, VisualCheck check) {
    XWindowAttributes a{};
    Status ok = 0;
    if (id == 0 || !TrapErrors(w.dpy, [&] {
            ok = XGetWindowAttributes(w.dpy, id, &a);
            XSelectInput(w.dpy, id, StructureNotifyMask);
        }) || ok == 0) {
        std::fprintf(stderr, "orvane: no window 0x%lx on this display\n", id);
        return false;
    }
    w.target = id;
    w.width = a.width;
    w.height = a.height;

    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(a.visual);
    wanted.screen = XScreenNumberOfScreen(a.screen);
    int count = 0;
    XVisualInfo* v = XGetVisualInfo(w.dpy, VisualIDMask | VisualScreenMask, &wanted, &count);
    const bool direct = v != nullptr && check(w.dpy, *v);
    if (direct) {
        w.visual = *v;
        w.drawable = id;
    }
    if (v != nullptr) XFree(v);
    if (direct) return true;

    // The window's visual cannot hold a double-buffered scene: draw into a child that can.
    if (!PickVisual(w, pick)) return false;
    if (!TrapErrors(w.dpy, [&] {
            w.drawable = CreateGlWindow(w, id, w.width, w.height, StructureNotifyMask);
            XMapWindow(w.dpy, w.drawable);
        })) {
        std::fprintf(stderr, "orvane: cannot draw into window 0x%lx\n", id);
        return false;
    }
    w.ownsDrawable = true;
    return true;
}

void HandleEvent(HackWindow& w, XEvent& e) {
    switch (e.type) {
    case DestroyNotify:
        if (e.xdestroywindow.window == w.target || e.xdestroywindow.window == w.drawable) w.ended = true;
        break;
    case ConfigureNotify:
        if (e.xconfigure.window != w.target) break;
        if (e.xconfigure.width != w.width || e.xconfigure.height != w.height) {
            w.width = e.xconfigure.width;
            w.height = e.xconfigure.height;
            w.resized = true;
            if (w.drawable != w.target) XResizeWindow(w.dpy, w.drawable, unsigned(w.width), unsigned(w.height));
        }
        break;
    case KeyPress:
        if (w.mode == WindowMode::Own) {
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            if (key == XK_Escape || key == XK_q) w.ended = true;
        }
        break;
    case ClientMessage:
        if (w.mode == WindowMode::Own && Atom(e.xclient.data.l[0]) == w.deleteWindow) w.ended = true;
        break;
    default:
        break;
    }
}

}  // namespace

bool OpenHackWindow(HackWindow& w, Display* dpy, WindowMode mode, Window id, bool fullscreen, VisualPicker pick,
                    VisualCheck check) {
    w.dpy = dpy;
    w.mode = mode;
    if (mode == WindowMode::Own) return OpenOwnWindow(w, fullscreen, pick);
    if (mode == WindowMode::Root) {
        const char* env = std::getenv("XSCREENSAVER_WINDOW");
        id = env != nullptr && *env != '\0' ? linux_shell::ParseWindowId(env) : RootWindow(dpy, DefaultScreen(dpy));
    }
    return OpenGivenWindow(w, id, pick, check);
}

void PollWindowEvents(HackWindow& w) {
    while (XPending(w.dpy) > 0) {
        XEvent e;
        XNextEvent(w.dpy, &e);
        HandleEvent(w, e);
    }
    if (g_pendingError.empty()) return;
    // An error about a window that has gone since is the end of the run, not a fault.
    if (w.ended || !WindowExists(w.dpy, w.target) || !WindowExists(w.dpy, w.drawable)) {
        w.ended = true;
    } else {
        std::fprintf(stderr, "orvane: %s\n", g_pendingError.c_str());
        g_errorReported = true;
        w.ended = true;
    }
    g_pendingError.clear();
}

void CloseHackWindow(HackWindow& w) {
    if (w.dpy == nullptr) return;
    if (w.ownsDrawable && w.drawable != 0) {
        TrapErrors(w.dpy, [&] { XDestroyWindow(w.dpy, w.drawable); });  // may be gone with its parent
    }
    if (w.colormap != 0) XFreeColormap(w.dpy, w.colormap);
    w.drawable = w.target = 0;
    w.colormap = 0;
}

void InstallErrorHandler(HackWindow& w) {
    g_window = &w;
    XSetErrorHandler(HandleXError);
    XSetIOErrorHandler(HandleIOError);
}

bool XErrorReported() { return g_errorReported; }

}  // namespace orvane::x11
