// The saver's scene core: what happens at start-up, at every scene change and in every loop round
// that is not platform code (canvas, the embedded program's patch and run, the scene clock and its
// fades, the renderer's frame inputs). Platform-neutral: no clock is read and no GL is called here;
// tick counts (32-bit milliseconds) come in as arguments and the shell uploads textures itself.
//
// Entry points, in the order a shell calls them:
//   OpenScene(s, settings, now)        GenSeed, the program copy, AllocateCanvas; false: out of memory
//   GenerateFirstScene(s, now)         the first texture, FadeLevel 0, the first TextPhase
//   TakeNewTexture(s)                  the image to upload with SetupRenderer, once per new texture
//   StartSceneClock(s, now)            the scene begins: clocks from `now`, fading in
//   -- every loop round, when no message is waiting --
//   SceneFrameInputs(s, clock, font)   what DrawFrame reads
//   SceneTimerDue(s, now)              tick-based shells: has ShowTime passed since the scene began?
//   SceneTimerFired(s, now)            the scene timer fired: start the fade-out
//   AdvanceSceneFade(s, now)           FadeLevel; true when the fade-out has ended: then
//     NewScene(s, now)                   new TextPhase, canvas and texture (see TakeNewTexture),
//     StartSceneClock(s, now)            after the upload
//   AdvanceSceneClocks(s, now)         LayerTime, LayerTimeFast, TextTime
//   CloseScene(s)                      frees the canvas
// Helpers: SceneTimerPeriod(s), FormatClockText(text, h, m, s), ScenePatch, RunSceneProgram.
//
// A Win32-style loop round (its own timer calls SceneTimerFired from the timer callback):
//   DrawFrame(r, SceneFrameInputs(s, clockText, &font));  swap buffers;
//   if (AdvanceSceneFade(s, tick())) { restart the timer; NewScene(s, tick());
//       if (SceneImage i = TakeNewTexture(s); i.pixels) SetupRenderer(...);  StartSceneClock(s, tick()); }
//   AdvanceSceneClocks(s, tick());
// A shell without a timer adds `if (SceneTimerDue(s, now)) SceneTimerFired(s, now);` to each round.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "generator/generator.h"
#include "render/renderer.h"
#include "shell/scene_clock.h"
#include "shell/settings.h"

namespace orvane::shell {

struct Scene {
    const SaverSettings* settings = nullptr;  // read at every step (Speed, Fullness, ShowTime, text); set by OpenScene
    std::unique_ptr<gen::Generator> gen;      // canvas and registers; created by OpenScene
    std::vector<std::uint8_t> program;        // what each scene runs; OpenScene puts the embedded program
    std::int32_t CanvasWidth = 256;           // size of every scene's canvas (the saver's is 256 x 256)
    std::int32_t CanvasHeight = 256;
    std::int32_t WrapEdges = 1;               // WrapEdges of every scene's canvas (the saver's: 1)
    bool PatchProgram = true;                 // each run patches the first record (the saver's way); a
                                              // shell's own program may run as stored instead
    bool CanvasReady = false;                 // the last AllocateCanvas succeeded: the buffers exist
    bool TextureWaiting = false;              // a new image waits for upload; cleared by TakeNewTexture
    SceneClock clock;                         // FadeLevel, the clocks, TextPhase
    TextPhaseRandom random;                   // draws TextPhase; seeded by GenerateFirstScene
    std::uint32_t TimerStartTick = 0;         // when the scene timer last started; set by StartSceneClock
};

// The image of a new texture: width x height pixels of 4 bytes (blue, green, red, alpha), row 0
// first. pixels is null when no new texture waits.
struct SceneImage {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Start-up: GenSeed(now), a fresh copy of the embedded program, AllocateCanvas. False when the
// canvas cannot be allocated: the shell reports "Not enough memory." and skips the saver.
bool OpenScene(Scene& s, const SaverSettings& settings, std::uint32_t now);
// Start-up, after the window exists: WrapEdges 1 and the patched run (seed `now`, Fullness),
// FadeLevel 0, the TextPhase generator seeded with `now` and the first TextPhase drawn.
void GenerateFirstScene(Scene& s, std::uint32_t now);
// The image of the texture generated last, once; nothing (pixels null) when none waits, e.g.
// when the canvas could not be allocated at a scene change and the old texture stays.
SceneImage TakeNewTexture(Scene& s);
// The scene begins at `now`: FadeLevel 0, fading in, every clock counts from `now`, and the
// tick-based scene timer starts again.
void StartSceneClock(Scene& s, std::uint32_t now);

// The renderer's inputs for this round's frame. clockText: the local time as HH:MM:SS (see
// FormatClockText), read by the shell; font: the outline font lists, or null when there are none.
render::FrameInputs SceneFrameInputs(const Scene& s, const char* clockText, const render::TextFont* font);
// The scene timer's period: ShowTime minutes in milliseconds (0 for ShowTime 0 or below).
std::uint32_t SceneTimerPeriod(const Scene& s);
// For shells without a system timer: the period has passed since StartSceneClock and no fade-out
// runs yet.
bool SceneTimerDue(const Scene& s, std::uint32_t now);
// The scene timer fired: the fade-out starts from the current FadeLevel (nothing while fading out).
void SceneTimerFired(Scene& s, std::uint32_t now);
// Moves FadeLevel to `now`. True when the fade-out has gone below -1: the shell then restarts its
// timer (if it has one) and calls NewScene, uploads the new texture, and calls StartSceneClock.
bool AdvanceSceneFade(Scene& s, std::uint32_t now);
// A new scene's texture: a new TextPhase, AllocateCanvas and, when that succeeded, the patched
// run with seed `now`. When it fails the old texture stays (nothing waits) and the next scene
// tries again; the generator never runs on absent buffers.
void NewScene(Scene& s, std::uint32_t now);
// LayerTime, LayerTimeFast and TextTime at `now`.
void AdvanceSceneClocks(Scene& s, std::uint32_t now);
// The exit path: frees the canvas buffers.
void CloseScene(Scene& s);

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
