// The surfaces orvane-wayland draws on: one layer surface per output (overlay layer, anchored to
// all four edges, over every exclusive zone, with the keyboard to itself), or one xdg-toplevel
// window (--window). Each says when it may draw: after its configure, then only when the frame
// callback asked for with its previous frame has come.
//
// Entry points:
//   CreateLayerSurface(c, output)       a layer surface covering the output; committed, unconfigured
//   CreateWindowSurface(c, fullscreen)  an xdg-toplevel titled "Orvane"
//   AskForFrame(s)                      before a frame's commit: the callback that allows the next
//   DestroySaverSurface(c, egl, s)      its EGL surface, role objects and wl_surface
#pragma once

#include <cstdint>
#include <memory>

#include "shell/wayland/connection.h"
#include "shell/wayland/egl_context.h"

struct wl_callback;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace orvane::wayland {

// Why a surface may draw now.
enum class Due {
    No,         // waiting for its frame callback (an output that is off or hidden sends none)
    Configure,  // the compositor configured it (first frame, or a new size)
    Callback,   // the frame callback of its previous frame came
};

struct SaverSurface {
    Output* output = nullptr;                // the output it covers; null for a window
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;  // layer surfaces
    xdg_surface* xdgSurface = nullptr;       // windows
    xdg_toplevel* toplevel = nullptr;
    wl_callback* frameCallback = nullptr;    // asked for with the last frame; null once it came
    std::int32_t width = 0, height = 0;      // surface size (logical pixels) of the last configure
    std::int32_t pendingWidth = 0, pendingHeight = 0;  // a window's size until its configure ends
    std::int32_t scale = 1;                  // buffer pixels per logical pixel
    bool configured = false;                 // the first configure has been acknowledged
    Due due = Due::No;
    bool closed = false;                     // the compositor closed it (layer) or asked to (window)
    EglWindow egl;                           // made at the first frame
};

std::unique_ptr<SaverSurface> CreateLayerSurface(Connection& c, Output& output);
std::unique_ptr<SaverSurface> CreateWindowSurface(Connection& c, bool fullscreen);
void AskForFrame(SaverSurface& s);
void DestroySaverSurface(Connection& c, EglContext& egl, SaverSurface& s);

}  // namespace orvane::wayland
