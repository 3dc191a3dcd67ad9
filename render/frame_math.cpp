// ComputeFrameMath: the rates and formulas of the scene's motion and light, in one place.
#include "render/frame_math.h"

#include <cmath>

namespace orvane::render {
namespace {

// Angular rates of the clocks (radians per clock unit): pi/21, pi/19, pi/23, pi/90, pi/75,
// pi/10, pi/5, pi/8.
constexpr float kRate21 = 0.14959965f;
constexpr float kRate19 = 0.16534698f;
constexpr float kRate23 = 0.13659098f;
constexpr float kRate90 = 0.03490659f;
constexpr float kRate75 = 0.04188790f;
constexpr float kRate10 = 0.31415927f;
constexpr float kRate5 = 0.62831853f;
constexpr float kRate8 = 0.39269908f;

}  // namespace

FrameMath ComputeFrameMath(const FrameInputs& in) {
    const float t1 = in.LayerTime;
    const float t2 = in.LayerTimeFast;
    const float t3 = in.TextTime;
    const float fade = in.FadeLevel;
    FrameMath m{};
    m.LayerLight[0] = 1.5f * std::sin(t1 * kRate21) + fade;
    m.LayerLight[1] = 2.0f * std::sin(t1 * kRate19) + fade;
    m.LayerLight[2] = 2.0f * std::sin(t1 * kRate23) + fade;
    m.LayerLight[3] = 1.0f;
    m.Layer1 = {std::cos(t1 * kRate90), std::sin(t1 * kRate75)};
    m.Layer2 = {std::cos(t2 * kRate75), std::sin(t2 * kRate90)};
    m.TextShiftZ = 3.0f * std::sin(t3 * kRate10) - 5.0f;
    m.TextAngleX = 32.25f * t3;
    m.TextAngleY = 3.0f * std::sin(t3 * kRate10) + 2.0f * std::cos(t3 * kRate5) + 1.5f;
    m.TextAngleZ = 3.0f * std::sin(t3 * kRate8) + 1.5f;
    m.TextGrey = fade * 0.1f > 0.0f ? fade * 0.1f : 0.0f;
    m.TextLine = in.Show3DText != 0 ? (in.TimeMode == 1 ? in.ClockText : in.Text) : nullptr;
    return m;
}

std::array<float, 3> LayerVertexColour(const LayerCarry& carry, const FrameMath& m) {
    constexpr float kGlobalAmbient = 0.2f;   // the light model's default
    constexpr float kDefaultAmbient = 0.2f;  // the material's default ambient
    const float material = carry.FirstFrame ? kDefaultAmbient : carry.Material;
    const float light0 = !carry.FirstFrame && carry.Light0On ? carry.Material : 0.0f;
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const float v = kGlobalAmbient * material + m.LayerLight[c] * material + light0;
        out[std::size_t(c)] = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    }
    return out;
}

LayerCarry LayerCarryAfter(const FrameMath& m) { return {false, m.TextGrey, m.TextLine == nullptr}; }

}  // namespace orvane::render
