// Program entry of `orvane-wayland`: options, the compositor connection, the EGL context, one
// surface per output as outputs come and go (or one window with --window), the main loop around
// the scene core's step, paced by the compositor's frame callbacks and --delay, and clean-up.
// Ends on input (connection.h), on SIGTERM, SIGINT or SIGHUP, or when its window is closed.
//
// [SECTION] clock and signals   [SECTION] surfaces   [SECTION] frames   [SECTION] main loop
// [SECTION] run   [SECTION] entry point
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/frame_log.h"
#include "shell/linux/clock.h"
#include "shell/linux/fps_overlay.h"
#include "shell/linux/frame_pacer.h"
#include "shell/linux/options.h"
#include "shell/linux/outline_font.h"
#include "shell/program_folder.h"
#include "shell/scene.h"
#include "shell/wayland/connection.h"
#include "shell/wayland/egl_context.h"
#include "shell/wayland/saver_surface.h"

namespace {

using namespace orvane;
using namespace orvane::wayland;

// ---- [SECTION] clock and signals ----

using linux_shell::LocalClockText;
using linux_shell::MonotonicUs;
using linux_shell::TickCount;

volatile sig_atomic_t g_stopSignal = 0;
timer_t g_graceTimer{};  // armed by the first stop signal
bool g_graceReady = false;

// The time a stop signal leaves the clean way out (the loop notices the flag after the frame in
// hand, then the frame log and the teardown) before the process simply ends: a software-rendered
// frame on a busy machine can take longer than the quarter second a saver may take to go.
constexpr long kGraceNs = 150 * 1000000L;

void OnGraceOver(int) { _exit(0); }

void OnStopSignal(int) {
    if (g_stopSignal == 0 && g_graceReady) {
        itimerspec grace{};
        grace.it_value.tv_nsec = kGraceNs;
        timer_settime(g_graceTimer, 0, &grace, nullptr);  // async-signal-safe
    }
    g_stopSignal = 1;
}

// SIGTERM, SIGINT and SIGHUP set the flag that ends the loop (no SA_RESTART: a wait in ppoll()
// returns at once) and start the grace timer, whose SIGALRM ends the process. A signal that lands
// between the loop's check and its wait is covered by the same timer.
void InstallSignalHandlers() {
    struct sigaction grace {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    sigaction(SIGALRM, &grace, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    g_graceReady = timer_create(CLOCK_MONOTONIC, &event, &g_graceTimer) == 0;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &stop, nullptr);
}

// The clean way out has ended: the process may take its time to exit (the sanitizers' leak check).
void CancelGrace() {
    if (!g_graceReady) return;
    const itimerspec off{};
    timer_settime(g_graceTimer, 0, &off, nullptr);
}

// ---- [SECTION] surfaces ----

struct Saver {
    linux_shell::SaverOptions options;  // the settings and the front-end's own options
    Connection conn;
    EglContext egl;
    std::vector<std::unique_ptr<SaverSurface>> surfaces;  // one per output, or the window
    shell::Scene scene;                 // canvas, program, scene clock (the platform-neutral part)
    render::Renderer renderer;          // one texture for every surface: they share the context
    render::TextFont font;
    bool glReady = false;               // the font is built (at the context's first use)
    linux_shell::FpsOverlay fps;        // --fps
    linux_shell::FramePacer pacer;      // --delay
    std::int64_t nextFrameUs = 0;       // the pacer's earliest start of the next round
    FrameLog frameLog;
    std::uint64_t framesOnConfigure = 0, framesOnCallback = 0;  // why each frame was drawn
    std::uint64_t framesUnprompted = 0;  // drawn with neither: a pacing fault (stays 0)
};

// Surfaces follow the outputs: those whose output went, or which the compositor closed, go;
// every output without one gets one. A closed window ends the run.
void FollowOutputs(Saver& w) {
    for (auto it = w.surfaces.begin(); it != w.surfaces.end();) {
        SaverSurface& s = **it;
        const bool gone = s.output != nullptr && s.output->removed;
        if (!s.closed && !gone) {
            ++it;
            continue;
        }
        if (s.closed && s.output != nullptr) s.output->closed = true;  // not offered again
        if (s.closed && s.output == nullptr && !w.conn.input.ended) {
            w.conn.input.ended = true;
            w.conn.input.endedBy = "close";
        }
        DestroySaverSurface(w.conn, w.egl, s);
        it = w.surfaces.erase(it);
    }
    ForgetRemovedOutputs(w.conn);
    if (w.options.window) return;
    for (auto& o : w.conn.outputs) {
        if (o->closed) continue;
        bool covered = false;
        for (const auto& s : w.surfaces) covered = covered || s->output == o.get();
        if (!covered) w.surfaces.push_back(CreateLayerSurface(w.conn, *o));
    }
}

// The EGL surface at the configured size and scale, made current. False when EGL refuses.
bool PrepareSurface(Saver& w, SaverSurface& s) {
    if (s.output != nullptr && s.output->scale != s.scale) {
        s.scale = s.output->scale;
        wl_surface_set_buffer_scale(s.surface, s.scale);  // takes effect with the frame's commit
    }
    const int width = s.width * s.scale, height = s.height * s.scale;
    if (s.egl.surface == EGL_NO_SURFACE) {
        if (!CreateEglWindow(w.egl, s.egl, s.surface, width, height)) return false;
    } else {
        ResizeEglWindow(s.egl, width, height);
    }
    return MakeEglWindowCurrent(w.egl, s.egl);
}

// ---- [SECTION] frames ----

// What needs a current context once: the outline font (and the --fps glyphs).
void SetUpGl(Saver& w) {
    const linux_shell::FaceFile face = linux_shell::FindTextFace();
    linux_shell::CreateTextFont(w.font, face);
    if (w.options.showFps) linux_shell::CreateFpsOverlay(w.fps, face, 16);
    w.glReady = true;
    FrameLogMark(w.frameLog, "font");
}

// One frame on one surface (current): the step's scene, or black before the first texture;
// the frame callback that allows the next one goes with the frame's commit.
void DrawSurface(Saver& w, SaverSurface& s, const shell::SceneStep& step) {
    const int width = s.egl.width, height = s.egl.height;
    w.renderer.ViewportWidth = width;
    w.renderer.ViewportHeight = height;
    glViewport(0, 0, width, height);
    if (step.draw) {
        render::DrawFrame(w.renderer, step.frame);
        if (w.options.showFps) linux_shell::DrawFpsOverlay(w.fps, width, height);
    } else {
        render::ClearFrame();
    }
    (s.due == Due::Callback ? w.framesOnCallback : s.due == Due::Configure ? w.framesOnConfigure
                                                                            : w.framesUnprompted)++;
    AskForFrame(s);
    SwapEglWindow(w.egl, s.egl);
    if (step.draw) FrameLogFrame(w.frameLog, shell::FrameTextLine(step.frame));
}

// One round: the scene core's step once, then a frame on every surface that may draw, then the
// new texture (shared by all). Nothing at all when no surface can be drawn on, so the step's
// texture always finds a current context.
void DrawRound(Saver& w) {
    std::vector<SaverSurface*> ready;
    for (auto& s : w.surfaces) {
        if (!s->configured || s->due == Due::No) continue;
        if (PrepareSurface(w, *s)) ready.push_back(s.get());
        else s->due = Due::No;  // EGL refused it: it waits for its next configure, not in a busy loop
    }
    if (ready.empty()) return;
    if (!w.glReady) SetUpGl(w);
    char clockText[9];
    LocalClockText(clockText);
    const shell::SceneStep step = shell::StepScene(w.scene, TickCount(), clockText, &w.font);
    for (const std::string& line : step.log) std::fprintf(stderr, "orvane-wayland: %s\n", line.c_str());
    if (!step.program.empty()) FrameLogNote(w.frameLog, "program", step.program.c_str());
    for (SaverSurface* s : ready) {
        MakeEglWindowCurrent(w.egl, s->egl);  // the last one prepared is current already: cheap
        DrawSurface(w, *s, step);
    }
    if (const shell::SceneImage& image = step.texture; image.pixels != nullptr) {
        render::SetupRenderer(w.renderer, image.pixels, image.width, image.height, w.renderer.ViewportWidth,
                              w.renderer.ViewportHeight);
        FrameLogTexture(w.frameLog, image.pixels, std::size_t(image.width) * std::size_t(image.height) * 4);
        if (w.frameLog.textures == 1) FrameLogMark(w.frameLog, "texture");
    }
    if (step.newScene) FrameLogScene(w.frameLog);
    if (w.options.showFps) linux_shell::CountFrame(w.fps, MonotonicUs());
    const std::int64_t now = MonotonicUs();
    w.nextFrameUs = now + linux_shell::FrameWaitUs(w.pacer, now);
}

// ---- [SECTION] main loop ----

// Events, the surfaces following the outputs, a round when a surface may draw and the pacer
// allows, then the wait: for the pacer when a surface is due, else for the compositor (a frame
// callback, a configure, input, an output) or a signal. Returns false when the connection is lost.
bool MainLoop(Saver& w) {
    while (!g_stopSignal && !w.conn.input.ended) {
        if (!DispatchPending(w.conn)) return false;
        FollowOutputs(w);
        if (w.conn.input.ended) break;
        bool due = false;
        for (const auto& s : w.surfaces) due = due || (s->configured && s->due != Due::No);
        std::int64_t waitUs = -1;
        if (due) {
            waitUs = w.nextFrameUs - MonotonicUs();
            if (waitUs <= 0) {
                DrawRound(w);
                continue;  // the frames' commits are flushed, and new events seen, first
            }
        }
        if (!WaitAndDispatch(w.conn, waitUs)) return false;
    }
    return true;
}

// ---- [SECTION] run ----

// Makes a surface current (when there is one) to delete the font lists and the texture; with
// none, destroying the context reclaims them.
void ReleaseGl(Saver& w) {
    for (auto& s : w.surfaces) {
        if (s->egl.surface == EGL_NO_SURFACE || !MakeEglWindowCurrent(w.egl, s->egl)) continue;
        linux_shell::DeleteTextFont(w.font);
        render::ReleaseRenderer(w.renderer);
        return;
    }
}

// The connection, EGL, the scene and the surfaces, the main loop, and clean-up. Returns the
// exit status.
int RunSaver(Saver& w) {
    FrameLogOpen(w.frameLog);
    if (!shell::OpenScene(w.scene, w.options.settings, TickCount())) {
        std::fprintf(stderr, "orvane-wayland: not enough memory for the canvas\n");
        shell::CloseScene(w.scene);
        return 1;
    }
    if (std::string error; !shell::UseSceneTestHooks(w.scene, error)) {
        std::fprintf(stderr, "orvane-wayland: %s\n", error.c_str());
        shell::CloseScene(w.scene);
        return 2;
    }
    shell::UseProgramFolder(w.scene, w.options.settings, TickCount());
    w.conn.input.rule = w.options.window ? InputRule::Window : InputRule::Saver;
    w.conn.input.mouse = w.options.settings.Mouse;
    std::string error;
    int status = 0;
    if (!OpenConnection(w.conn, error)) {
        std::fprintf(stderr, "orvane-wayland: %s\n", error.c_str());
        status = 1;
    } else if (!w.options.window && w.conn.layerShell == nullptr) {
        std::fprintf(stderr,
                     "orvane-wayland: the compositor has no layer shell (zwlr_layer_shell_v1); "
                     "--window shows the scene in a window\n");
        status = 2;
    } else if (w.options.window && w.conn.wmBase == nullptr) {
        std::fprintf(stderr, "orvane-wayland: the compositor has no xdg-shell (xdg_wm_base) for --window\n");
        status = 1;
    } else if (!CreateEglContext(w.egl, w.conn.display, error)) {
        std::fprintf(stderr, "orvane-wayland: %s\n", error.c_str());
        status = 1;
    } else {
        FrameLogMark(w.frameLog, "context");
        FrameLogNote(w.frameLog, "gl_profile", w.egl.profile.c_str());
        // The first texture is made on the scene core's worker while the surfaces are set up.
        shell::StartFirstScene(w.scene, TickCount());
        w.pacer.intervalUs = w.options.delayUs;
        if (w.options.window) w.surfaces.push_back(CreateWindowSurface(w.conn, w.options.fullscreen));
        FrameLogMark(w.frameLog, "window");

        if (!MainLoop(w)) {
            std::fprintf(stderr, "orvane-wayland: lost the connection to the compositor\n");
            status = 1;
        }
    }
    // The frame log first: a stop signal's grace may end the process during the teardown.
    const std::string endedBy = g_stopSignal ? "signal" : w.conn.input.endedBy;
    FrameLogNote(w.frameLog, "ended_by", endedBy.c_str());
    const std::string counts[] = {std::to_string(w.framesOnConfigure), std::to_string(w.framesOnCallback),
                                  std::to_string(w.framesUnprompted)};
    FrameLogNote(w.frameLog, "frames_on_configure", counts[0].c_str());
    FrameLogNote(w.frameLog, "frames_on_callback", counts[1].c_str());
    FrameLogNote(w.frameLog, "frames_unprompted", counts[2].c_str());
    FrameLogWrite(w.frameLog);
    if (w.egl.context != EGL_NO_CONTEXT) ReleaseGl(w);
    for (auto& s : w.surfaces) DestroySaverSurface(w.conn, w.egl, *s);
    w.surfaces.clear();
    DestroyEglContext(w.egl);
    CloseConnection(w.conn);
    shell::CloseScene(w.scene);  // a generation under way is left to its worker, not waited for
    return status;
}

}  // namespace

// ---- [SECTION] entry point ----

int main(int argc, char** argv) {
    Saver w;
    if (const int status = linux_shell::ReadCommandLine(shell::kFrontEndWayland, argc, argv, w.options); status >= 0)
        return status;
    InstallSignalHandlers();
    const int status = RunSaver(w);
    CancelGrace();
    return status;
}
