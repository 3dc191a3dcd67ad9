// Program entry of Orvane.scr: run modes, the saver's start-up, the main loop around the scene
// core's step, and clean-up. Messages, drawing and the scene timer's callback (inside message
// dispatch) run on this thread; textures are generated on the scene core's worker meanwhile.
//
// [SECTION] state   [SECTION] scene   [SECTION] saver run   [SECTION] entry point
#include <windows.h>

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/renderer.h"
#include "shell/command_line.h"
#include "shell/frame_log.h"
#include "shell/program_folder.h"
#include "shell/scene.h"
#include "shell/settings.h"
#include "shell/win32/registry.h"
#include "shell/win32/saver_log.h"
#include "shell/win32/settings_dialog.h"
#include "shell/win32/wgl_context.h"
#include "shell/win32/window.h"

using orvane::shell::SaverMode;

namespace {

// ---- [SECTION] state ----

// One run of the animated saver (Run or Preview mode).
struct Saver {
    orvane::shell::SaverSettings* settings = nullptr;
    orvane::shell::Scene scene;                   // canvas, program, scene clock (the platform-neutral part)
    SaverWindow window;
    HDC dc = nullptr;                             // kept for the whole run
    HGLRC rc = nullptr;
    orvane::render::Renderer renderer;
    orvane::render::TextFont font;
    UINT_PTR SceneTimer = 0;                      // 0: none
    FrameLog frameLog;
};

// The timer callback carries no user data; it finds the running saver here.
Saver* g_runningSaver = nullptr;

VOID CALLBACK SceneTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (g_runningSaver != nullptr) orvane::shell::SceneTimerFired(g_runningSaver->scene, GetTickCount());
}

void StartSceneTimer(Saver& s) {
    if (s.SceneTimer != 0) KillTimer(nullptr, s.SceneTimer);
    s.SceneTimer = SetTimer(nullptr, 0, orvane::shell::SceneTimerPeriod(s.scene), SceneTimerProc);
}

// ---- [SECTION] scene ----

void LocalClockText(char (&text)[9]) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    orvane::shell::FormatClockText(text, t.wHour, t.wMinute, t.wSecond);
}

// One round without a waiting message: the scene core's step, the frame it asks for (black until
// the first texture), the new texture, and the timer again when a scene began.
void StepOnce(Saver& s) {
    char clockText[9];
    LocalClockText(clockText);
    const orvane::shell::SceneStep step = orvane::shell::StepScene(s.scene, GetTickCount(), clockText, &s.font);
    for (const std::string& line : step.log) WriteSaverLog(line);
    if (!step.program.empty()) FrameLogNote(s.frameLog, "program", step.program.c_str());
    if (step.draw) orvane::render::DrawFrame(s.renderer, step.frame);
    else orvane::render::ClearFrame();
    SwapBuffers(s.dc);
    if (step.draw) FrameLogFrame(s.frameLog, orvane::shell::FrameTextLine(step.frame));
    if (const orvane::shell::SceneImage& image = step.texture; image.pixels != nullptr) {
        orvane::render::SetupRenderer(s.renderer, image.pixels, image.width, image.height, s.window.width,
                                      s.window.height);
        FrameLogTexture(s.frameLog, image.pixels, std::size_t(image.width) * std::size_t(image.height) * 4);
        if (s.frameLog.textures == 1) FrameLogMark(s.frameLog, "texture");
    }
    if (step.restartTimer) StartSceneTimer(s);
    if (step.newScene) FrameLogScene(s.frameLog);
    // Until there is something to draw, wait for input rather than spin beside the generation.
    if (!step.draw) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

// Messages first; a round of the scene only when none is waiting. Ends with the quit message that
// the window's destruction posts.
void MainLoop(Saver& s) {
    bool quit = false;
    do {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) quit = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        StepOnce(s);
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

    s.scene.SystemTimer = true;  // SceneTimerProc tells the core when a scene's time is up
    std::string testError;
    if (!orvane::shell::OpenScene(s.scene, settings, GetTickCount())) {
        MessageBoxA(nullptr, "Not enough memory.", "Error", MB_OK | MB_ICONERROR);
    } else if (!orvane::shell::UseSceneTestHooks(s.scene, testError)) {
        MessageBoxA(nullptr, testError.c_str(), "Error", MB_OK | MB_ICONERROR);  // tests only
    } else {
        orvane::shell::UseProgramFolder(s.scene, settings, GetTickCount());
        s.window.mode = cmd.mode;
        s.window.parent = reinterpret_cast<HWND>(cmd.ParentWindow);
        s.window.settings = &settings;
        if (!CreateSaverWindow(s.window, instance, showCmd)) return false;
        s.dc = GetDC(s.window.hwnd);
        FrameLogMark(s.frameLog, "window");

        // The first texture is made on the scene core's worker while the context and font are set up.
        orvane::shell::StartFirstScene(s.scene, GetTickCount());

        SetupPixelFormat(s.dc);  // on failure the box is shown and the saver runs undrawn
        s.rc = CreateRenderContext(s.dc);
        FrameLogMark(s.frameLog, "context");
        CreateTextFont(s.dc, s.font);
        FrameLogMark(s.frameLog, "font");

        g_runningSaver = &s;
        StartSceneTimer(s);

        MainLoop(s);

        // The font lists and the texture go while their context is still current.
        DeleteTextFont(s.font);
        orvane::render::ReleaseRenderer(s.renderer);
        DestroyRenderContext(s.rc);
        ReleaseDC(s.window.hwnd, s.dc);
    }

    if (s.SceneTimer != 0) KillTimer(nullptr, s.SceneTimer);
    g_runningSaver = nullptr;
    orvane::shell::CloseScene(s.scene);  // a generation under way is left to its worker, not waited for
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
