// orvane-wayland's connection to the compositor: the globals it binds (compositor, layer shell,
// xdg-shell, seat), the outputs as they come and go, and the seat's keyboard and pointer turned
// into the end of the run. Surfaces and EGL live in saver_surface.h and egl_context.h.
//
// Entry points:
//   OpenConnection(c, error)      connect ($WAYLAND_DISPLAY), bind the globals, learn the outputs
//   DispatchPending(c) / WaitAndDispatch(c, timeoutUs)   events; false: connection lost
//   ForgetRemovedOutputs(c)       release outputs whose global went (their surfaces gone first)
//   CloseConnection(c)            release everything and disconnect
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/mouse_anchor.h"

struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct xdg_wm_base;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwlr_layer_shell_v1;

namespace orvane::wayland {

struct Output {
    std::uint32_t name = 0;          // the registry's name of its global
    wl_output* output = nullptr;
    std::int32_t x = 0, y = 0;       // position in the compositor's space (geometry event)
    std::int32_t scale = 1;          // buffer scale the compositor expects (scale event)
    bool removed = false;            // its global went: its surface goes, then ForgetRemovedOutputs
    bool closed = false;             // the compositor closed its surface: none is made again
};

// Which input ends the run.
enum class InputRule {
    Saver,   // a key, a button, or pointer travel beyond the Mouse setting
    Window,  // Escape or q (an ordinary window: the pointer and clicks are the user's)
};

struct Input {
    InputRule rule = InputRule::Saver;
    std::int32_t mouse = 10;          // the Mouse setting
    shell::MouseAnchor anchor;        // the first pointer position of the run
    wl_surface* pointerSurface = nullptr;  // under the pointer (motion events do not say)
    bool ended = false;               // input asked for the end of the run
    std::string endedBy;              // what did: "key", "button", "pointer", "close"
    xkb_context* xkb = nullptr;       // window rule: the keymap tells which key is Escape or q
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
};

struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;  // null when the compositor has none
    std::uint32_t layerShellVersion = 0;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    std::uint32_t seatVersion = 0;
    std::vector<std::unique_ptr<Output>> outputs;  // in the order they appeared
    Input input;
};

// False with one error line when there is no compositor or it lacks wl_compositor.
bool OpenConnection(Connection& c, std::string& error);
// Sends what is queued and handles the events already read. False when the connection is lost.
bool DispatchPending(Connection& c);
// Waits up to timeoutUs microseconds (negative: no limit) for events, reads and handles them; a
// signal ends the wait. False when the connection is lost.
bool WaitAndDispatch(Connection& c, std::int64_t timeoutUs);
void ForgetRemovedOutputs(Connection& c);
void CloseConnection(Connection& c);

// The position in the compositor's space of a point of a surface that covers `output` (null: a
// window, whose own coordinates are used).
inline void GlobalPosition(const Output* output, double sx, double sy, std::int32_t& x, std::int32_t& y) {
    x = std::int32_t(sx) + (output != nullptr ? output->x : 0);
    y = std::int32_t(sy) + (output != nullptr ? output->y : 0);
}

}  // namespace orvane::wayland
