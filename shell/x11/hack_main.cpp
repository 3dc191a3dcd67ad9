// Program entry of the Linux hack `orvane`: options, the window and its GL context, the scene's
// start-up, the main loop with its frame pacing around the scene core's step, and the way out. The
// loop ends when the window goes, on Escape/q/close in its own window, or on SIGTERM, SIGINT or
// SIGHUP, also while a texture is being generated (that runs on the scene core's worker); the
// process then leaves at once, its X connection taking the window and the GL objects with it.
//
// [SECTION] clock and signals   [SECTION] scene   [SECTION] main loop   [SECTION] run
// [SECTION] entry point
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/frame_log.h"
#include "shell/program_folder.h"
#include "shell/scene.h"
#include "shell/linux/clock.h"
#include "shell/linux/fps_overlay.h"
#include "shell/linux/frame_pacer.h"
#include "shell/x11/glx_context.h"
#include "shell/linux/options.h"
#include "shell/linux/outline_font.h"
#include "shell/x11/x11_window.h"

namespace {

using namespace orvane;

// ---- [SECTION] clock and signals ----

using linux_shell::LocalClockText;
using linux_shell::MonotonicUs;
using linux_shell::TickCount;

volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait in poll() returns at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// ---- [SECTION] scene ----

// One run of the hack.
struct Hack {
    linux_shell::SaverOptions options;  // the settings and the hack's own options
    x11::HackWindow window;
    x11::GlContext gl;
    shell::Scene scene;        // canvas, program, scene clock (the platform-neutral part)
    render::Renderer renderer;
    render::TextFont font;
    linux_shell::FpsOverlay fps;       // --fps
    linux_shell::FramePacer pacer;     // --delay
    FrameLog frameLog;
};

// ---- [SECTION] main loop ----

// Sleeps until the pacer's next frame, handling window events that arrive meanwhile.
void WaitForNextFrame(Hack& h) {
    const std::int64_t deadline = MonotonicUs() + linux_shell::FrameWaitUs(h.pacer, MonotonicUs());
    pollfd fd{ConnectionNumber(h.window.dpy), POLLIN, 0};
    for (std::int64_t now = MonotonicUs(); now < deadline && !g_stopSignal && !h.window.ended; now = MonotonicUs()) {
        const std::int64_t us = deadline - now;
        const timespec wait{time_t(us / 1000000), long(us % 1000000) * 1000};
        if (ppoll(&fd, 1, &wait, nullptr) > 0) x11::PollWindowEvents(h.window);
    }
}

// Events, the scene core's step, the frame it asks for (black until the first texture), the new
// texture, and the wait for the next frame. Ends when the window goes or is closed, or on a signal.
void MainLoop(Hack& h) {
    while (!g_stopSignal) {
        x11::PollWindowEvents(h.window);
        if (h.window.ended) break;
        if (h.window.resized) {
            h.window.resized = false;
            h.renderer.ViewportWidth = h.window.width;
            h.renderer.ViewportHeight = h.window.height;
            glViewport(0, 0, h.window.width, h.window.height);
        }
        char clockText[9];
        LocalClockText(clockText);
        const shell::SceneStep step = shell::StepScene(h.scene, TickCount(), clockText, &h.font);
        // XScreenSaver keeps a hack's standard error in its log.
        for (const std::string& line : step.log) std::fprintf(stderr, "orvane: %s\n", line.c_str());
        if (!step.program.empty()) FrameLogNote(h.frameLog, "program", step.program.c_str());
        if (step.draw) {
            render::DrawFrame(h.renderer, step.frame);
            if (h.options.showFps) linux_shell::DrawFpsOverlay(h.fps, h.window.width, h.window.height);
        } else {
            render::ClearFrame();
        }
        x11::SwapGlBuffers(h.gl);
        if (step.draw) FrameLogFrame(h.frameLog, shell::FrameTextLine(step.frame));
        if (const shell::SceneImage& image = step.texture; image.pixels != nullptr) {
            render::SetupRenderer(h.renderer, image.pixels, image.width, image.height, h.window.width, h.window.height);
            FrameLogTexture(h.frameLog, image.pixels, std::size_t(image.width) * std::size_t(image.height) * 4);
            if (h.frameLog.textures == 1) FrameLogMark(h.frameLog, "texture");
        }
        if (step.newScene) FrameLogScene(h.frameLog);
        if (h.options.showFps) linux_shell::CountFrame(h.fps, MonotonicUs());
        WaitForNextFrame(h);
    }
}

// ---- [SECTION] run ----

// The window, its context and the scene, the main loop, and clean-up. Returns the exit status.
int RunHack(Hack& h) {
    FrameLogOpen(h.frameLog);
    if (!shell::OpenScene(h.scene, h.options.settings, TickCount())) {
        std::fprintf(stderr, "orvane: not enough memory for the canvas\n");
        shell::CloseScene(h.scene);
        return 1;
    }
    if (std::string error; !shell::UseSceneTestHooks(h.scene, error)) {
        std::fprintf(stderr, "orvane: %s\n", error.c_str());
        shell::CloseScene(h.scene);
        return 2;
    }
    shell::UseProgramFolder(h.scene, h.options.settings, TickCount());
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "orvane: cannot open the X display '%s'\n", XDisplayName(nullptr));
        shell::CloseScene(h.scene);
        return 1;
    }
    x11::InstallErrorHandler(h.window);
    const bool opened = x11::OpenHackWindow(h.window, dpy, h.options.mode, h.options.windowId,
                                            h.options.fullscreen, x11::ChooseGlVisual, x11::VisualHoldsScene);
    if (opened && !x11::CreateGlContext(h.gl, dpy, h.window.visual, h.window.drawable)) {
        std::fprintf(stderr, "orvane: no OpenGL context for the window\n");
    } else if (opened) {
        FrameLogMark(h.frameLog, "window");
        // The first texture is made on the scene core's worker while the font is built.
        shell::StartFirstScene(h.scene, TickCount());
        x11::EnableSwapInterval(h.gl);
        FrameLogNote(h.frameLog, "swap_control", *h.gl.swapControl != '\0' ? h.gl.swapControl : "none");
        h.pacer.intervalUs = h.options.delayUs;
        FrameLogMark(h.frameLog, "context");
        const linux_shell::FaceFile face = linux_shell::FindTextFace();
        linux_shell::CreateTextFont(h.font, face);
        if (h.options.showFps) linux_shell::CreateFpsOverlay(h.fps, face, h.window.height < 300 ? 10 : 16);
        FrameLogMark(h.frameLog, "font");

        MainLoop(h);

        // Leaving, however the run ended: an unfinished generation is told to stop and left to its
        // worker, and the window, the GL context and every GL object go with the X connection when
        // the process ends. Nothing is torn down by hand: the driver's teardown joins its threads,
        // which on a busy machine takes longer than the quarter second a saver may take to go.
        shell::CloseScene(h.scene);
        FrameLogWrite(h.frameLog);
        return x11::XErrorReported() ? 1 : 0;
    }
    // Start-up failed (the error has been reported).
    x11::DestroyGlContext(h.gl);
    x11::CloseHackWindow(h.window);
    XCloseDisplay(dpy);
    shell::CloseScene(h.scene);
    FrameLogWrite(h.frameLog);
    return 1;
}

}  // namespace

// ---- [SECTION] entry point ----

int main(int argc, char** argv) {
    Hack h;
    if (const int status = linux_shell::ReadCommandLine(shell::kFrontEndX11, argc, argv, h.options); status >= 0)
        return status;
    InstallSignalHandlers();
    return RunHack(h);
}
