// Program entry of the Linux hack `orvane`: options, the window and its GL context, the scene's
// start-up, the main loop with its frame pacing around the scene core's step, and clean-up. The
// loop ends when the window goes, on Escape/q/close in its own window, or on SIGTERM, SIGINT or
// SIGHUP, also while a texture is being generated (that runs on the scene core's worker).
//
// [SECTION] clock and signals   [SECTION] scene   [SECTION] main loop   [SECTION] run
// [SECTION] entry point
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/frame_log.h"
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

// Test-only: ORVANE_TEST_PROGRAM names a program file that every scene runs as stored, checked
// against ORVANE_TEST_WORK_BUDGET (default: the usual budget), so that a test can make a
// generation as long as it needs. False with one line on stderr when the file cannot be read.
bool UseTestProgram(shell::Scene& scene) {
    const char* path = std::getenv("ORVANE_TEST_PROGRAM");
    if (path == nullptr || *path == '\0') return true;
    constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> program(kMaxBytes + 1);
    in.read(reinterpret_cast<char*>(program.data()), std::streamsize(program.size()));
    program.resize(std::size_t(in.gcount()));
    if (!in.is_open() || in.bad() || program.size() > kMaxBytes) {
        std::fprintf(stderr, "orvane: cannot read ORVANE_TEST_PROGRAM %s (at most 64 MiB)\n", path);
        return false;
    }
    scene.program = std::move(program);
    scene.PatchProgram = false;
    if (const char* budget = std::getenv("ORVANE_TEST_WORK_BUDGET")) scene.WorkBudget = std::strtoull(budget, nullptr, 10);
    return true;
}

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
    if (!UseTestProgram(h.scene)) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "orvane: cannot open the X display '%s'\n", XDisplayName(nullptr));
        shell::CloseScene(h.scene);
        return 1;
    }
    x11::InstallErrorHandler(h.window);
    int status = 0;
    if (!x11::OpenHackWindow(h.window, dpy, h.options.mode, h.options.windowId, h.options.fullscreen,
                             x11::ChooseGlVisual, x11::VisualHoldsScene)) {
        status = 1;
    } else if (!x11::CreateGlContext(h.gl, dpy, h.window.visual, h.window.drawable)) {
        std::fprintf(stderr, "orvane: no OpenGL context for the window\n");
        status = 1;
    } else {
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

        // The font lists and the texture go while their context is still current.
        linux_shell::DeleteTextFont(h.font);
        render::ReleaseRenderer(h.renderer);
    }
    x11::DestroyGlContext(h.gl);
    x11::CloseHackWindow(h.window);
    XCloseDisplay(dpy);
    shell::CloseScene(h.scene);  // a generation under way is left to its worker, not waited for
    FrameLogWrite(h.frameLog);
    if (x11::XErrorReported()) status = 1;
    return status;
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
