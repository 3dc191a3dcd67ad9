// Registry, outputs and seat. Input is judged here as it arrives: the saver rule ends the run on
// a key or button press or on pointer travel beyond Mouse (shell/mouse_anchor.h), the window rule
// on Escape or q; the main loop only reads Input::ended.
#include "shell/wayland/connection.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace orvane::wayland {
namespace {

// Only the first reason is kept; a later key or button does not replace endedBy.
void EndRun(Input& in, const char* why) {
    if (in.ended) return;
    in.ended = true;
    in.endedBy = why;
}

// ---- outputs ----

void OutputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {
    // Only the output's position is kept; size, make, model and transform are ignored.
    auto& o = *static_cast<Output*>(data);
    o.x = x;
    o.y = y;
}
// Each event the bound version can send needs a handler in the listener, even one that does
// nothing.
void OutputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<Output*>(data)->scale = factor < 1 ? 1 : factor;  // a factor below 1 is meaningless
}
void OutputName(void*, wl_output*, const char*) {}
void OutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale, OutputName,
                                            OutputDescription};

// ---- pointer ----

void PointerAt(Connection& c, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
    Input& in = c.input;
    // The window rule ignores the pointer's travel, and a null surface means the pointer is over
    // none of ours.
    if (in.rule != InputRule::Saver || surface == nullptr) return;
    std::int32_t x = 0, y = 0;
    // The surface's user data is read as its Output, so the surface-local position becomes a
    // global one.
    GlobalPosition(static_cast<const Output*>(wl_surface_get_user_data(surface)), wl_fixed_to_double(sx),
                   wl_fixed_to_double(sy), x, y);
    if (shell::MouseMoveEnds(in.anchor, x, y, in.mouse)) EndRun(in, "pointer");
}

void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t sx,
                  wl_fixed_t sy) {
    auto& c = *static_cast<Connection*>(data);
    // Motion events carry no surface, so the entered one is kept for them.
    c.input.pointerSurface = surface;
    // The saver hides the cursor over its surfaces; a window leaves it to the compositor.
    if (c.input.rule == InputRule::Saver) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // The position at entry counts as a move too.
    PointerAt(c, surface, sx, sy);
}
void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    // With no surface, PointerAt ignores any motion until the next enter.
    static_cast<Connection*>(data)->input.pointerSurface = nullptr;
}
void PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
    auto& c = *static_cast<Connection*>(data);
    PointerAt(c, c.input.pointerSurface, sx, sy);
}
void PointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
    auto& c = *static_cast<Connection*>(data);
    // Only presses of any button end the run; releases are ignored.
    if (c.input.rule == InputRule::Saver && state == WL_POINTER_BUTTON_STATE_PRESSED) EndRun(c.input, "button");
}
void PointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
// The order follows wl_pointer's events up to axis_value120, the newest event at seat version 8,
// the highest the seat is bound at.
const wl_pointer_listener kPointerListener = {PointerEnter,      PointerLeave,    PointerMotion,
                                              PointerButton,     PointerAxis,     PointerFrame,
                                              PointerAxisSource, PointerAxisStop, PointerAxisDiscrete,
                                              PointerAxisValue120};

// ---- keyboard ----

void KeyboardKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    Input& in = static_cast<Connection*>(data)->input;
    // Only the window rule needs to know which key is which; the saver ends on any key.
    if (in.rule == InputRule::Window && format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        // The fd belongs to this client and is closed below on every path, whether mapping or
        // compiling fails.
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            // The context is created once and reused for later keymaps.
            if (in.xkb == nullptr) in.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
            // The map holds a zero-terminated string of at most `size` bytes.
            xkb_keymap* keymap = in.xkb == nullptr ? nullptr
                                                   : xkb_keymap_new_from_buffer(
                                                         in.xkb, static_cast<const char*>(map),
                                                         strnlen(static_cast<const char*>(map), size),
                                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            // The keymap is compiled from the buffer, so the mapping can go at once.
            munmap(map, size);
            if (keymap != nullptr) {
                // A new keymap replaces the old one: the old state and map are released, and the
                // fresh state has no modifiers until the next modifiers event.
                if (in.keyState != nullptr) xkb_state_unref(in.keyState);
                if (in.keymap != nullptr) xkb_keymap_unref(in.keymap);
                in.keymap = keymap;
                in.keyState = xkb_state_new(keymap);
            }
        }
    }
    close(fd);
}
// Keys held when the focus arrives are not presses: they do not end the run.
void KeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void KeyboardKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    Input& in = static_cast<Connection*>(data)->input;
    // Only presses count; releases and repeats by the compositor's key state are ignored.
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    if (in.rule == InputRule::Saver) {
        EndRun(in, "key");
        return;
    }
    // Wayland's key codes are the kernel's; the keymap's are those plus 8.
    const xkb_keysym_t sym = in.keyState != nullptr ? xkb_state_key_get_one_sym(in.keyState, key + 8)
                             : key == KEY_ESC ? XKB_KEY_Escape
                             : key == KEY_Q   ? XKB_KEY_q
                                              : XKB_KEY_NoSymbol;
    if (sym == XKB_KEY_Escape || sym == XKB_KEY_q) EndRun(in, "key");
}
void KeyboardModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                       std::uint32_t locked, std::uint32_t group) {
    Input& in = static_cast<Connection*>(data)->input;
    // Wayland sends one effective group; it is passed as the locked layout, with the depressed and
    // latched layouts 0.
    if (in.keyState != nullptr) xkb_state_update_mask(in.keyState, depressed, latched, locked, 0, 0, group);
}
void KeyboardRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                KeyboardKey,    KeyboardModifiers, KeyboardRepeat};

// ---- seat ----

void ReleasePointer(Connection& c) {
    if (c.pointer == nullptr) return;
    // Below the release version there is no release request, and only the client's proxy is
    // destroyed.
    if (c.seatVersion >= WL_POINTER_RELEASE_SINCE_VERSION) wl_pointer_release(c.pointer);
    else wl_pointer_destroy(c.pointer);
    c.pointer = nullptr;
    // No more motion can arrive, so the stored surface is dropped as well.
    c.input.pointerSurface = nullptr;
}

void ReleaseKeyboard(Connection& c) {
    if (c.keyboard == nullptr) return;
    if (c.seatVersion >= WL_KEYBOARD_RELEASE_SINCE_VERSION) wl_keyboard_release(c.keyboard);
    else wl_keyboard_destroy(c.keyboard);
    c.keyboard = nullptr;
}

void SeatCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    auto& c = *static_cast<Connection*>(data);
    // A device is made only when its capability appears and none exists, so a repeated
    // capabilities event makes no second device; a capability that goes releases it.
    if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && c.pointer == nullptr) {
        c.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(c.pointer, &kPointerListener, &c);
    } else if ((caps & WL_SEAT_CAPABILITY_POINTER) == 0) {
        ReleasePointer(c);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && c.keyboard == nullptr) {
        c.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c.keyboard, &kKeyboardListener, &c);
    } else if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
        ReleaseKeyboard(c);
    }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

// ---- xdg-shell's liveness check ----

void WmBasePing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {WmBasePing};

// ---- registry ----

// Bound at most at the version whose events the listeners above handle.
void RegistryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    auto& c = *static_cast<Connection*>(data);
    auto bind = [&](const wl_interface* type, std::uint32_t most) {
        // Example: a seat offered at version 9 is bound at 8, one offered at 5 at 5.
        return wl_registry_bind(registry, name, type, std::min(version, most));
    };
    // Only the first global of each kind is bound; later ones are ignored.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && c.compositor == nullptr) {
        c.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && c.layerShell == nullptr) {
        // The bound version is kept for CloseConnection's choice between the destroy request and a
        // bare proxy destroy.
        c.layerShellVersion = std::min(version, 4u);
        c.layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && c.wmBase == nullptr) {
        c.wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        // The listener answers the compositor's pings, which xdg-shell requires of a responsive
        // client.
        xdg_wm_base_add_listener(c.wmBase, &kWmBaseListener, &c);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && c.seat == nullptr) {
        // The first seat: the one a screen saver's user sits at.
        c.seatVersion = std::min(version, 8u);
        c.seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 8));
        wl_seat_add_listener(c.seat, &kSeatListener, &c);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Every output is bound, with its registry name kept so that its removal can be matched.
        auto output = std::make_unique<Output>();
        output->name = name;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        c.outputs.push_back(std::move(output));
    }
}

void RegistryGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& c = *static_cast<Connection*>(data);
    // The output is only marked here; ForgetRemovedOutputs releases and erases it later.
    for (auto& o : c.outputs)
        if (o->name == name) o->removed = true;
}
const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

void ReleaseOutput(Output& o) {
    if (o.output == nullptr) return;
    // The release request exists from version 3 of wl_output; before that only the proxy is
    // destroyed.
    if (wl_output_get_version(o.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(o.output);
    else wl_output_destroy(o.output);
    o.output = nullptr;
}

}  // namespace

bool OpenConnection(Connection& c, std::string& error) {
    // A null name makes libwayland use WAYLAND_DISPLAY, or wayland-0 when it is unset, which is
    // why the message falls back to that name.
    c.display = wl_display_connect(nullptr);
    if (c.display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        error = std::string("cannot connect to the Wayland compositor '") + (name != nullptr ? name : "wayland-0") + "'";
        return false;
    }
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &kRegistryListener, &c);
    // The globals, then their first events (outputs' positions and scales, the seat's devices).
    if (wl_display_roundtrip(c.display) < 0 || wl_display_roundtrip(c.display) < 0) {
        error = "the Wayland connection failed at start-up";
        return false;
    }
    // Only the compositor is required here; a missing layer shell or xdg_wm_base is left to the
    // caller.
    if (c.compositor == nullptr) {
        error = "the compositor offers no wl_compositor";
        return false;
    }
    return true;
}

bool DispatchPending(Connection& c) {
    if (wl_display_dispatch_pending(c.display) < 0) return false;
    // Flushing sends the requests the handlers made; EAGAIN means the socket is full, not broken,
    // and the rest goes with a later flush.
    return wl_display_flush(c.display) >= 0 || errno == EAGAIN;
}

bool WaitAndDispatch(Connection& c, std::int64_t timeoutUs) {
    // The usual reading protocol: events queued already are handled before any wait.
    while (wl_display_prepare_read(c.display) != 0)
        if (wl_display_dispatch_pending(c.display) < 0) return false;
    bool writeBlocked = false;
    if (wl_display_flush(c.display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(c.display);
            return false;
        }
        // POLLOUT is added so that the wait also ends once the socket takes data again.
        writeBlocked = true;  // the socket is full: wait until it takes more as well
    }
    pollfd fd{wl_display_get_fd(c.display), short(POLLIN | (writeBlocked ? POLLOUT : 0)), 0};
    // Example: 1500000 µs is 1 s and 500000000 ns; a negative timeout passes no timespec and waits
    // without limit.
    const timespec wait{time_t(timeoutUs / 1000000), long(timeoutUs % 1000000) * 1000};
    const int ready = ppoll(&fd, 1, timeoutUs < 0 ? nullptr : &wait, nullptr);
    // Errors and hang-ups also go to read_events so that the failure is reported. A timeout or a
    // wake on POLLOUT alone cancels the read.
    if (ready > 0 && (fd.revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(c.display) < 0) return false;
    } else {
        wl_display_cancel_read(c.display);
    }
    // Dispatches whatever read_events queued, or nothing after a cancel.
    return wl_display_dispatch_pending(c.display) >= 0;
}

void ForgetRemovedOutputs(Connection& c) {
    // Proxies are released before the erase, whose unique_ptr frees each Output.
    for (auto& o : c.outputs)
        if (o->removed) ReleaseOutput(*o);
    c.outputs.erase(std::remove_if(c.outputs.begin(), c.outputs.end(), [](const auto& o) { return o->removed; }),
                    c.outputs.end());
}

void CloseConnection(Connection& c) {
    // After a close the display is null, so a second call does nothing.
    if (c.display == nullptr) return;
    // The pointer and keyboard go before the seat they came from.
    ReleasePointer(c);
    ReleaseKeyboard(c);
    if (c.seat != nullptr) {
        if (c.seatVersion >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(c.seat);
        else wl_seat_destroy(c.seat);
    }
    for (auto& o : c.outputs) ReleaseOutput(*o);
    c.outputs.clear();
    if (c.layerShell != nullptr) {
        if (c.layerShellVersion >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) zwlr_layer_shell_v1_destroy(c.layerShell);
        else wl_proxy_destroy(reinterpret_cast<wl_proxy*>(c.layerShell));  // no destroy request before 3
    }
    if (c.wmBase != nullptr) xdg_wm_base_destroy(c.wmBase);
    if (c.compositor != nullptr) wl_compositor_destroy(c.compositor);
    if (c.registry != nullptr) wl_registry_destroy(c.registry);
    // Flushing sends the destroy requests before the socket closes.
    wl_display_flush(c.display);
    wl_display_disconnect(c.display);
    Input& in = c.input;
    // The xkb objects do not depend on the connection and are freed after it.
    if (in.keyState != nullptr) xkb_state_unref(in.keyState);
    if (in.keymap != nullptr) xkb_keymap_unref(in.keymap);
    if (in.xkb != nullptr) xkb_context_unref(in.xkb);
    // Every field goes back to its default, so the next OpenConnection starts from nothing.
    c = Connection{};
}

}  // namespace orvane::wayland
