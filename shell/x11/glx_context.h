// The GLX half of the Linux hack: which visuals can hold the scene, the rendering context (a
// compatibility context, so the OpenGL 1.1 renderer runs unchanged), the swap interval and the
// buffer swap. Knows nothing of window modes (x11_window.h).
//
// Entry points:
//   ChooseGlVisual(dpy, screen)          a double-buffered RGBA visual with depth; nullptr if none
//   VisualHoldsScene(dpy, visual)        can an existing window of this visual be drawn into?
//   CreateGlContext(dpy, visual, win)    create, make current; false when GLX refuses
//   EnableSwapInterval(ctx)              sync swaps to the display where an extension allows
//   SwapGlBuffers(ctx) / DestroyGlContext(ctx)
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::x11 {

struct GlContext {
    Display* dpy = nullptr;
    Window drawable = 0;
    void* context = nullptr;        // the GLXContext
    const char* swapControl = "";   // the extension that synced swaps; empty: none
};

// The caller frees the result with XFree.
XVisualInfo* ChooseGlVisual(Display* dpy, int screen);
// RGBA, double-buffered, with a depth buffer of at least 16 bits.
bool VisualHoldsScene(Display* dpy, const XVisualInfo& visual);

bool CreateGlContext(GlContext& ctx, Display* dpy, XVisualInfo& visual, Window drawable);
void EnableSwapInterval(GlContext& ctx);
void SwapGlBuffers(const GlContext& ctx);
// Makes no context current and deletes it.
void DestroyGlContext(GlContext& ctx);

}  // namespace orvane::x11
