// The saver's scene core: start-up, the whole per-round step (scene timer, fade, a new scene's
// generation, the finished texture, the scene clock and the clocks) and the rules every front-end
// shares (the program check before a run, what may keep a saver waiting). Platform-neutral: no
// clock is read and no GL is called here; tick counts (32-bit milliseconds) come in as arguments
// and the shell draws, swaps and uploads what the step tells it to.
//
// Entry points, in the order a shell calls them:
//   OpenScene(s, settings, now)        GenSeed, the program copy, the first canvas; false: out of memory
//   StartFirstScene(s, now)            the first generation starts (on a worker), FadeLevel 0, TextPhase
//   -- every loop round, when no message is waiting --
//   StepScene(s, now, clockText, font) one round: what to draw, what to upload, whether to restart a timer
//   SceneTimerFired(s, now)            shells with a system timer: it fired (from its callback)
//   CloseScene(s)                      the exit path: an unfinished generation is abandoned at once
// Helpers: SceneTimerPeriod(s), SceneGenerating(s), FrameTextLine(in), FormatClockText, ScenePatch,
// RunSceneProgram, EmbeddedProgram; UseSceneTestHooks(s, error) for the end-to-end tests.
//
// A loop round (a shell with its own timer sets s.SystemTimer; the others get a tick-based one):
//   const SceneStep step = StepScene(s, tick(), clockText, &font);
//   if (step.draw) DrawFrame(r, step.frame); else clear the window;  swap buffers;
//   if (step.texture.pixels) SetupRenderer(r, step.texture...);
//   if (step.restartTimer) restart the system timer (SceneTimerPeriod(s));
//
// Generation runs on a worker thread that owns its generator and program copy, so the shell keeps
// handling input and drawing meanwhile, and can leave at any moment (CloseScene abandons the run;
// process exit reclaims it). A build without threads sets s.InlineGeneration: the same steps, the
// run on the caller's thread.
//
// Each scene runs s.program, or, when a shell has set s.programs (a programs folder: the native
// savers, shell/program_folder.h), whatever that source picks for it, chosen, read and checked on
// the worker too; the source's log lines come back in SceneStep::log for the shell's log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/program.h"
#include "render/renderer.h"
#include "shell/scene_clock.h"
#include "shell/settings.h"

namespace orvane::shell {

struct SceneJob;  // one generation and the generator it runs on (scene.cpp)

// What a scene asks a program source for: a program for this canvas and budget, seeded with tick.
struct ProgramRequest {
    std::int32_t width = 256, height = 256;  // the scene's canvas
    gen::Work budget = 0;                    // the work budget at that size
    std::uint32_t tick = 0;                  // the scene's seed
    std::int32_t fullness = 60;              // the Fullness setting (the embedded program's patch)
};

struct ChosenProgram {
    std::vector<std::uint8_t> bytes;  // patched and checked: runs as it stands; empty when none can
    std::string name;                 // what it is, for the logs (a file name)
};

// Where each scene's program comes from instead of s.program. Next runs on the worker, one call at
// a time; TakeLog on the shell's thread. Both may run at once (a Scene closed mid-run and opened
// again), so an implementation guards its state.
class SceneProgramSource {
public:
    virtual ~SceneProgramSource() = default;
    virtual ChosenProgram Next(const ProgramRequest& request) = 0;
    virtual std::vector<std::string> TakeLog() = 0;  // the lines since the last call
};

// The image of a new texture: width x height pixels of 4 bytes (blue, green, red, alpha), row 0
// first. pixels is null when there is none. Valid until the next StepScene or CloseScene.
struct SceneImage {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Scene {
    // ---- set by the shell before OpenScene (defaults: the Windows saver's) ----
    std::int32_t CanvasWidth = 256;           // size of every scene's canvas
    std::int32_t CanvasHeight = 256;
    std::int32_t WrapEdges = 1;               // WrapEdges of every scene's canvas
    bool PatchProgram = true;                 // each run patches the first record (the saver's way); a
                                              // shell's own program may run as stored instead
    bool SystemTimer = false;                 // the shell has a timer of its own that calls
                                              // SceneTimerFired; otherwise StepScene keeps the deadline
    bool InlineGeneration = false;            // generate on the caller's thread (builds without threads)
    gen::Work WorkBudget = gen::kDefaultWorkBudget;  // the program check's budget at the canvas size
    std::uint32_t TestPeriodMs = 0;           // tests only: a scene period in ms instead of ShowTime's

    // ---- the core's state ----
    const SaverSettings* settings = nullptr;  // read at every step (Speed, Fullness, ShowTime, text); set by OpenScene
    std::vector<std::uint8_t> program;        // what each scene runs (OpenScene: the embedded program);
                                              // each run patches a copy
    std::shared_ptr<SceneProgramSource> programs;  // if set, each scene's program comes from it instead
    SceneClock clock;                         // FadeLevel, the clocks, TextPhase
    TextPhaseRandom random;                   // draws TextPhase; seeded by StartFirstScene
    std::uint32_t TimerStartTick = 0;         // when the scene timer last started (scene start)
    std::unique_ptr<gen::Generator> gen;      // the generator between runs; a running job holds it
    bool CanvasReady = false;                 // gen's buffers exist (the last AllocateCanvas succeeded)
    std::shared_ptr<SceneJob> job;            // the generation under way; null when none runs
    bool HasTexture = false;                  // a texture has been handed out: frames may be drawn
    std::uint32_t ProgramsRefused = 0;        // runs skipped because the program failed its check
};

// What the shell does after one StepScene.
struct SceneStep {
    bool draw = false;            // draw `frame` (false until the first texture: clear the window instead)
    render::FrameInputs frame;    // the frame inputs as they stood before this round's advance
    SceneImage texture;           // upload after drawing (pixels null: none; the old texture stays)
    bool restartTimer = false;    // a scene began: a shell with its own timer starts it again now
    bool newScene = false;        // a scene change (not the first scene) began this round
    std::string program;          // with a texture from s.programs: the name of its program
    std::vector<std::string> log; // lines for the shell's log (s.programs: skipped files, the folder)
};

// Start-up: GenSeed(now), a fresh copy of the embedded program, AllocateCanvas for the first
// scene. False when the canvas cannot be allocated: the shell reports "Not enough memory." and
// skips the saver.
bool OpenScene(Scene& s, const SaverSettings& settings, std::uint32_t now);
// Start-up, after the window exists: FadeLevel 0, the TextPhase generator seeded with `now` and
// the first TextPhase drawn, and the first run (seed `now`, Fullness) started. Its texture comes
// with a later StepScene, which starts the scene clock then.
void StartFirstScene(Scene& s, std::uint32_t now);

// One loop round at `now`. The frame to draw is the scene as it stood (clockText: the local time
// as HH:MM:SS, see FormatClockText; font: the outline lists or null); then the tick-based timer
// (unless s.SystemTimer), the fade, and when the fade-out ends a new TextPhase and the next run.
// While a run is under way the clocks stand still (the faded-out scene stays dark); when it has
// finished its texture is handed out (none when the program was refused or the canvas could not
// be allocated: the old texture stays) and the scene clock starts at `now`.
SceneStep StepScene(Scene& s, std::uint32_t now, const char* clockText, const render::TextFont* font);
// The scene timer fired: the fade-out starts from the current FadeLevel (nothing while fading out).
void SceneTimerFired(Scene& s, std::uint32_t now);
// The exit path: asks an unfinished run to stop and leaves it to its worker without waiting;
// frees the canvas. The Scene may be opened again.
void CloseScene(Scene& s);

// Test-only hooks from the environment, so that an end-to-end test can make scenes short or a
// generation long (after OpenScene): ORVANE_TEST_SCENE_MS, the scene period in milliseconds;
// ORVANE_TEST_PROGRAM, a program file (at most 64 MiB) every scene runs as stored, checked against
// ORVANE_TEST_WORK_BUDGET (default: the usual budget). False with `error` set when the file cannot
// be read.
bool UseSceneTestHooks(Scene& s, std::string& error);

// The scene timer's period: ShowTime minutes in milliseconds (or the test's TestPeriodMs).
std::uint32_t SceneTimerPeriod(const Scene& s);
// True while a run is under way (its texture not yet handed out).
bool SceneGenerating(const Scene& s);

// The renderer's inputs for the scene as it stands.
render::FrameInputs SceneFrameInputs(const Scene& s, const char* clockText, const render::TextFont* font);

// The line of text a frame with these inputs shows ("" when the 3D text is off).
const char* FrameTextLine(const render::FrameInputs& in);
// The clock text HH:MM:SS, two digits each (24-hour clock), from the local time's fields.
void FormatClockText(char (&text)[9], unsigned hour, unsigned minute, unsigned second);

// What a scene's run writes into the first operator record: the seed `tick` and Fullness + 5 as
// stroke size, Fullness kept at most INT32_MAX - 5 so that the sum stays within 32 bits.
gen::ProgramPatch ScenePatch(std::uint32_t tick, std::int32_t fullness);
// A scene's run on g's allocated canvas (WrapEdges as the caller set it): the program patched
// with ScenePatch, then RunGenerator. orvane-gen runs the embedded program through this.
void RunSceneProgram(gen::Generator& g, std::vector<std::uint8_t>& program, std::uint32_t tick,
                     std::int32_t fullness);
// A writable copy of the embedded program.
std::vector<std::uint8_t> EmbeddedProgram();

}  // namespace orvane::shell
