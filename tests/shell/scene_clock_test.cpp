#include "shell/scene_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvane::shell {
namespace {

TEST(SceneClock, DivisorAndFadeUnitAcrossSpeeds) {
    // One fade unit lasts k * 30 ms: 150 ms at Speed 100, 3120 ms at Speed 1, 1050 ms at 70.
    EXPECT_EQ(ClockDivisor(70), 35);
    EXPECT_FLOAT_EQ(FadeInLevel(1050, ClockDivisor(70)), 1.0f);
    EXPECT_FLOAT_EQ(FadeInLevel(150, ClockDivisor(100)), 1.0f);
    EXPECT_FLOAT_EQ(FadeInLevel(3120, ClockDivisor(1)), 1.0f);
    // A missing key leaves Speed 0: k = 105, still a valid divisor.
    EXPECT_EQ(ClockDivisor(0), 105);
}

TEST(SceneClock, DivisorStaysPositiveForStoredValuesOutOfRange) {
    for (std::int32_t speed : {101, 104, 105, 106, 1000, INT32_MAX}) EXPECT_EQ(ClockDivisor(speed), 5) << speed;
    for (std::int32_t speed : {-1, -1000, INT32_MIN}) EXPECT_EQ(ClockDivisor(speed), 105) << speed;
}

TEST(SceneClock, ScenePeriod) {
    EXPECT_EQ(ScenePeriodMs(5), 300000u);
    EXPECT_EQ(ScenePeriodMs(0), 0u);
    EXPECT_EQ(ScenePeriodMs(-3), 0u);
    EXPECT_EQ(ScenePeriodMs(60), 3600000u);
    EXPECT_EQ(ScenePeriodMs(INT32_MAX), 0x7FFFFFFFu);
}

TEST(SceneClock, FadeInNeverAboveFive) {
    const std::int32_t k = 35;
    EXPECT_FLOAT_EQ(FadeInLevel(0, k), 0.0f);
    EXPECT_FLOAT_EQ(FadeInLevel(5250, k), 5.0f);
    EXPECT_FLOAT_EQ(FadeInLevel(5251, k), 5.0f);
    EXPECT_FLOAT_EQ(FadeInLevel(UINT32_MAX, k), 5.0f);
    EXPECT_NEAR(FadeInLevel(2625, k), 2.5f, 1e-6f);
}

TEST(SceneClock, ClocksFromElapsedTime) {
    const std::int32_t k = 35;
    EXPECT_FLOAT_EQ(LayerTimeAt(2100, k), 2.0f);
    EXPECT_FLOAT_EQ(LayerTimeFastAt(2100, k), 4.0f);
    EXPECT_FLOAT_EQ(TextTimeAt(2100, k, 1000.0f), 1002.0f);
    // Division in double precision, then one rounding to float.
    EXPECT_EQ(LayerTimeAt(1000, k), float(1000.0 / 1050.0));
    EXPECT_EQ(TextTimeAt(1000, k, 32766.0f), float(1000.0 / 1050.0 + 32766.0));
}

TEST(SceneClock, TextPhaseRange) {
    TextPhaseRandom rng(12345);
    for (int i = 0; i < 2000; ++i) {
        const float p = NextTextPhase(rng);
        ASSERT_GE(p, 0.0f);
        ASSERT_LE(p, 32766.0f);
        ASSERT_EQ(p, float(int(p)));
    }
    TextPhaseRandom a(777), b(777);
    EXPECT_EQ(NextTextPhase(a), NextTextPhase(b));
}

TEST(SceneClock, SceneCycle) {
    const std::int32_t k = 35;  // Speed 70
    SceneClock c;
    const std::uint32_t t0 = 1000;
    StartScene(c, t0);
    EXPECT_FALSE(AdvanceFade(c, t0 + 2100, k));
    EXPECT_FLOAT_EQ(c.FadeLevel, 2.0f);
    EXPECT_FALSE(AdvanceFade(c, t0 + 600000, k));
    EXPECT_FLOAT_EQ(c.FadeLevel, 5.0f);

    // The timer fires: the fade-out starts from the level it had.
    OnSceneTimer(c, t0 + 600000);
    EXPECT_TRUE(c.FadingOut);
    EXPECT_FLOAT_EQ(c.FadeStartLevel, 5.0f);
    // Firing again while fading out changes nothing.
    OnSceneTimer(c, t0 + 601000);
    EXPECT_EQ(c.FadeStartTick, t0 + 600000);

    EXPECT_FALSE(AdvanceFade(c, t0 + 600000 + 3150, k));
    EXPECT_FLOAT_EQ(c.FadeLevel, 2.0f);
    // 6 units bring it to exactly -1: not below yet.
    EXPECT_FALSE(AdvanceFade(c, t0 + 600000 + 6300, k));
    EXPECT_FLOAT_EQ(c.FadeLevel, -1.0f);
    EXPECT_TRUE(AdvanceFade(c, t0 + 600000 + 6301, k));

    StartScene(c, t0 + 700000);
    EXPECT_FALSE(c.FadingOut);
    EXPECT_EQ(c.FadeLevel, 0.0f);
    c.TextPhase = 10.0f;
    AdvanceClocks(c, t0 + 700000 + 1050, k);
    EXPECT_FLOAT_EQ(c.LayerTime, 1.0f);
    EXPECT_FLOAT_EQ(c.LayerTimeFast, 2.0f);
    EXPECT_FLOAT_EQ(c.TextTime, 11.0f);
}

TEST(SceneClock, TimerDuringFadeInFadesOutFromThere) {
    // Period 0 (a missing key): the timer fires at once and the scene fades out from its level.
    const std::int32_t k = 105;
    SceneClock c;
    StartScene(c, 0);
    AdvanceFade(c, 315, k);
    OnSceneTimer(c, 315);
    EXPECT_FLOAT_EQ(c.FadeStartLevel, 0.1f);
    EXPECT_FALSE(AdvanceFade(c, 315 + 3465, k));  // 0.1 - 1.1 = -1.0
    EXPECT_TRUE(AdvanceFade(c, 315 + 3500, k));
}

TEST(SceneClock, TickCounterWrap) {
    const std::int32_t k = 35;
    SceneClock c;
    StartScene(c, UINT32_MAX - 99);
    EXPECT_FALSE(AdvanceFade(c, 950, k));  // 1050 ms later, across the wrap
    EXPECT_FLOAT_EQ(c.FadeLevel, 1.0f);
    AdvanceClocks(c, 950, k);
    EXPECT_FLOAT_EQ(c.LayerTime, 1.0f);
}

}  // namespace
}  // namespace orvane::shell
