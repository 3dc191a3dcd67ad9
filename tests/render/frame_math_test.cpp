// The frame's numbers without GL, held against what the GL renderer really draws: a renderer that
// lacks the fixed-function state (the web playground's WebGL view) lights its layers with
// LayerVertexColour and must see the same colours, frame after frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/frame_math.h"
#include "render/gl.h"
#include "shell/osmesa/offscreen_context.h"

namespace orvane::render {
namespace {

TEST(FrameMathTest, LayerColourMatchesTheFixedFunctionFrames) {
    constexpr int kSize = 32;
    osmesa::OffscreenContext ctx(kSize, kSize);
    Renderer r;
    // White, alpha 64: layer 2 over layer 1 leaves the lit colour itself.
    std::vector<std::uint8_t> white(256 * 256 * 4, 255);
    for (std::size_t i = 3; i < white.size(); i += 4) white[i] = 64;
    SetupRenderer(r, white.data(), 256, 256, kSize, kSize);

    // A scene's road: first frame, fading in with and without text, steady, fading out.
    const struct {
        float fade, layerTime;
        int showText;
    } frames[] = {{0.0f, 10, 1}, {0.4f, 11, 1}, {1.5f, 12, 1}, {2.0f, 13, 0}, {2.5f, 14, 0}, {3.0f, 15, 1},
                  {5.0f, 30, 1}, {5.0f, 31, 0}, {1.0f, 40, 0}, {-0.5f, 41, 1}, {-1.2f, 42, 1}};
    LayerCarry carry;
    for (const auto& f : frames) {
        FrameInputs in;
        in.FadeLevel = f.fade;
        in.LayerTime = f.layerTime;
        in.Show3DText = f.showText;
        DrawFrame(r, in);
        const FrameMath m = ComputeFrameMath(in);
        const auto want = LayerVertexColour(carry, m);
        carry = LayerCarryAfter(m);
        const auto rgba = ctx.ReadRgba();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgba[std::size_t(5 * kSize + 7) * 4 + std::size_t(c)], want[std::size_t(c)] * 255.0f, 1.5f)
                << "fade " << f.fade << " channel " << c;
    }
    ReleaseRenderer(r);
}

TEST(FrameMathTest, TextLineFollowsShowAndTimeMode) {
    FrameInputs in;
    in.Text = "user";
    in.ClockText = "12:34:56";
    in.TimeMode = 1;
    EXPECT_STREQ(ComputeFrameMath(in).TextLine, "12:34:56");
    in.TimeMode = 0;
    EXPECT_STREQ(ComputeFrameMath(in).TextLine, "user");
    in.Show3DText = 0;
    EXPECT_EQ(ComputeFrameMath(in).TextLine, nullptr);
}

}  // namespace
}  // namespace orvane::render
