// The Linux hack's window: the three modes (its own top-level window, the root or XScreenSaver's
// window, a window named by id), following the window's size, and the events that end a run.
// GL-context code lives in glx_context.h; this file only takes the visual it chose.
//
// Entry points:
//   OpenHackWindow(w, dpy, mode, id, fullscreen, pickVisual)  find or create the drawable
//   PollWindowEvents(w)     handle waiting events: size changes, destruction, close keys
//   CloseHackWindow(w)      destroy what the hack created (never a window it was given)
//   InstallErrorHandler(w)  X errors about a vanished window end the run quietly
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "shell/linux/window_mode.h"

namespace orvane::x11 {

using linux_shell::WindowMode;

struct HackWindow {
    Display* dpy = nullptr;
    WindowMode mode = WindowMode::Own;
    Window target = 0;         // the window the hack was given, or its own top-level window
    Window drawable = 0;       // where GL draws: target itself, or a child of it with a GL visual
    bool ownsDrawable = false; // true when the hack created the drawable
    XVisualInfo visual{};      // visual of the drawable
    Colormap colormap = 0;     // created with a drawable of our own
    int width = 0, height = 0; // drawable size, kept up to date by PollWindowEvents
    bool resized = false;      // set by PollWindowEvents when the size changed; the caller clears it
    bool ended = false;        // closed by the user, or the window was destroyed
    Atom deleteWindow = 0;     // WM_DELETE_WINDOW
};

// Picks a GL visual for a drawable the hack creates. The caller frees it with XFree.
using VisualPicker = XVisualInfo* (*)(Display*, int screen);
// Decides whether an existing window's visual can be drawn into directly.
using VisualCheck = bool (*)(Display*, const XVisualInfo&);

// mode Root: id is ignored ($XSCREENSAVER_WINDOW or the root). mode WindowId: id names the window.
// Prints one error line and returns false when the window does not exist or nothing can be drawn.
bool OpenHackWindow(HackWindow& w, Display* dpy, WindowMode mode, Window id, bool fullscreen, VisualPicker pick,
                    VisualCheck check);
void PollWindowEvents(HackWindow& w);
void CloseHackWindow(HackWindow& w);

// Installs an X error handler that turns errors about a destroyed target window into the end of
// the run (the window can go at any moment between two requests) and reports any other error,
// and one for a lost connection (one line, exit status 1).
void InstallErrorHandler(HackWindow& w);
// True when an X error other than the target's destruction has been reported.
bool XErrorReported();

}  // namespace orvane::x11
