// The scene core: start-up, the loop round's step and scene changes around the generator and the
// scene clock. Touches the Scene it is given and the jobs it starts, nothing else; no clock,
// window or GL call here. Runs go to a detached worker thread that owns everything it touches.
#include "shell/scene.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "render/frame_math.h"
#include "resources/generator_program.h"

namespace orvane::shell {

// One run: its generator (taken from the Scene while it runs) and its patched program copy. The
// Scene and the worker share it; whichever lets go last frees it, so a shell that leaves mid-run
// never waits for the worker, and the worker never touches the Scene.
struct SceneJob {
    std::unique_ptr<gen::Generator> gen;
    std::shared_ptr<SceneProgramSource> source;  // picks the program on the worker; null: `program` is set
    ProgramRequest request;             // what the source is asked for
    std::vector<std::uint8_t> program;  // the scene's program, patched and checked
    std::string name;                   // the source's name for it
    bool allocate = true;               // AllocateCanvas first (every scene but the first)
    std::int32_t width = 0, height = 0, wrapEdges = 0;
    bool canvasReady = false;           // written by the run before `done`
    std::atomic<bool> cancel{false};    // set by CloseScene; the driver stops between records
    std::atomic<bool> done{false};      // set last by the run (release): the rest may be read
};

namespace {

std::int32_t ClockK(const Scene& s) { return ClockDivisor(s.settings->Speed); }

void RunJob(SceneJob& j) {
    if (j.source) {
        ChosenProgram chosen = j.source->Next(j.request);
        j.program = std::move(chosen.bytes);
        j.name = std::move(chosen.name);
    }
    // No program that passes its check: nothing runs, and the canvas stays as it was.
    if (j.program.empty()) {
        j.done.store(true, std::memory_order_release);
        return;
    }
    if (j.allocate) j.canvasReady = !gen::AllocateCanvas(*j.gen, j.width, j.height);
    // A failed call leaves some buffers absent: no run then, the generator never runs on them.
    if (j.canvasReady) {
        j.gen->canvas.WrapEdges = j.wrapEdges;
        j.gen->CancelRun = &j.cancel;
        gen::RunGenerator(*j.gen, j.program.data(), j.program.size(), nullptr);
        j.gen->CancelRun = nullptr;
    }
    j.done.store(true, std::memory_order_release);
}

// Starts a run of the scene's program (seed `now`), unless the program fails its check at the
// canvas size: then nothing runs and the scene keeps its texture. `allocate`: a new canvas first.
void StartRun(Scene& s, std::uint32_t now, bool allocate) {
    auto job = std::make_shared<SceneJob>();
    if (s.programs) {
        // Picked, read and checked on the worker: a folder may be slow, and its files large.
        job->source = s.programs;
        job->request = {s.CanvasWidth, s.CanvasHeight, s.WorkBudget, now, s.settings->Fullness};
    } else {
        std::vector<std::uint8_t> program = s.program;
        if (s.PatchProgram) {
            const gen::ProgramPatch patch = ScenePatch(now, s.settings->Fullness);
            gen::PatchProgram(program.data(), program.size(), patch);
        }
        if (gen::ValidateProgram(program.data(), program.size(), s.CanvasWidth, s.CanvasHeight, s.WorkBudget)) {
            ++s.ProgramsRefused;
            return;
        }
        job->program = std::move(program);
    }
    job->gen = std::move(s.gen);
    job->allocate = allocate;
    job->canvasReady = s.CanvasReady;
    job->width = s.CanvasWidth;
    job->height = s.CanvasHeight;
    job->wrapEdges = s.WrapEdges;
    s.CanvasReady = false;  // the job's now
    s.job = job;
    if (!s.InlineGeneration) {
        try {
            std::thread([job] { RunJob(*job); }).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: run it here, as a build without threads does.
        }
    }
    RunJob(*job);
}

// The run has finished: the generator comes back, and with it the image (if one was made), the
// source's log lines and whether the run was a scene change's (not the first scene's).
SceneImage FinishRun(Scene& s, SceneStep& step) {
    std::shared_ptr<SceneJob> job = std::move(s.job);
    step.newScene = job->allocate;
    s.gen = std::move(job->gen);
    s.CanvasReady = job->canvasReady;
    if (job->source) step.log = job->source->TakeLog();
    if (job->program.empty()) {  // the source had none that passed its check
        ++s.ProgramsRefused;
        return {};
    }
    step.program = job->name;
    if (!s.CanvasReady) return {};
    const gen::Canvas& c = s.gen->canvas;
    return {c.ImageBuffer.get(), c.Width, c.Height};
}

bool RunFinished(const Scene& s) { return s.job && s.job->done.load(std::memory_order_acquire); }

// For shells without a system timer: the period has passed since the scene began and no fade-out
// runs yet.
bool SceneTimerDue(const Scene& s, std::uint32_t now) {
    return !s.clock.FadingOut && now - s.TimerStartTick >= SceneTimerPeriod(s);
}

void StartSceneClock(Scene& s, std::uint32_t now) {
    StartScene(s.clock, now);
    s.TimerStartTick = now;
}

}  // namespace

bool OpenScene(Scene& s, const SaverSettings& settings, std::uint32_t now) {
    CloseScene(s);
    s.settings = &settings;
    s.gen = std::make_unique<gen::Generator>();
    s.program = EmbeddedProgram();
    s.clock = SceneClock{};
    s.HasTexture = false;
    gen::GenSeed(*s.gen, std::int32_t(now));
    s.CanvasReady = !gen::AllocateCanvas(*s.gen, s.CanvasWidth, s.CanvasHeight);
    return s.CanvasReady;
}

void StartFirstScene(Scene& s, std::uint32_t now) {
    s.clock.FadeLevel = 0;
    s.random.seed(now);
    s.clock.TextPhase = NextTextPhase(s.random);
    if (s.gen && s.CanvasReady) StartRun(s, now, false);
    if (!s.job) StartSceneClock(s, now);  // nothing to wait for: the cycle starts without a texture
}

SceneStep StepScene(Scene& s, std::uint32_t now, const char* clockText, const render::TextFont* font) {
    SceneStep step;
    step.draw = s.HasTexture;
    step.frame = SceneFrameInputs(s, clockText, font);
    if (!s.job) {
        if (!s.SystemTimer && SceneTimerDue(s, now)) SceneTimerFired(s, now);
        if (AdvanceFade(s.clock, now, ClockK(s))) {
            s.clock.TextPhase = NextTextPhase(s.random);
            StartRun(s, now, true);
            if (!s.job) {  // refused: the scene cycle goes on with the old texture
                StartSceneClock(s, now);
                step.restartTimer = step.newScene = true;
            }
        }
    }
    if (RunFinished(s)) {
        step.texture = FinishRun(s, step);
        if (step.texture.pixels != nullptr) s.HasTexture = true;
        StartSceneClock(s, now);
        step.restartTimer = true;
    }
    if (!s.job) AdvanceClocks(s.clock, now, ClockK(s));
    return step;
}

void SceneTimerFired(Scene& s, std::uint32_t now) { OnSceneTimer(s.clock, now); }

void CloseScene(Scene& s) {
    if (s.job) {
        s.job->cancel.store(true, std::memory_order_relaxed);
        s.job.reset();  // the worker frees it when it stops; nobody waits for it
    }
    if (s.gen) gen::FreeCanvas(*s.gen);
    s.CanvasReady = false;
    s.HasTexture = false;
}

bool UseSceneTestHooks(Scene& s, std::string& error) {
    if (const char* ms = std::getenv("ORVANE_TEST_SCENE_MS")) s.TestPeriodMs = std::uint32_t(std::strtoul(ms, nullptr, 10));
    const char* path = std::getenv("ORVANE_TEST_PROGRAM");
    if (path == nullptr || *path == '\0') return true;
    constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> program(kMaxBytes + 1);
    in.read(reinterpret_cast<char*>(program.data()), std::streamsize(program.size()));
    program.resize(std::size_t(in.gcount()));
    if (!in.is_open() || in.bad() || program.size() > kMaxBytes) {
        error = std::string("cannot read ORVANE_TEST_PROGRAM ") + path + " (at most 64 MiB)";
        return false;
    }
    s.program = std::move(program);
    s.PatchProgram = false;
    if (const char* budget = std::getenv("ORVANE_TEST_WORK_BUDGET")) s.WorkBudget = std::strtoull(budget, nullptr, 10);
    return true;
}

std::uint32_t SceneTimerPeriod(const Scene& s) {
    return s.TestPeriodMs != 0 ? s.TestPeriodMs : ScenePeriodMs(s.settings->ShowTime);
}

bool SceneGenerating(const Scene& s) { return s.job != nullptr; }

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

const char* FrameTextLine(const render::FrameInputs& in) {
    const char* line = render::ComputeFrameMath(in).TextLine;
    return line != nullptr ? line : "";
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
