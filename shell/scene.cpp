// The scene core: start-up, scene changes and loop rounds around the generator and the scene
// clock. Touches the Scene it is given and nothing else; no clock, window or GL call here.
#include "shell/scene.h"

#include <cstdio>
#include <limits>

#include "resources/generator_program.h"

namespace orvane::shell {
namespace {

std::int32_t ClockK(const Scene& s) { return ClockDivisor(s.settings->Speed); }

// Generates on the existing canvas; the caller has checked that the buffers exist.
void GenerateTexture(Scene& s, std::uint32_t now) {
    s.gen->canvas.WrapEdges = s.WrapEdges;
    if (s.PatchProgram) RunSceneProgram(*s.gen, s.program, now, s.settings->Fullness);
    else gen::RunGenerator(*s.gen, s.program.data(), s.program.size(), nullptr);
    s.TextureWaiting = true;
}

}  // namespace

bool OpenScene(Scene& s, const SaverSettings& settings, std::uint32_t now) {
    s.settings = &settings;
    s.gen = std::make_unique<gen::Generator>();
    s.program = EmbeddedProgram();
    gen::GenSeed(*s.gen, std::int32_t(now));
    s.CanvasReady = !gen::AllocateCanvas(*s.gen, s.CanvasWidth, s.CanvasHeight);
    s.TextureWaiting = false;
    return s.CanvasReady;
}

void GenerateFirstScene(Scene& s, std::uint32_t now) {
    if (s.CanvasReady) GenerateTexture(s, now);
    s.clock.FadeLevel = 0;
    s.random.seed(now);
    s.clock.TextPhase = NextTextPhase(s.random);
}

SceneImage TakeNewTexture(Scene& s) {
    if (!s.TextureWaiting) return {};
    s.TextureWaiting = false;
    const gen::Canvas& c = s.gen->canvas;
    return {c.ImageBuffer.get(), c.Width, c.Height};
}

void StartSceneClock(Scene& s, std::uint32_t now) {
    StartScene(s.clock, now);
    s.TimerStartTick = now;
}

render::FrameInputs SceneFrameInputs(const Scene& s, const char* clockText, const render::TextFont* font) {
    render::FrameInputs in;
    in.FadeLevel = s.clock.FadeLevel;
    in.LayerTime = s.clock.LayerTime;
    in.LayerTimeFast = s.clock.LayerTimeFast;
    in.TextTime = s.clock.TextTime;
    in.Show3DText = s.settings->Show3DText;
    in.Blend = s.settings->Blend;
    in.TimeMode = s.settings->TimeMode;
    in.Text = s.settings->Text;
    in.ClockText = clockText;
    in.Font = font;
    return in;
}

std::uint32_t SceneTimerPeriod(const Scene& s) { return ScenePeriodMs(s.settings->ShowTime); }

bool SceneTimerDue(const Scene& s, std::uint32_t now) {
    return !s.clock.FadingOut && now - s.TimerStartTick >= SceneTimerPeriod(s);
}

void SceneTimerFired(Scene& s, std::uint32_t now) { OnSceneTimer(s.clock, now); }

bool AdvanceSceneFade(Scene& s, std::uint32_t now) { return AdvanceFade(s.clock, now, ClockK(s)); }

void NewScene(Scene& s, std::uint32_t now) {
    s.clock.TextPhase = NextTextPhase(s.random);
    // A failed call leaves some buffers absent: no run then, and the old image is gone with them.
    s.CanvasReady = !gen::AllocateCanvas(*s.gen, s.CanvasWidth, s.CanvasHeight);
    s.TextureWaiting = false;
    if (s.CanvasReady) GenerateTexture(s, now);
}

void AdvanceSceneClocks(Scene& s, std::uint32_t now) { AdvanceClocks(s.clock, now, ClockK(s)); }

void CloseScene(Scene& s) {
    if (s.gen) gen::FreeCanvas(*s.gen);
    s.CanvasReady = false;
    s.TextureWaiting = false;
}

void FormatClockText(char (&text)[9], unsigned hour, unsigned minute, unsigned second) {
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", hour % 100u, minute % 100u, second % 100u);
}

gen::ProgramPatch ScenePatch(std::uint32_t tick, std::int32_t fullness) {
    constexpr std::int32_t kMaxFullness = std::numeric_limits<std::int32_t>::max() - 5;
    return gen::ProgramPatch{tick, fullness > kMaxFullness ? kMaxFullness : fullness};
}

void RunSceneProgram(gen::Generator& g, std::vector<std::uint8_t>& program, std::uint32_t tick,
                     std::int32_t fullness) {
    const gen::ProgramPatch patch = ScenePatch(tick, fullness);
    gen::RunGenerator(g, program.data(), program.size(), &patch);
}

std::vector<std::uint8_t> EmbeddedProgram() {
    return {res::kGeneratorProgram, res::kGeneratorProgram + res::kGeneratorProgramSize};
}

}  // namespace orvane::shell
