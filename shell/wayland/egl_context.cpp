// EGL on a Wayland connection: the platform display, a config without alpha (the saver covers
// the output opaquely; the renderer's clear colour has alpha 0.5), and a context of the desktop
// OpenGL API in its compatibility profile where the driver lets us ask for one.
#include "shell/wayland/egl_context.h"

#include <EGL/eglext.h>
#include <wayland-egl.h>

#include <cstring>
#include <vector>

namespace orvane::wayland {
namespace {

bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay PlatformDisplay(wl_display* display) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_KHR_platform_wayland") || HasExtension(client, "EGL_EXT_platform_wayland")) {
        auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (get != nullptr) return get(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    }
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
}

EGLint Attrib(EGLDisplay d, EGLConfig c, EGLint name) {
    EGLint v = 0;
    eglGetConfigAttrib(d, c, name, &v);
    return v;
}

// The first config of 8 bits a colour, without alpha and with a depth buffer of at least 16 bits,
// the deepest one (the scene asks for 32 bits); one with alpha only when there is no other.
// eglChooseConfig lists deeper colour first, and a 10-bit buffer (XRGB2101010, which a
// compositor may offer for shared memory) can show black there although the frames are drawn;
// the textures have 8 bits a colour anyway.
bool ChooseConfig(EGLDisplay d, EGLConfig& chosen) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(d, wanted, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(std::size_t(count), nullptr);
    if (!eglChooseConfig(d, wanted, configs.data(), count, &count) || count <= 0) return false;
    configs.resize(std::size_t(count));
    EGLint best = -1;
    for (EGLConfig c : configs) {
        // 8-bit colour first, then opaque, then depth: each outweighs all that follow.
        const bool eightBits = Attrib(d, c, EGL_RED_SIZE) == 8 && Attrib(d, c, EGL_GREEN_SIZE) == 8 &&
                               Attrib(d, c, EGL_BLUE_SIZE) == 8;
        const EGLint score = (eightBits ? 2000 : 0) + (Attrib(d, c, EGL_ALPHA_SIZE) == 0 ? 1000 : 0) +
                             Attrib(d, c, EGL_DEPTH_SIZE);
        if (score > best) {
            best = score;
            chosen = c;
        }
    }
    return best >= 0;
}

}  // namespace

bool CreateEglContext(EglContext& ctx, wl_display* display, std::string& error) {
    ctx.display = PlatformDisplay(display);
    EGLint major = 0, minor = 0;
    if (ctx.display == EGL_NO_DISPLAY || !eglInitialize(ctx.display, &major, &minor)) {
        error = "no EGL display on the Wayland connection";
        ctx.display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return false;
    }
    if (!ChooseConfig(ctx.display, ctx.config)) {
        error = "no EGL config for a desktop OpenGL window with a depth buffer";
        return false;
    }
    // The compatibility profile by name where EGL can ask for it; a plain context of the desktop
    // API is a compatibility one in practice, and the fallback.
    const bool canAsk = major > 1 || minor >= 5 ||
                        HasExtension(eglQueryString(ctx.display, EGL_EXTENSIONS), "EGL_KHR_create_context");
    if (canAsk) {
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR, EGL_NONE};
        ctx.context = eglCreateContext(ctx.display, ctx.config, EGL_NO_CONTEXT, attributes);
        ctx.profile = "compatibility";
    }
    if (ctx.context == EGL_NO_CONTEXT) {
        ctx.context = eglCreateContext(ctx.display, ctx.config, EGL_NO_CONTEXT, nullptr);
        ctx.profile = "default";
    }
    if (ctx.context == EGL_NO_CONTEXT) {
        error = "EGL cannot create a desktop OpenGL context";
        return false;
    }
    return true;
}

bool CreateEglWindow(EglContext& ctx, EglWindow& w, wl_surface* surface, int width, int height) {
    w.window = wl_egl_window_create(surface, width, height);
    if (w.window == nullptr) return false;
    w.surface = eglCreateWindowSurface(ctx.display, ctx.config, reinterpret_cast<EGLNativeWindowType>(w.window),
                                       nullptr);
    if (w.surface == EGL_NO_SURFACE) {
        wl_egl_window_destroy(w.window);
        w.window = nullptr;
        return false;
    }
    w.width = width;
    w.height = height;
    w.intervalSet = false;
    return true;
}

void ResizeEglWindow(EglWindow& w, int width, int height) {
    if (w.window == nullptr || (w.width == width && w.height == height)) return;
    wl_egl_window_resize(w.window, width, height, 0, 0);
    w.width = width;
    w.height = height;
}

bool MakeEglWindowCurrent(EglContext& ctx, EglWindow& w) {
    if (!eglMakeCurrent(ctx.display, w.surface, w.surface, ctx.context)) return false;
    if (!w.intervalSet) {
        // The compositor's frame callbacks pace the frames; a swap must never wait for one.
        eglSwapInterval(ctx.display, 0);
        w.intervalSet = true;
    }
    return true;
}

bool SwapEglWindow(EglContext& ctx, EglWindow& w) { return eglSwapBuffers(ctx.display, w.surface) == EGL_TRUE; }

void DestroyEglWindow(EglContext& ctx, EglWindow& w) {
    if (w.surface != EGL_NO_SURFACE) {
        // A surface that is current is destroyed only once it is released.
        if (eglGetCurrentSurface(EGL_DRAW) == w.surface)
            eglMakeCurrent(ctx.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(ctx.display, w.surface);
    }
    if (w.window != nullptr) wl_egl_window_destroy(w.window);
    w = EglWindow{};
}

void DestroyEglContext(EglContext& ctx) {
    if (ctx.display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(ctx.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ctx.context != EGL_NO_CONTEXT) eglDestroyContext(ctx.display, ctx.context);
    eglTerminate(ctx.display);
    ctx = EglContext{};
}

}  // namespace orvane::wayland
