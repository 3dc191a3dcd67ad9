// The scene core as every shell drives it, one StepScene per loop round: a scene's life, runs on
// the worker (the shell keeps stepping meanwhile and may leave mid-run), the program check before
// every run, the failure path of a scene change, the safety net under settings out of range, and
// the renderer's frame inputs.
#include "shell/scene.h"

#include <gtest/gtest.h>

#include "generator/program_builder.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace orvane::shell {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

SaverSettings Defaults() {
    SaverSettings s;
    SetDefaults(s);
    return s;
}

std::vector<std::uint8_t> Pixels(const SceneImage& i) {
    return {i.pixels, i.pixels + std::size_t(i.width) * std::size_t(i.height) * 4};
}

// The image a saver scene must show for a tick and a Fullness: the embedded program, patched,
// on a fresh wrapping 256 x 256 canvas.
std::vector<std::uint8_t> Expected(std::uint32_t tick, std::int32_t fullness) {
    auto g = std::make_unique<gen::Generator>();
    EXPECT_FALSE(gen::AllocateCanvas(*g, 256, 256));
    g->canvas.WrapEdges = 1;
    std::vector<std::uint8_t> program = EmbeddedProgram();
    const gen::ProgramPatch patch{tick, fullness};
    gen::RunGenerator(*g, program.data(), program.size(), &patch);
    return {g->canvas.ImageBuffer.get(), g->canvas.ImageBuffer.get() + g->canvas.ByteCount};
}

// The image a program makes as stored on a fresh canvas of this size and edges.
std::vector<std::uint8_t> ImageOf(std::vector<std::uint8_t> program, std::int32_t width, std::int32_t height,
                                  std::int32_t wrap) {
    auto g = std::make_unique<gen::Generator>();
    EXPECT_FALSE(gen::AllocateCanvas(*g, width, height));
    g->canvas.WrapEdges = wrap;
    gen::RunGenerator(*g, program.data(), program.size(), nullptr);
    return {g->canvas.ImageBuffer.get(), g->canvas.ImageBuffer.get() + g->canvas.ByteCount};
}

SceneStep Step(Scene& s, std::uint32_t now) { return StepScene(s, now, "12:34:56", nullptr); }

// Steps at `now` until the run under way has finished (the shell's loop, without the drawing).
SceneStep StepUntilFinished(Scene& s, std::uint32_t now) {
    for (int i = 0; i < 60000 && SceneGenerating(s); ++i) {
        const SceneStep step = Step(s, now);
        if (!SceneGenerating(s)) return step;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the run did not finish in a minute";
    return {};
}

// Start-up as a shell does it, the first run inline, with all ticks at `now`.
void Start(Scene& s, const SaverSettings& settings, std::uint32_t now) {
    s.InlineGeneration = true;
    ASSERT_TRUE(OpenScene(s, settings, now));
    StartFirstScene(s, now);
}

TEST(Scene, LifeOfTwoScenes) {
    const SaverSettings settings = Defaults();  // Speed 70: one fade unit is 1050 ms; ShowTime 5
    Scene s;
    const std::uint32_t t0 = 5000;
    Start(s, settings, t0);
    TextPhaseRandom phases(t0);
    const float phase1 = NextTextPhase(phases);
    EXPECT_EQ(s.clock.TextPhase, phase1);

    // The first round hands out the first texture and starts the scene; nothing is drawn yet.
    SceneStep step = Step(s, t0);
    EXPECT_FALSE(step.draw);
    ASSERT_NE(step.texture.pixels, nullptr);
    EXPECT_EQ(step.texture.width, 256);
    EXPECT_EQ(step.texture.height, 256);
    EXPECT_EQ(Pixels(step.texture), Expected(t0, 60));
    EXPECT_TRUE(step.restartTimer);
    EXPECT_FALSE(step.newScene);

    // Each round draws the scene as it stood, then moves it on.
    step = Step(s, t0 + 2100);
    EXPECT_TRUE(step.draw);
    EXPECT_EQ(step.texture.pixels, nullptr);  // handed out once
    EXPECT_FALSE(step.restartTimer);
    EXPECT_EQ(step.frame.FadeLevel, 0.0f);
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 2.0f);
    EXPECT_FLOAT_EQ(s.clock.LayerTime, 2.0f);
    EXPECT_FLOAT_EQ(s.clock.LayerTimeFast, 4.0f);
    EXPECT_FLOAT_EQ(s.clock.TextTime, phase1 + 2.0f);
    EXPECT_FLOAT_EQ(Step(s, t0 + 200000).frame.FadeLevel, 2.0f);
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 5.0f);  // never above 5

    // The tick-based timer: due after ShowTime minutes, once.
    EXPECT_EQ(SceneTimerPeriod(s), 300000u);
    Step(s, t0 + 299999);
    EXPECT_FALSE(s.clock.FadingOut);
    Step(s, t0 + 300000);
    EXPECT_TRUE(s.clock.FadingOut);
    EXPECT_EQ(s.clock.FadeStartTick, t0 + 300000);
    Step(s, t0 + 300000 + 6300);  // exactly -1: not below yet
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, -1.0f);
    EXPECT_EQ(s.clock.FadeStartTick, t0 + 300000);

    // The fade-out ends: a new TextPhase and the new scene's run (inline here), handed out at once.
    const std::uint32_t t1 = t0 + 306400;
    step = Step(s, t1);
    EXPECT_TRUE(step.draw);
    EXPECT_FLOAT_EQ(step.frame.FadeLevel, -1.0f);
    ASSERT_NE(step.texture.pixels, nullptr);
    EXPECT_EQ(Pixels(step.texture), Expected(t1, 60));
    EXPECT_NE(Expected(t1, 60), Expected(t0, 60));
    EXPECT_TRUE(step.restartTimer);
    EXPECT_TRUE(step.newScene);
    EXPECT_EQ(s.clock.TextPhase, NextTextPhase(phases));
    EXPECT_FALSE(s.clock.FadingOut);
    EXPECT_EQ(s.clock.FadeLevel, 0.0f);
    EXPECT_EQ(s.clock.SceneStartTick, t1);
    Step(s, t1 + 1050);
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 1.0f);
    EXPECT_FLOAT_EQ(s.clock.LayerTime, 1.0f);
    Step(s, t1 + 299999);
    EXPECT_FALSE(s.clock.FadingOut);
    Step(s, t1 + 300000);
    EXPECT_TRUE(s.clock.FadingOut);
    CloseScene(s);
    EXPECT_EQ(s.gen->canvas.ImageBuffer.get(), nullptr);
}

// A shell with a timer of its own: the step never fires it, SceneTimerFired does; a fade-out that
// has begun is not restarted by a second firing.
TEST(Scene, ASystemTimerDrivesTheFadeOut) {
    const SaverSettings settings = Defaults();
    Scene s;
    s.SystemTimer = true;
    Start(s, settings, 0);
    Step(s, 0);
    Step(s, 400000);
    EXPECT_FALSE(s.clock.FadingOut);
    SceneTimerFired(s, 400000);
    SceneTimerFired(s, 401000);
    EXPECT_TRUE(s.clock.FadingOut);
    EXPECT_EQ(s.clock.FadeStartTick, 400000u);
    EXPECT_FALSE(Step(s, 400000 + 6300).restartTimer);
    EXPECT_TRUE(Step(s, 400000 + 6301).restartTimer);
}

// On the worker: the same texture as inline, handed out by a later round.
TEST(Scene, RunsOnTheWorker) {
    const SaverSettings settings = Defaults();
    Scene s;
    ASSERT_TRUE(OpenScene(s, settings, 77));
    StartFirstScene(s, 77);
    SceneStep step = SceneGenerating(s) ? StepUntilFinished(s, 100) : Step(s, 100);
    ASSERT_NE(step.texture.pixels, nullptr);
    EXPECT_EQ(Pixels(step.texture), Expected(77, 60));
    EXPECT_EQ(s.clock.SceneStartTick, 100u);

    SceneTimerFired(s, 1000);
    step = Step(s, 1000 + 7000);  // the fade-out ends: the next run starts on the worker
    if (SceneGenerating(s)) step = StepUntilFinished(s, 20000);
    ASSERT_NE(step.texture.pixels, nullptr);
    EXPECT_EQ(Pixels(step.texture), Expected(8000, 60));
    EXPECT_TRUE(step.newScene);
    CloseScene(s);
}

// A run that takes long (thousands of plasma records, under a lifted budget: a minute or more):
// the shell keeps stepping meanwhile and the faded-out scene stays as it was (dark, its clocks
// still); closing the scene mid-run cancels it (the worker lets go of it between two records),
// and the Scene opens again at once.
TEST(Scene, ALongRunNeitherStopsTheLoopNorKeepsTheShell) {
    const std::vector<std::vector<std::uint8_t>> records(20000, gen::BuildRecord(5, {1, 60, 256, 256, 256, 255, 0, 0, 0, 0}));
    const SaverSettings settings = Defaults();
    Scene s;
    Start(s, settings, 1);
    ASSERT_NE(Step(s, 1).texture.pixels, nullptr);
    s.InlineGeneration = false;
    s.PatchProgram = false;
    s.WorkBudget = gen::kWorkMax;
    s.program = gen::BuildProgram(records);
    SceneTimerFired(s, 1000);
    Step(s, 1000 + 7000);
    ASSERT_TRUE(SceneGenerating(s));
    const SceneClock frozen = s.clock;
    for (std::uint32_t t : {9000u, 20000u, 400000u}) {
        const SceneStep step = Step(s, t);
        ASSERT_TRUE(SceneGenerating(s));
        EXPECT_TRUE(step.draw);
        EXPECT_EQ(step.frame.FadeLevel, frozen.FadeLevel);
        EXPECT_LT(step.frame.FadeLevel, -1.0f);
        EXPECT_EQ(step.frame.LayerTime, frozen.LayerTime);
        EXPECT_EQ(step.texture.pixels, nullptr);
        EXPECT_FALSE(step.restartTimer);
    }
    const std::weak_ptr<SceneJob> run = s.job;
    CloseScene(s);
    EXPECT_FALSE(SceneGenerating(s));
    for (int i = 0; i < 10000 && !run.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(run.expired()) << "the cancelled run still goes on";

    ASSERT_TRUE(OpenScene(s, settings, 5));
    s.InlineGeneration = true;
    s.PatchProgram = true;
    StartFirstScene(s, 5);
    EXPECT_EQ(Pixels(Step(s, 5).texture), Expected(5, 60));
    CloseScene(s);
}

// Every run is checked first, at the scene's canvas size: a refused program leaves the texture as
// it is and the scene cycle goes on. The embedded program passes with any Fullness in range.
TEST(Scene, ProgramsAreCheckedBeforeTheyRun) {
    const SettingInfo& fullness = *FindSettingByName("Fullness");
    for (std::int32_t f = fullness.minValue; f <= fullness.maxValue; ++f) {
        std::vector<std::uint8_t> program = EmbeddedProgram();
        gen::PatchProgram(program.data(), program.size(), ScenePatch(0xFFFFFFFFu, f));
        EXPECT_FALSE(gen::ValidateProgram(program.data(), program.size(), 256, 256)) << "Fullness " << f;
    }

    const SaverSettings settings = Defaults();
    Scene s;
    Start(s, settings, 10);
    const SceneStep first = Step(s, 10);
    ASSERT_NE(first.texture.pixels, nullptr);
    const std::vector<std::uint8_t> shown = Pixels(first.texture);
    s.WorkBudget = 1000;  // far below what the embedded program asks for
    SceneTimerFired(s, 20);
    const SceneStep refused = Step(s, 20 + 7000);
    EXPECT_EQ(refused.texture.pixels, nullptr);
    EXPECT_FALSE(SceneGenerating(s));
    EXPECT_EQ(s.ProgramsRefused, 1u);
    EXPECT_TRUE(refused.newScene);  // the next scene begins, on the old texture
    EXPECT_EQ(s.clock.SceneStartTick, 7020u);
    EXPECT_EQ(Pixels({s.gen->canvas.ImageBuffer.get(), 256, 256}), shown);
    EXPECT_TRUE(Step(s, 8000).draw);

    // A program that does not even frame is refused the same way, the first scene's too: the scene
    // clock starts without a texture and nothing is drawn.
    Scene bad;
    bad.InlineGeneration = true;
    ASSERT_TRUE(OpenScene(bad, settings, 3));
    bad.program = {1, 2, 3};
    StartFirstScene(bad, 3);
    const SceneStep none = Step(bad, 4);
    EXPECT_FALSE(none.draw);
    EXPECT_EQ(none.texture.pixels, nullptr);
    EXPECT_EQ(bad.ProgramsRefused, 1u);
    EXPECT_EQ(bad.clock.SceneStartTick, 3u);
    CloseScene(bad);
}

TEST(Scene, FailedCanvasKeepsTheOldTextureAndTheNextSceneRetries) {
    const SaverSettings settings = Defaults();
    Scene s;
    Start(s, settings, 100);
    ASSERT_NE(Step(s, 100).texture.pixels, nullptr);

    s.CanvasWidth = 0;  // AllocateCanvas refuses this size, as it would when memory runs out
    SceneTimerFired(s, 150);
    const SceneStep failed = Step(s, 150 + 7000);
    EXPECT_EQ(failed.texture.pixels, nullptr);  // nothing to upload: the old texture stays on the GPU
    EXPECT_FALSE(s.CanvasReady);
    EXPECT_TRUE(failed.newScene);  // the scene cycle goes on
    EXPECT_TRUE(Step(s, 7200).draw);

    s.CanvasWidth = 256;
    SceneTimerFired(s, 8000);
    const SceneStep retried = Step(s, 8000 + 7000);
    ASSERT_NE(retried.texture.pixels, nullptr);
    EXPECT_EQ(Pixels(retried.texture), Expected(15000, 60));

    // At start-up the shell reports the failure and skips the saver; the core stays safe.
    Scene opened;
    opened.CanvasHeight = -1;
    EXPECT_FALSE(OpenScene(opened, settings, 0));
    StartFirstScene(opened, 0);
    EXPECT_EQ(Step(opened, 0).texture.pixels, nullptr);
    CloseScene(opened);
}

// A shell may run a program of its own (the web playground's): on its canvas size and edges, and
// as stored when it is not to be patched, scene after scene.
TEST(Scene, OwnProgramUnpatchedOnItsOwnCanvas) {
    const SaverSettings settings = Defaults();
    // Word 2 of the first record is the plasma's seed, words 4 and 5 its colour scales: a patch
    // would change the image.
    const std::vector<std::uint8_t> program =
        gen::BuildProgram({gen::BuildRecord(5, {1234, 60, 256, 256, 256, 255, 0, 0, 0, 0}),
                           gen::BuildRecord(13, {32, 24, 3, 3, 165, 96, 0})});
    const std::vector<std::uint8_t> expected = ImageOf(program, 77, 50, 0);

    Scene s;
    s.CanvasWidth = 77;
    s.CanvasHeight = 50;
    s.WrapEdges = 0;
    s.PatchProgram = false;
    s.InlineGeneration = true;
    ASSERT_TRUE(OpenScene(s, settings, 10));
    s.program = program;
    StartFirstScene(s, 10);
    const SceneImage first = Step(s, 10).texture;
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(first.width, 77);
    EXPECT_EQ(first.height, 50);
    EXPECT_EQ(Pixels(first), expected);
    SceneTimerFired(s, 20);
    EXPECT_EQ(Pixels(Step(s, 99999).texture), expected);
    EXPECT_EQ(s.program, program);
}

// A program source (a programs folder): each scene's program comes from it, asked with the scene's
// canvas, budget, tick and Fullness; its log lines and the program's name come with the texture;
// a scene it has nothing for keeps the old texture and the cycle goes on.
class ListSource : public SceneProgramSource {
public:
    std::vector<ChosenProgram> programs;  // handed out in turn; an empty one: nothing this time
    std::vector<ProgramRequest> asked;
    std::size_t next = 0;
    ChosenProgram Next(const ProgramRequest& r) override {
        asked.push_back(r);
        log.push_back("asked at " + std::to_string(r.tick));
        return programs[next++ % programs.size()];
    }
    std::vector<std::string> TakeLog() override { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

TEST(Scene, ProgramsFromASourceWithTheirNamesAndLog) {
    const std::vector<std::uint8_t> plasma =
        gen::BuildProgram({gen::BuildRecord(5, {1234, 60, 256, 256, 256, 255, 0, 0, 0, 0})});
    const std::vector<std::uint8_t> expected = ImageOf(plasma, 256, 256, 1);

    SaverSettings settings = Defaults();
    settings.Fullness = 33;
    Scene s;
    auto source = std::make_shared<ListSource>();
    source->programs = {{plasma, "plasma.isf"}, {{}, ""}};
    Start(s, settings, 0);  // the embedded program's first scene: the source is set afterwards
    ASSERT_NE(Step(s, 0).texture.pixels, nullptr);
    s.programs = source;

    SceneTimerFired(s, 10);
    const SceneStep shown = Step(s, 10 + 7000);
    ASSERT_NE(shown.texture.pixels, nullptr);
    EXPECT_EQ(Pixels(shown.texture), expected);
    EXPECT_EQ(shown.program, "plasma.isf");
    EXPECT_EQ(shown.log, std::vector<std::string>{"asked at 7010"});
    ASSERT_EQ(source->asked.size(), 1u);
    EXPECT_EQ(source->asked[0].width, 256);
    EXPECT_EQ(source->asked[0].budget, s.WorkBudget);
    EXPECT_EQ(source->asked[0].fullness, 33);

    SceneTimerFired(s, 8000);
    const SceneStep none = Step(s, 8000 + 7000);
    EXPECT_EQ(none.texture.pixels, nullptr);  // the old texture stays
    EXPECT_TRUE(none.program.empty());
    EXPECT_EQ(none.log, std::vector<std::string>{"asked at 15000"});
    EXPECT_TRUE(none.newScene);
    EXPECT_EQ(s.ProgramsRefused, 1u);
    EXPECT_TRUE(Step(s, 15100).draw);
    CloseScene(s);
}

TEST(Scene, FullnessKeepsTheStrokeSizeWithin32Bits) {
    const struct { std::int32_t fullness, patched; } cases[] = {
        {60, 60}, {1, 1}, {kMax - 5, kMax - 5}, {kMax - 4, kMax - 5}, {kMax, kMax - 5},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(ScenePatch(7, c.fullness).fullness, c.patched) << c.fullness;

    // The patch writes Fullness + 5 = INT32_MAX into the first record's size words.
    std::vector<std::uint8_t> program = EmbeddedProgram();
    gen::PatchProgram(program.data(), program.size(), ScenePatch(388, kMax));
    constexpr std::size_t kFirstRecord = 92;
    std::int32_t words[2];
    std::memcpy(words, program.data() + kFirstRecord + 20, sizeof words);
    EXPECT_EQ(words[0], kMax);
    EXPECT_EQ(words[1], kMax);
}

// The settings are brought into range when loaded; the clocks stay safe even when they are not.
TEST(Scene, SpeedAndShowTimeOutsideTheDialogsRange) {
    // Speed above 100 counts as 100 (150 ms a fade unit), below 0 as 0 (3150 ms).
    const struct { std::int32_t speed; std::uint32_t unitMs; } speeds[] = {
        {100, 150}, {1000, 150}, {kMax, 150}, {0, 3150}, {-7, 3150}, {1, 3120},
    };
    for (const auto& c : speeds) {
        SaverSettings settings = Defaults();
        settings.Speed = c.speed;
        Scene s;
        Start(s, settings, 10);
        Step(s, 10);
        Step(s, 10 + c.unitMs);
        EXPECT_FLOAT_EQ(s.clock.FadeLevel, 1.0f) << c.speed;
    }

    // ShowTime 0 (or below): the timer is due at once and the scene fades out from its level.
    for (std::int32_t showTime : {0, -3}) {
        SaverSettings settings = Defaults();
        settings.ShowTime = showTime;
        Scene s;
        Start(s, settings, 1000);
        Step(s, 1000);
        EXPECT_EQ(SceneTimerPeriod(s), 0u);
        Step(s, 1105);
        EXPECT_TRUE(s.clock.FadingOut);
        EXPECT_FLOAT_EQ(s.clock.FadeStartLevel, 0.0f);
    }
}

TEST(Scene, FrameInputsAndClockText) {
    SaverSettings settings = Defaults();
    settings.Blend = 1;
    settings.Show3DText = 0;
    settings.TimeMode = 0;
    Scene s;
    Start(s, settings, 0);
    Step(s, 0);
    Step(s, 2100);
    render::TextFont font;
    char clock[9];
    FormatClockText(clock, 7, 5, 9);
    EXPECT_STREQ(clock, "07:05:09");
    const render::FrameInputs in = StepScene(s, 2200, clock, &font).frame;
    EXPECT_EQ(in.FadeLevel, 2.0f);
    EXPECT_EQ(in.LayerTime, 2.0f);
    EXPECT_EQ(in.LayerTimeFast, 4.0f);
    EXPECT_EQ(in.TextTime, s.clock.TextPhase + 2.0f);
    EXPECT_EQ(in.Show3DText, 0);
    EXPECT_EQ(in.Blend, 1);
    EXPECT_EQ(in.TimeMode, 0);
    EXPECT_EQ(in.Text, settings.Text);
    EXPECT_EQ(in.ClockText, clock);
    EXPECT_EQ(in.Font, &font);
    EXPECT_STREQ(FrameTextLine(in), "");
    render::FrameInputs shown = in;
    shown.Show3DText = 1;
    EXPECT_STREQ(FrameTextLine(shown), settings.Text);
    shown.TimeMode = 1;
    EXPECT_STREQ(FrameTextLine(shown), "07:05:09");

    FormatClockText(clock, 23, 59, 59);
    EXPECT_STREQ(clock, "23:59:59");
}

}  // namespace
}  // namespace orvane::shell
