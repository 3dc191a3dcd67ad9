// GLX visual choice, context and swap control. The legacy glXCreateContext always gives a
// compatibility context, which is what the fixed-function renderer needs.
#include "shell/x11/glx_context.h"

#include <GL/glx.h>

#include <cstring>
#include <initializer_list>

namespace orvane::x11 {
namespace {

// Picks a GLX visual, makes and binds a rendering context, turns on swap sync and later swaps and
// frees it, with GlContext as the state shared between these calls. ChooseGlVisual asks for 8-bit
// channels with 24 and then 16 depth bits, while VisualHoldsScene checks a visual the window
// already has. CreateGlContext fills the GlContext only on success, and EnableSwapInterval needs
// its display and drawable. SwapGlBuffers and DestroyGlContext do nothing while no context exists.
bool HasExtension(const char* list, const char* name) {
    const std::size_t n = std::strlen(name);
    // Matches whole space-separated names only: in "GLX_EXT_swap_control_tear
    // GLX_EXT_swap_control", the first token is 25 characters long, not 20, so it is skipped. A
    // null list gives false.
    for (const char* p = list; p != nullptr && *p != '\0';) {
        const char* end = std::strchr(p, ' ');
        const std::size_t len = end != nullptr ? std::size_t(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, name, n) == 0) return true;
        p = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

template <typename F>
F LookUp(const char* name) {
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

XVisualInfo* ChooseGlVisual(Display* dpy, int screen) {
    // 24 depth bits where the server has them (the Windows saver asks for 32 and gets 24 or 32).
    for (int depth : {24, 16}) {
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, depth, None};
        if (XVisualInfo* v = glXChooseVisual(dpy, screen, attributes)) return v;
    }
    // The last resort sets no channel sizes and asks for at least one depth bit.
    int minimal[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None};
    return glXChooseVisual(dpy, screen, minimal);
}

bool VisualHoldsScene(Display* dpy, const XVisualInfo& visual) {
    auto get = [&](int attribute) {
        int value = 0;
        // A failed query counts as 0, which rejects the visual.
        return glXGetConfig(dpy, const_cast<XVisualInfo*>(&visual), attribute, &value) == 0 ? value : 0;
    };
    return get(GLX_USE_GL) != 0 && get(GLX_RGBA) != 0 && get(GLX_DOUBLEBUFFER) != 0 && get(GLX_DEPTH_SIZE) >= 16;
}

bool CreateGlContext(GlContext& ctx, Display* dpy, XVisualInfo& visual, Window drawable) {
    GLXContext c = glXCreateContext(dpy, &visual, nullptr, True);
    if (c == nullptr) c = glXCreateContext(dpy, &visual, nullptr, False);  // indirect, as a last resort
    if (c == nullptr) return false;
    if (!glXMakeCurrent(dpy, drawable, c)) {
        glXDestroyContext(dpy, c);
        return false;
    }
    ctx.dpy = dpy;
    ctx.drawable = drawable;
    ctx.context = c;
    return true;
}

void EnableSwapInterval(GlContext& ctx) {
    const char* extensions = glXQueryExtensionsString(ctx.dpy, DefaultScreen(ctx.dpy));
    if (HasExtension(extensions, "GLX_EXT_swap_control")) {
        // This function returns nothing, so finding it counts as success; the interval applies to
        // this drawable.
        if (auto f = LookUp<void (*)(Display*, GLXDrawable, int)>("glXSwapIntervalEXT")) {
            f(ctx.dpy, ctx.drawable, 1);
            ctx.swapControl = "GLX_EXT_swap_control";
            return;
        }
    }
    if (HasExtension(extensions, "GLX_MESA_swap_control")) {
        // MESA and SGI return 0 on success; any other result falls through to the next extension.
        if (auto f = LookUp<int (*)(unsigned)>("glXSwapIntervalMESA"); f != nullptr && f(1) == 0) {
            ctx.swapControl = "GLX_MESA_swap_control";
            return;
        }
    }
    if (HasExtension(extensions, "GLX_SGI_swap_control")) {
        if (auto f = LookUp<int (*)(int)>("glXSwapIntervalSGI"); f != nullptr && f(1) == 0) {
            // When nothing succeeds, swapControl keeps its value, empty by default.
            ctx.swapControl = "GLX_SGI_swap_control";
        }
    }
}

void SwapGlBuffers(const GlContext& ctx) {
    if (ctx.context != nullptr) glXSwapBuffers(ctx.dpy, ctx.drawable);
}

void DestroyGlContext(GlContext& ctx) {
    if (ctx.context == nullptr) return;
    // Releasing the current binding first; clearing context makes a second call a no-op.
    glXMakeCurrent(ctx.dpy, None, nullptr);
    glXDestroyContext(ctx.dpy, static_cast<GLXContext>(ctx.context));
    ctx.context = nullptr;
}

}  // namespace orvane::x11
