// Test helper for the Linux hack's --window-id mode: a plain top-level window that stands in for
// the settings dialog's preview. Prints the window's id, then obeys lines on stdin:
//   resize W H    resize the window
//   destroy       destroy the window (the connection stays open)
//   close ID      ask window ID to close, as a window manager does (WM_DELETE_WINDOW)
// and exits at the end of stdin.   x11_host_window [WIDTHxHEIGHT] [--no-gl-depth]
// --no-gl-depth: a visual whose GL configuration has no depth buffer, which the hack cannot use
// for the scene directly.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    int width = 320, height = 240;
    bool noDepth = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-gl-depth") == 0) {
            noDepth = true;
        } else if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "usage: x11_host_window [WIDTHxHEIGHT] [--no-gl-depth]\n");
            return 2;
        }
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    const int screen = DefaultScreen(dpy);
    XVisualInfo vi{};
    vi.visual = DefaultVisual(dpy, screen);
    vi.depth = DefaultDepth(dpy, screen);
    if (noDepth) {
        XVisualInfo wanted{};
        wanted.screen = screen;
        wanted.depth = 24;
        int count = 0;
        XVisualInfo* all = XGetVisualInfo(dpy, VisualScreenMask | VisualDepthMask, &wanted, &count);
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            int depthBits = -1;
            if (glXGetConfig(dpy, &all[i], GLX_DEPTH_SIZE, &depthBits) == 0 && depthBits == 0) {
                vi = all[i];
                found = true;
            }
        }
        if (all != nullptr) XFree(all);
        if (!found) {
            std::fprintf(stderr, "no visual without a GL depth buffer\n");
            return 1;
        }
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
        } else if (command == "close") {
            std::string id;
            words >> id;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = Window(std::stoul(id, nullptr, 0));
            e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, e.xclient.window, False, NoEventMask, &e);
        }
        XSync(dpy, False);
        std::printf("%s done\n", command.c_str());
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return 0;
}
