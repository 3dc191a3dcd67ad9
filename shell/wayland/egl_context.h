// The EGL half of orvane-wayland: one desktop OpenGL compatibility context (so the OpenGL 1.1
// renderer runs unchanged) shared by every surface, and one EGL window surface per Wayland
// surface. Knows nothing of outputs or shells (saver_surface.h).
//
// Entry points:
//   CreateEglContext(ctx, display, error)   display, config, context; false with one error line
//   CreateEglWindow(ctx, w, surface, width, height)   a window surface for a wl_surface
//   ResizeEglWindow(w, width, height)       the next frame's buffer size
//   MakeEglWindowCurrent(ctx, w)            the context draws into w from now on
//   SwapEglWindow(ctx, w)                   attach, damage and commit the frame
//   DestroyEglWindow(ctx, w) / DestroyEglContext(ctx)
#pragma once

#include <EGL/egl.h>

#include <string>

struct wl_display;
struct wl_surface;
struct wl_egl_window;

namespace orvane::wayland {

struct EglContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    std::string profile;  // "compatibility" when asked for by profile, else "default"
};

struct EglWindow {
    wl_egl_window* window = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0, height = 0;  // buffer size in pixels
    bool intervalSet = false;   // the swap interval is 0 for this surface (set while current)
};

bool CreateEglContext(EglContext& ctx, wl_display* display, std::string& error);
bool CreateEglWindow(EglContext& ctx, EglWindow& w, wl_surface* surface, int width, int height);
void ResizeEglWindow(EglWindow& w, int width, int height);
bool MakeEglWindowCurrent(EglContext& ctx, EglWindow& w);
bool SwapEglWindow(EglContext& ctx, EglWindow& w);
void DestroyEglWindow(EglContext& ctx, EglWindow& w);
// Makes nothing current and ends the display.
void DestroyEglContext(EglContext& ctx);

}  // namespace orvane::wayland
