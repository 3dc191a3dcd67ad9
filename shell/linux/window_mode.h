// Where the X11 hack draws, as its command line chooses it.
#pragma once

namespace orvane::linux_shell {

enum class WindowMode {
    Own,       // a top-level window of its own (1024x768, or the screen with --fullscreen); keys end it
    Root,      // --root: $XSCREENSAVER_WINDOW, else the root window; only destruction or a signal ends it
    WindowId,  // --window-id: an existing window (the settings dialog's preview); likewise
};

}  // namespace orvane::linux_shell
