// Clock arithmetic of the main loop. Elapsed times are unsigned 32-bit tick differences (so the
// tick counter's wrap after 49.7 days does no harm), divided in double precision and stored as
// single-precision values.
#include "shell/scene_clock.h"

namespace orvane::shell {

std::int32_t ClockDivisor(std::int32_t speed) {
    // Speed above 100 would make k zero or negative; below 0 only guards the subtraction.
    if (speed > 100) speed = 100;
    if (speed < 0) speed = 0;
    return 105 - speed;
}

std::uint32_t ScenePeriodMs(std::int32_t showTime) {
    if (showTime <= 0) return 0;
    const std::int64_t ms = std::int64_t(showTime) * 60000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFFu : std::uint32_t(ms);
}

float FadeInLevel(std::uint32_t elapsedMs, std::int32_t k) {
    const auto level = float(double(elapsedMs) / (double(k) * 30.0));
    return level > 5.0f ? 5.0f : level;
}

float FadeOutLevel(float startLevel, std::uint32_t elapsedMs, std::int32_t k) {
    return float(double(startLevel) - double(elapsedMs) / (double(k) * 30.0));
}

float LayerTimeAt(std::uint32_t elapsedMs, std::int32_t k) { return float(double(elapsedMs) / (double(k) * 30.0)); }

float LayerTimeFastAt(std::uint32_t elapsedMs, std::int32_t k) {
    return float(double(elapsedMs) / (double(k) * 15.0));
}

float TextTimeAt(std::uint32_t elapsedMs, std::int32_t k, float textPhase) {
    return float(double(elapsedMs) / (double(k) * 30.0) + double(textPhase));
}

float NextTextPhase(TextPhaseRandom& rng) { return float(rng() % 32767u); }

void OnSceneTimer(SceneClock& c, std::uint32_t now) {
    if (c.FadingOut) return;
    c.FadeStartLevel = c.FadeLevel;
    c.FadeStartTick = now;
    c.FadingOut = true;
}

bool AdvanceFade(SceneClock& c, std::uint32_t now, std::int32_t k) {
    if (!c.FadingOut) {
        c.FadeLevel = FadeInLevel(now - c.SceneStartTick, k);
        return false;
    }
    c.FadeLevel = FadeOutLevel(c.FadeStartLevel, now - c.FadeStartTick, k);
    return c.FadeLevel < -1.0f;
}

void StartScene(SceneClock& c, std::uint32_t now) {
    c.SceneStartTick = now;
    c.FadeLevel = 0;
    c.FadingOut = false;
}

void AdvanceClocks(SceneClock& c, std::uint32_t now, std::int32_t k) {
    const std::uint32_t elapsed = now - c.SceneStartTick;
    c.LayerTime = LayerTimeAt(elapsed, k);
    c.LayerTimeFast = LayerTimeFastAt(elapsed, k);
    c.TextTime = TextTimeAt(elapsed, k, c.TextPhase);
}

}  // namespace orvane::shell
