// Test helper for the Linux hack's --window-id mode: a plain top-level window that stands in for
// the settings dialog's preview. Prints the window's id, then obeys lines on stdin:
//   resize W H    resize the window
//   destroy       destroy the window (the connection stays open)
// and exits at the end of stdin.   x11_host_window [WIDTHxHEIGHT] [--visual-class CLASS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    int width = 320, height = 240;
    int visualClass = -1;  // -1: the screen's default visual
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--visual-class") == 0 && i + 1 < argc) {
            visualClass = std::strcmp(argv[++i], "DirectColor") == 0 ? DirectColor : TrueColor;
        } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "usage: x11_host_window [WIDTHxHEIGHT] [--visual-class TrueColor|DirectColor]\n");
            return 2;
        }
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    const int screen = DefaultScreen(dpy);
    XVisualInfo vi{};
    vi.visual = DefaultVisual(dpy, screen);
    vi.depth = DefaultDepth(dpy, screen);
    if (visualClass >= 0 && !XMatchVisualInfo(dpy, screen, 24, visualClass, &vi)) {
        std::fprintf(stderr, "no 24-bit visual of that class\n");
        return 1;
    }
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(dpy, RootWindow(dpy, screen), vi.visual, AllocNone);
    a.background_pixel = 0;
    a.border_pixel = 0;
    Window win = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, unsigned(width), unsigned(height), 0, vi.depth,
                               InputOutput, vi.visual, CWColormap | CWBackPixel | CWBorderPixel, &a);
    XStoreName(dpy, win, "orvane-test-host");
    XMapWindow(dpy, win);
    XSync(dpy, False);
    std::printf("0x%lx\n", win);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "resize") {
            words >> width >> height;
            XResizeWindow(dpy, win, unsigned(width), unsigned(height));
        } else if (command == "destroy") {
            XDestroyWindow(dpy, win);
        }
        XSync(dpy, False);
        std::printf("%s done\n", command.c_str());
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
