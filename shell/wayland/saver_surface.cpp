// Layer surfaces and windows, their configure events and frame callbacks.
#include "shell/wayland/saver_surface.h"

#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace orvane::wayland {
namespace {

// An own window's size when the compositor leaves it to us, as the X11 hack's window.
constexpr std::int32_t kWindowWidth = 1024, kWindowHeight = 768;

// ---- frame callbacks ----

void FrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& s = *static_cast<SaverSurface*>(data);
    wl_callback_destroy(callback);
    s.frameCallback = nullptr;
    if (s.due == Due::No) s.due = Due::Callback;
}
const wl_callback_listener kFrameListener = {FrameDone};

// ---- layer surfaces ----

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
    auto& s = *static_cast<SaverSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Anchored to all four edges the compositor gives the output's size; a size it leaves to us
    // (0) or one beyond any buffer keeps the last one, or the window size at first.
    auto fit = [](std::uint32_t v, std::int32_t last, std::int32_t fallback) {
        return v == 0 || v > 16384 ? (last > 0 ? last : fallback) : std::int32_t(v);
    };
    s.width = fit(width, s.width, kWindowWidth);
    s.height = fit(height, s.height, kWindowHeight);
    s.configured = true;
    s.due = Due::Configure;
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<SaverSurface*>(data)->closed = true; }
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

// ---- windows ----

void XdgSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto& s = *static_cast<SaverSurface*>(data);
    xdg_surface_ack_configure(surface, serial);
    s.width = s.pendingWidth > 0 ? s.pendingWidth : s.width > 0 ? s.width : kWindowWidth;
    s.height = s.pendingHeight > 0 ? s.pendingHeight : s.height > 0 ? s.height : kWindowHeight;
    s.configured = true;
    s.due = Due::Configure;
}
const xdg_surface_listener kXdgSurfaceListener = {XdgSurfaceConfigure};

void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto& s = *static_cast<SaverSurface*>(data);
    // 0: our choice; sizes beyond any buffer are not taken.
    s.pendingWidth = width > 0 && width <= 16384 ? width : 0;
    s.pendingHeight = height > 0 && height <= 16384 ? height : 0;
}
void ToplevelClose(void* data, xdg_toplevel*) { static_cast<SaverSurface*>(data)->closed = true; }
void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                 ToplevelCapabilities};

// The whole surface is opaque: the compositor need not draw what lies below.
void SetOpaque(Connection& c, wl_surface* surface) {
    wl_region* region = wl_compositor_create_region(c.compositor);
    wl_region_add(region, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface, region);
    wl_region_destroy(region);
}

}  // namespace

std::unique_ptr<SaverSurface> CreateLayerSurface(Connection& c, Output& output) {
    auto s = std::make_unique<SaverSurface>();
    s->output = &output;
    s->scale = output.scale;
    s->surface = wl_compositor_create_surface(c.compositor);
    // Pointer events name the surface; its output turns their positions into the compositor's.
    wl_surface_set_user_data(s->surface, &output);
    s->layer = zwlr_layer_shell_v1_get_layer_surface(c.layerShell, s->surface, output.output,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "orvane");
    zwlr_layer_surface_v1_add_listener(s->layer, &kLayerListener, s.get());
    zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);  // over panels too
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    SetOpaque(c, s->surface);
    if (s->scale > 1) wl_surface_set_buffer_scale(s->surface, s->scale);
    wl_surface_commit(s->surface);  // no buffer: the compositor answers with the first configure
    return s;
}

std::unique_ptr<SaverSurface> CreateWindowSurface(Connection& c, bool fullscreen) {
    auto s = std::make_unique<SaverSurface>();
    s->surface = wl_compositor_create_surface(c.compositor);
    wl_surface_set_user_data(s->surface, nullptr);
    s->xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, s->surface);
    xdg_surface_add_listener(s->xdgSurface, &kXdgSurfaceListener, s.get());
    s->toplevel = xdg_surface_get_toplevel(s->xdgSurface);
    xdg_toplevel_add_listener(s->toplevel, &kToplevelListener, s.get());
    xdg_toplevel_set_title(s->toplevel, "Orvane");
    xdg_toplevel_set_app_id(s->toplevel, "orvane");
    if (fullscreen) xdg_toplevel_set_fullscreen(s->toplevel, nullptr);
    SetOpaque(c, s->surface);
    wl_surface_commit(s->surface);
    return s;
}

void AskForFrame(SaverSurface& s) {
    // One callback at a time: a configure may have allowed this frame while one was still out.
    if (s.frameCallback != nullptr) wl_callback_destroy(s.frameCallback);
    s.frameCallback = wl_surface_frame(s.surface);
    wl_callback_add_listener(s.frameCallback, &kFrameListener, &s);
    s.due = Due::No;
}

void DestroySaverSurface(Connection& c, EglContext& egl, SaverSurface& s) {
    if (c.input.pointerSurface == s.surface) c.input.pointerSurface = nullptr;
    DestroyEglWindow(egl, s.egl);
    if (s.frameCallback != nullptr) wl_callback_destroy(s.frameCallback);
    if (s.layer != nullptr) zwlr_layer_surface_v1_destroy(s.layer);
    if (s.toplevel != nullptr) xdg_toplevel_destroy(s.toplevel);
    if (s.xdgSurface != nullptr) xdg_surface_destroy(s.xdgSurface);
    if (s.surface != nullptr) wl_surface_destroy(s.surface);
    s = SaverSurface{};
}

}  // namespace orvane::wayland
