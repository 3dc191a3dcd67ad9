// The main loop's clock arithmetic: the scene's fade, the layer and text clocks, and the scene
// cycle (fade in, steady, fade out when the scene timer fires, new scene). Pure and
// platform-neutral: tick counts come in as arguments.
//
// Entry points:
//   ClockDivisor(speed)          k = 105 - Speed, the milliseconds-per-unit factor of every clock
//   ScenePeriodMs(showTime)      the scene timer's period
//   FadeInLevel / FadeOutLevel   FadeLevel while a scene fades in or out
//   LayerTimeAt / LayerTimeFastAt / TextTimeAt   the clocks of the layers and the text
//   NextTextPhase(rng)           a new TextPhase, 0 .. 32766
//   SceneClock + OnSceneTimer / AdvanceFade / StartScene / AdvanceClocks: one loop round's steps
#pragma once

#include <cstdint>
#include <random>

namespace orvane::shell {

// k = 105 - Speed. Speed is brought to at most 100 so that k is never zero or negative, and to at
// least 0 (the value of a missing key) so that 105 - Speed cannot overflow.
std::int32_t ClockDivisor(std::int32_t speed);

// ShowTime minutes in milliseconds. Negative counts as 0; the period saturates at the largest a
// system timer takes (0x7FFFFFFF ms) instead of overflowing.
std::uint32_t ScenePeriodMs(std::int32_t showTime);

// Elapsed milliseconds / (k * 30), at most 5.
float FadeInLevel(std::uint32_t elapsedMs, std::int32_t k);
// startLevel - elapsed milliseconds / (k * 30).
float FadeOutLevel(float startLevel, std::uint32_t elapsedMs, std::int32_t k);
float LayerTimeAt(std::uint32_t elapsedMs, std::int32_t k);
float LayerTimeFastAt(std::uint32_t elapsedMs, std::int32_t k);  // twice as fast: k * 15
float TextTimeAt(std::uint32_t elapsedMs, std::int32_t k, float textPhase);

// The text's random phase for a new scene: a whole number 0 .. 32766.
using TextPhaseRandom = std::minstd_rand;
float NextTextPhase(TextPhaseRandom& rng);

// The main loop's scene state. All clocks are 0 before the first frame.
struct SceneClock {
    bool FadingOut = false;          // set by the scene timer, cleared by StartScene
    float FadeLevel = 0;             // 0 at scene start, at most 5, below -1 at the end
    float FadeStartLevel = 0;        // FadeLevel when the timer fired
    std::uint32_t FadeStartTick = 0;   // tick count when the timer fired
    std::uint32_t SceneStartTick = 0;  // tick count when the scene started
    float LayerTime = 0;
    float LayerTimeFast = 0;
    float TextTime = 0;
    float TextPhase = 0;
};

// The scene timer fired: start fading out (nothing when a fade-out is already running).
void OnSceneTimer(SceneClock& c, std::uint32_t now);
// Moves FadeLevel; true when the fade-out has gone below -1 and a new scene must start.
bool AdvanceFade(SceneClock& c, std::uint32_t now, std::int32_t k);
// A new scene begins at `now`: FadeLevel 0, no fade-out.
void StartScene(SceneClock& c, std::uint32_t now);
// LayerTime, LayerTimeFast and TextTime at `now`.
void AdvanceClocks(SceneClock& c, std::uint32_t now, std::int32_t k);

}  // namespace orvane::shell
