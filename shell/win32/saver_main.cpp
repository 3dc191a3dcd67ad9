// Program entry of Orvane.scr: run modes, the saver's start-up, main loop, scene cycle and
// clean-up. Everything runs on one thread; the scene timer's callback runs inside message
// dispatch.
//
// [SECTION] state   [SECTION] scene   [SECTION] saver run   [SECTION] entry point
#include <windows.h>

#include <GL/gl.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "generator/generator.h"
#include "render/renderer.h"
#include "resources/generator_program.h"
#include "shell/command_line.h"
#include "shell/frame_log.h"
#include "shell/scene_clock.h"
#include "shell/settings.h"
#include "shell/win32/registry.h"
#include "shell/win32/settings_dialog.h"
#include "shell/win32/wgl_context.h"
#include "shell/win32/window.h"

using orvane::shell::SaverMode;

namespace {

// ---- [SECTION] state ----

// One run of the animated saver (Run or Preview mode).
struct Saver {
    orvane::shell::SaverSettings* settings = nullptr;
    std::unique_ptr<orvane::gen::Generator> gen;  // canvas and registers
    std::vector<std::uint8_t> program;            // writable copy: each run patches its first record
    SaverWindow window;
    HDC dc = nullptr;                             // kept for the whole run
    HGLRC rc = nullptr;
    orvane::render::Renderer renderer;
    orvane::render::TextFont font;
    orvane::shell::SceneClock clock;
    orvane::shell::TextPhaseRandom random;        // draws TextPhase
    UINT_PTR SceneTimer = 0;                      // 0: none
    UINT scenePeriod = 0;                         // ShowTime in milliseconds
    FrameLog frameLog;
};

// The timer callback carries no user data; it finds the running saver here.
Saver* g_runningSaver = nullptr;

VOID CALLBACK SceneTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (g_runningSaver != nullptr) orvane::shell::OnSceneTimer(g_runningSaver->clock, GetTickCount());
}

void StartSceneTimer(Saver& s) { s.SceneTimer = SetTimer(nullptr, 0, s.scenePeriod, SceneTimerProc); }

// ---- [SECTION] scene ----

// Runs the embedded program on the canvas (its buffers must exist).
void GenerateTexture(Saver& s) {
    s.gen->canvas.WrapEdges = 1;
    // Fullness + 5 is the stroke size; keep the sum within 32 bits.
    const std::int32_t fullness = s.settings->Fullness > INT_MAX - 5 ? INT_MAX - 5 : s.settings->Fullness;
    const orvane::gen::ProgramPatch patch{GetTickCount(), fullness};
    orvane::gen::RunGenerator(*s.gen, s.program.data(), s.program.size(), &patch);
}

void UploadTexture(Saver& s) {
    const orvane::gen::Canvas& c = s.gen->canvas;
    orvane::render::SetupRenderer(s.renderer, c.ImageBuffer.get(), c.Width, c.Height, s.window.width,
                                  s.window.height);
    FrameLogTexture(s.frameLog, c.ImageBuffer.get(), std::size_t(c.ByteCount));
}

// A fade-out has ended: new text phase, new texture, new scene clock. When the canvas cannot be
// allocated the old texture stays on screen and the next scene tries again; the generator never
// runs on absent buffers.
void NewScene(Saver& s) {
    KillTimer(nullptr, s.SceneTimer);
    StartSceneTimer(s);
    s.clock.TextPhase = orvane::shell::NextTextPhase(s.random);
    if (!orvane::gen::AllocateCanvas(*s.gen, 256, 256)) {
        GenerateTexture(s);
        UploadTexture(s);
    }
    orvane::shell::StartScene(s.clock, GetTickCount());
    FrameLogScene(s.frameLog);
}

void FormatClockText(char (&text)[9]) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(t.wHour) % 100u, unsigned(t.wMinute) % 100u,
                  unsigned(t.wSecond) % 100u);
}

void DrawOneFrame(Saver& s) {
    char clockText[9];
    FormatClockText(clockText);
    orvane::render::FrameInputs in;
    in.FadeLevel = s.clock.FadeLevel;
    in.LayerTime = s.clock.LayerTime;
    in.LayerTimeFast = s.clock.LayerTimeFast;
    in.TextTime = s.clock.TextTime;
    in.Show3DText = s.settings->Show3DText;
    in.Blend = s.settings->Blend;
    in.TimeMode = s.settings->TimeMode;
    in.Text = s.settings->Text;
    in.ClockText = clockText;
    in.Font = &s.font;
    orvane::render::DrawFrame(s.renderer, in);
    SwapBuffers(s.dc);
    FrameLogFrame(s.frameLog, s.settings->Show3DText == 0 ? "" : s.settings->TimeMode == 1 ? clockText : s.settings->Text);
}

// Messages first; a frame only when none is waiting. Ends with the quit message that the
// window's destruction posts.
void MainLoop(Saver& s) {
    const std::int32_t k = orvane::shell::ClockDivisor(s.settings->Speed);
    bool quit = false;
    do {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) quit = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        DrawOneFrame(s);
        if (orvane::shell::AdvanceFade(s.clock, GetTickCount(), k)) NewScene(s);
        orvane::shell::AdvanceClocks(s.clock, GetTickCount(), k);
    } while (!quit);
}

// ---- [SECTION] saver run ----

// Run and Preview. Returns false when the window could not be created: the program then ends at
// once, without clean-up and without saving.
bool RunSaver(HINSTANCE instance, int showCmd, const orvane::shell::CommandLine& cmd,
              orvane::shell::SaverSettings& settings) {
    Saver s;
    s.settings = &settings;
    FrameLogOpen(s.frameLog);
    s.gen = std::make_unique<orvane::gen::Generator>();
    s.program.assign(orvane::res::kGeneratorProgram,
                     orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);

    orvane::gen::GenSeed(*s.gen, std::int32_t(GetTickCount()));
    const bool canvasFailed = orvane::gen::AllocateCanvas(*s.gen, 256, 256);
    if (canvasFailed) {
        MessageBoxA(nullptr, "Not enough memory.", "Error", MB_OK | MB_ICONERROR);
    } else {
        s.window.mode = cmd.mode;
        s.window.parent = reinterpret_cast<HWND>(cmd.ParentWindow);
        s.window.settings = &settings;
        if (!CreateSaverWindow(s.window, instance, showCmd)) return false;
        s.dc = GetDC(s.window.hwnd);
        FrameLogMark(s.frameLog, "window");

        GenerateTexture(s);
        FrameLogMark(s.frameLog, "texture");
        s.clock.FadeLevel = 0;
        s.random.seed(GetTickCount());
        s.clock.TextPhase = orvane::shell::NextTextPhase(s.random);

        SetupPixelFormat(s.dc);  // on failure the box is shown and the saver runs undrawn
        s.rc = CreateRenderContext(s.dc);
        FrameLogMark(s.frameLog, "context");
        UploadTexture(s);
        CreateTextFont(s.dc, s.font);
        FrameLogMark(s.frameLog, "font");

        g_runningSaver = &s;
        s.clock.FadingOut = false;
        s.scenePeriod = orvane::shell::ScenePeriodMs(settings.ShowTime);
        StartSceneTimer(s);
        s.clock.SceneStartTick = GetTickCount();

        MainLoop(s);

        // The font lists and the texture go while their context is still current.
        DeleteTextFont(s.font);
        orvane::render::ReleaseRenderer(s.renderer);
        DestroyRenderContext(s.rc);
        ReleaseDC(s.window.hwnd, s.dc);
    }

    if (s.SceneTimer != 0) KillTimer(nullptr, s.SceneTimer);
    g_runningSaver = nullptr;
    orvane::gen::FreeCanvas(*s.gen);
    FrameLogWrite(s.frameLog);
    return true;
}

}  // namespace

// ---- [SECTION] entry point ----

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    const orvane::shell::CommandLine cmd = orvane::shell::ParseCommandLine(
        GetCommandLineA(), reinterpret_cast<std::intptr_t>(GetForegroundWindow()));

    orvane::shell::SaverSettings settings;  // lives for the whole program; the dialog edits it in place
    char helpPath[orvane::shell::kHelpPathSize] = {};
    LoadSettings(settings, helpPath);

    switch (cmd.mode) {
    case SaverMode::Password:
        break;
    case SaverMode::Configure:
        ShowSettingsDialog(instance, reinterpret_cast<HWND>(cmd.ParentWindow), settings, helpPath);
        break;
    case SaverMode::Run:
    case SaverMode::Preview:
        if (!RunSaver(instance, showCmd, cmd, settings)) return 0;
        break;
    }
    return int(SaveSettings(settings));
}
