// The scene core as every shell drives it: a scene's life, the failure path of a scene change,
// the clamps of stored settings, and the renderer's frame inputs.
#include "shell/scene.h"

#include <gtest/gtest.h>

#include "generator/program_builder.h"

#include <cstdint>
#include <cstring>
#include <limits>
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

// Start-up as a shell does it, with all ticks at `now`.
void Start(Scene& s, const SaverSettings& settings, std::uint32_t now) {
    ASSERT_TRUE(OpenScene(s, settings, now));
    GenerateFirstScene(s, now);
}

TEST(Scene, LifeOfTwoScenes) {
    const SaverSettings settings = Defaults();  // Speed 70: one fade unit is 1050 ms; ShowTime 5
    Scene s;
    const std::uint32_t t0 = 5000;
    Start(s, settings, t0);
    const SceneImage first = TakeNewTexture(s);
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(first.width, 256);
    EXPECT_EQ(first.height, 256);
    EXPECT_EQ(Pixels(first), Expected(t0, 60));
    EXPECT_EQ(TakeNewTexture(s).pixels, nullptr);  // handed out once
    TextPhaseRandom phases(t0);
    const float phase1 = NextTextPhase(phases);
    EXPECT_EQ(s.clock.TextPhase, phase1);

    StartSceneClock(s, t0);
    EXPECT_FALSE(AdvanceSceneFade(s, t0 + 2100));
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 2.0f);
    AdvanceSceneClocks(s, t0 + 2100);
    EXPECT_FLOAT_EQ(s.clock.LayerTime, 2.0f);
    EXPECT_FLOAT_EQ(s.clock.LayerTimeFast, 4.0f);
    EXPECT_FLOAT_EQ(s.clock.TextTime, phase1 + 2.0f);
    EXPECT_FALSE(AdvanceSceneFade(s, t0 + 200000));
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 5.0f);  // never above 5

    // The timer is due after ShowTime minutes, and not again while the scene fades out.
    EXPECT_EQ(SceneTimerPeriod(s), 300000u);
    EXPECT_FALSE(SceneTimerDue(s, t0 + 299999));
    ASSERT_TRUE(SceneTimerDue(s, t0 + 300000));
    SceneTimerFired(s, t0 + 300000);
    EXPECT_FALSE(SceneTimerDue(s, t0 + 300001));
    EXPECT_FALSE(AdvanceSceneFade(s, t0 + 300000 + 6300));  // exactly -1: not below yet
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, -1.0f);
    EXPECT_EQ(TakeNewTexture(s).pixels, nullptr);  // no new texture until the scene changes
    ASSERT_TRUE(AdvanceSceneFade(s, t0 + 300000 + 6301));

    const std::uint32_t t1 = t0 + 306400;
    NewScene(s, t1);
    EXPECT_EQ(s.clock.TextPhase, NextTextPhase(phases));
    const SceneImage second = TakeNewTexture(s);
    ASSERT_NE(second.pixels, nullptr);
    EXPECT_EQ(Pixels(second), Expected(t1, 60));
    EXPECT_NE(Expected(t1, 60), Expected(t0, 60));
    StartSceneClock(s, t1 + 40);
    EXPECT_FALSE(s.clock.FadingOut);
    EXPECT_EQ(s.clock.FadeLevel, 0.0f);
    EXPECT_FALSE(AdvanceSceneFade(s, t1 + 40 + 1050));
    EXPECT_FLOAT_EQ(s.clock.FadeLevel, 1.0f);
    AdvanceSceneClocks(s, t1 + 40 + 1050);
    EXPECT_FLOAT_EQ(s.clock.LayerTime, 1.0f);
    EXPECT_FALSE(SceneTimerDue(s, t1 + 40 + 299999));
    EXPECT_TRUE(SceneTimerDue(s, t1 + 40 + 300000));
    CloseScene(s);
    EXPECT_EQ(s.gen->canvas.ImageBuffer.get(), nullptr);
}

TEST(Scene, FailedCanvasKeepsTheOldTextureAndTheNextSceneRetries) {
    const SaverSettings settings = Defaults();
    Scene s;
    Start(s, settings, 100);
    ASSERT_NE(TakeNewTexture(s).pixels, nullptr);
    StartSceneClock(s, 100);

    s.CanvasWidth = 0;  // AllocateCanvas refuses this size, as it would when memory runs out
    NewScene(s, 200);
    EXPECT_FALSE(s.CanvasReady);
    EXPECT_EQ(TakeNewTexture(s).pixels, nullptr);  // nothing to upload: the old texture stays
    EXPECT_EQ(s.gen->canvas.ImageBuffer.get(), nullptr);
    StartSceneClock(s, 300);  // the scene cycle goes on

    s.CanvasWidth = 256;
    NewScene(s, 400);
    const SceneImage image = TakeNewTexture(s);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(Pixels(image), Expected(400, 60));

    // At start-up the shell reports the failure and skips the saver; the core stays safe.
    Scene failed;
    failed.CanvasHeight = -1;
    EXPECT_FALSE(OpenScene(failed, settings, 0));
    GenerateFirstScene(failed, 0);
    EXPECT_EQ(TakeNewTexture(failed).pixels, nullptr);
    CloseScene(failed);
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
    auto g = std::make_unique<gen::Generator>();
    ASSERT_FALSE(gen::AllocateCanvas(*g, 77, 50));
    g->canvas.WrapEdges = 0;
    std::vector<std::uint8_t> copy = program;
    gen::RunGenerator(*g, copy.data(), copy.size(), nullptr);
    const std::vector<std::uint8_t> expected(g->canvas.ImageBuffer.get(),
                                             g->canvas.ImageBuffer.get() + g->canvas.ByteCount);

    Scene s;
    s.CanvasWidth = 77;
    s.CanvasHeight = 50;
    s.WrapEdges = 0;
    s.PatchProgram = false;
    ASSERT_TRUE(OpenScene(s, settings, 10));
    s.program = program;
    GenerateFirstScene(s, 10);
    const SceneImage first = TakeNewTexture(s);
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(first.width, 77);
    EXPECT_EQ(first.height, 50);
    EXPECT_EQ(Pixels(first), expected);
    NewScene(s, 99999);
    EXPECT_EQ(Pixels(TakeNewTexture(s)), expected);
    EXPECT_EQ(s.program, program);
}

TEST(Scene, FullnessKeepsTheStrokeSizeWithin32Bits) {
    const struct { std::int32_t fullness, patched; } cases[] = {
        {60, 60}, {1, 1}, {kMax - 5, kMax - 5}, {kMax - 4, kMax - 5}, {kMax, kMax - 5},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(ScenePatch(7, c.fullness).fullness, c.patched) << c.fullness;

    // The scene's run writes Fullness + 5 = INT32_MAX into the first record's size words. (The
    // record is skipped here: rectangles that large take minutes to paint.)
    SaverSettings settings = Defaults();
    settings.Fullness = kMax;
    Scene s;
    ASSERT_TRUE(OpenScene(s, settings, 388));
    constexpr std::size_t kFirstRecord = 92;
    s.program[kFirstRecord + 8] = 1;  // skip flag
    GenerateFirstScene(s, 388);
    std::int32_t words[2];
    std::memcpy(words, s.program.data() + kFirstRecord + 20, sizeof words);
    EXPECT_EQ(words[0], kMax);
    EXPECT_EQ(words[1], kMax);
}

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
        StartSceneClock(s, 10);
        AdvanceSceneFade(s, 10 + c.unitMs);
        EXPECT_FLOAT_EQ(s.clock.FadeLevel, 1.0f) << c.speed;
    }

    // ShowTime 0 (or below): the timer is due at once and the scene fades out from its level.
    for (std::int32_t showTime : {0, -3}) {
        SaverSettings settings = Defaults();
        settings.ShowTime = showTime;
        Scene s;
        Start(s, settings, 1000);
        StartSceneClock(s, 1000);
        EXPECT_EQ(SceneTimerPeriod(s), 0u);
        ASSERT_TRUE(SceneTimerDue(s, 1000));
        AdvanceSceneFade(s, 1105);
        SceneTimerFired(s, 1105);
        EXPECT_FLOAT_EQ(s.clock.FadeStartLevel, 0.1f);
        EXPECT_TRUE(AdvanceSceneFade(s, 1105 + 1200));
    }
}

TEST(Scene, FrameInputsAndClockText) {
    SaverSettings settings = Defaults();
    settings.Blend = 1;
    settings.Show3DText = 0;
    settings.TimeMode = 0;
    Scene s;
    Start(s, settings, 0);
    StartSceneClock(s, 0);
    AdvanceSceneFade(s, 2100);
    AdvanceSceneClocks(s, 2100);
    render::TextFont font;
    char clock[9];
    FormatClockText(clock, 7, 5, 9);
    EXPECT_STREQ(clock, "07:05:09");
    const render::FrameInputs in = SceneFrameInputs(s, clock, &font);
    EXPECT_EQ(in.FadeLevel, s.clock.FadeLevel);
    EXPECT_EQ(in.LayerTime, s.clock.LayerTime);
    EXPECT_EQ(in.LayerTimeFast, s.clock.LayerTimeFast);
    EXPECT_EQ(in.TextTime, s.clock.TextTime);
    EXPECT_FLOAT_EQ(in.LayerTimeFast, 4.0f);
    EXPECT_EQ(in.Show3DText, 0);
    EXPECT_EQ(in.Blend, 1);
    EXPECT_EQ(in.TimeMode, 0);
    EXPECT_EQ(in.Text, settings.Text);
    EXPECT_EQ(in.ClockText, clock);
    EXPECT_EQ(in.Font, &font);

    FormatClockText(clock, 23, 59, 59);
    EXPECT_STREQ(clock, "23:59:59");
}

}  // namespace
}  // namespace orvane::shell
