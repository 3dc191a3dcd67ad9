// Program entry of the Linux hack `orvane`: options, the window and its GL context, the scene's
// start-up, the main loop with its frame pacing and scene cycle, and clean-up. One thread; the
// loop ends when the window goes, on Escape/q/close in its own window, or on SIGTERM/SIGINT.
//
// [SECTION] clock and signals   [SECTION] scene   [SECTION] main loop   [SECTION] entry point
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "resources/generator_program.h"
#include "shell/frame_log.h"
#include "shell/scene_clock.h"
#include "shell/x11/fps_overlay.h"
#include "shell/x11/frame_pacer.h"
#include "shell/x11/glx_context.h"
#include "shell/x11/options.h"
#include "shell/x11/outline_font.h"
#include "shell/x11/x11_window.h"

namespace {

using namespace orvane;

// ---- [SECTION] clock and signals ----

std::int64_t MonotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The millisecond tick count of the scene clock: wraps after 49.7 days like the Windows one.
std::uint32_t TickCount() { return std::uint32_t(MonotonicUs() / 1000); }

volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait in poll() returns at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// ---- [SECTION] scene ----

struct Hack {
    x11::HackOptions options;
    x11::HackWindow window;
    x11::GlContext gl;
    std::unique_ptr<gen::Generator> gen;
    std::vector<std::uint8_t> program;  // writable copy: each scene patches its first record
    render::Renderer renderer;
    render::TextFont font;
    x11::FpsOverlay fps;
    shell::SceneClock clock;
    shell::TextPhaseRandom random;
    std::uint32_t scenePeriod = 0;
    x11::FramePacer pacer;
    FrameLog frameLog;
};

void GenerateTexture(Hack& h) {
    h.gen->canvas.WrapEdges = 1;
    const std::int32_t fullness = h.options.settings.Fullness > INT_MAX - 5 ? INT_MAX - 5 : h.options.settings.Fullness;
    const gen::ProgramPatch patch{TickCount(), fullness};
    gen::RunGenerator(*h.gen, h.program.data(), h.program.size(), &patch);
}

void UploadTexture(Hack& h) {
    const gen::Canvas& c = h.gen->canvas;
    render::SetupRenderer(h.renderer, c.ImageBuffer.get(), c.Width, c.Height, h.window.width, h.window.height);
    FrameLogTexture(h.frameLog, c.ImageBuffer.get(), std::size_t(c.ByteCount));
}

void NewScene(Hack& h) {
    h.clock.TextPhase = shell::NextTextPhase(h.random);
    if (!gen::AllocateCanvas(*h.gen, 256, 256)) {
        GenerateTexture(h);
        UploadTexture(h);
    }
    shell::StartScene(h.clock, TickCount());
    FrameLogScene(h.frameLog);
}

void FormatClockText(char (&text)[9]) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(local.tm_hour) % 100u, unsigned(local.tm_min) % 100u,
                  unsigned(local.tm_sec) % 100u);
}

void DrawOneFrame(Hack& h) {
    char clockText[9];
    FormatClockText(clockText);
    render::FrameInputs in;
    in.FadeLevel = h.clock.FadeLevel;
    in.LayerTime = h.clock.LayerTime;
    in.LayerTimeFast = h.clock.LayerTimeFast;
    in.TextTime = h.clock.TextTime;
    in.Show3DText = h.options.settings.Show3DText;
    in.Blend = h.options.settings.Blend;
    in.TimeMode = h.options.settings.TimeMode;
    in.Text = h.options.settings.Text;
    in.ClockText = clockText;
    in.Font = &h.font;
    render::DrawFrame(h.renderer, in);
    if (h.options.showFps) x11::DrawFpsOverlay(h.fps, h.window.width, h.window.height);
    x11::SwapGlBuffers(h.gl);
    const char* shown = h.options.settings.TimeMode == 1 ? clockText : h.options.settings.Text;
    FrameLogFrame(h.frameLog, h.options.settings.Show3DText == 0 ? "" : shown);
}

// ---- [SECTION] main loop ----

// Sleeps until the pacer's next frame, handling window events that arrive meanwhile.
void WaitForNextFrame(Hack& h) {
    const std::int64_t deadline = MonotonicUs() + x11::FrameWaitUs(h.pacer, MonotonicUs());
    pollfd fd{ConnectionNumber(h.window.dpy), POLLIN, 0};
    for (std::int64_t now = MonotonicUs(); now < deadline && !g_stopSignal && !h.window.ended; now = MonotonicUs()) {
        const std::int64_t us = deadline - now;
        const timespec wait{time_t(us / 1000000), long(us % 1000000) * 1000};
        if (ppoll(&fd, 1, &wait, nullptr) > 0) x11::PollWindowEvents(h.window);
    }
}

void MainLoop(Hack& h) {
    const std::int32_t k = shell::ClockDivisor(h.options.settings.Speed);
    while (!g_stopSignal) {
        x11::PollWindowEvents(h.window);
        if (h.window.ended) break;
        if (h.window.resized) {
            h.window.resized = false;
            h.renderer.ViewportWidth = h.window.width;
            h.renderer.ViewportHeight = h.window.height;
            glViewport(0, 0, h.window.width, h.window.height);
        }
        DrawOneFrame(h);
        const std::uint32_t now = TickCount();
        if (now - h.clock.SceneStartTick >= h.scenePeriod) shell::OnSceneTimer(h.clock, now);
        if (shell::AdvanceFade(h.clock, TickCount(), k)) NewScene(h);
        shell::AdvanceClocks(h.clock, TickCount(), k);
        if (h.options.showFps) x11::CountFrame(h.fps, MonotonicUs());
        WaitForNextFrame(h);
    }
}

int RunHack(Hack& h) {
    FrameLogOpen(h.frameLog);
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "orvane: cannot open the X display '%s'\n", XDisplayName(nullptr));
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
        x11::EnableSwapInterval(h.gl);
        FrameLogNote(h.frameLog, "swap_control", *h.gl.swapControl != '\0' ? h.gl.swapControl : "none");
        h.pacer.intervalUs = h.options.delayUs;

        h.gen = std::make_unique<gen::Generator>();
        h.program.assign(res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize);
        gen::GenSeed(*h.gen, std::int32_t(TickCount()));
        if (gen::AllocateCanvas(*h.gen, 256, 256)) {
            std::fprintf(stderr, "orvane: not enough memory for the canvas\n");
            status = 1;
        } else {
            GenerateTexture(h);
            h.random.seed(TickCount());
            h.clock.TextPhase = shell::NextTextPhase(h.random);
            UploadTexture(h);
            const x11::FaceFile face = x11::FindTextFace();
            x11::CreateTextFont(h.font, face);
            if (h.options.showFps) x11::CreateFpsOverlay(h.fps, face, h.window.height < 300 ? 10 : 16);
            h.scenePeriod = shell::ScenePeriodMs(h.options.settings.ShowTime);
            h.clock.SceneStartTick = TickCount();

            MainLoop(h);

            x11::DeleteTextFont(h.font);
            render::ReleaseRenderer(h.renderer);
            gen::FreeCanvas(*h.gen);
        }
        x11::DestroyGlContext(h.gl);
    }
    x11::CloseHackWindow(h.window);
    XCloseDisplay(dpy);
    FrameLogWrite(h.frameLog);
    if (x11::XErrorReported()) status = 1;
    return status;
}

}  // namespace

// ---- [SECTION] entry point ----

int main(int argc, char** argv) {
    Hack h;
    std::string error;
    if (!x11::ParseHackOptions(argc, argv, h.options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (h.options.help) {
        std::fputs(x11::HackUsage().c_str(), stdout);
        return 0;
    }
    InstallSignalHandlers();
    return RunHack(h);
}
