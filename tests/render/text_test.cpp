// DrawText3D with a hand-made font: list n translates by (0, n, 1), so the modelview matrix
// afterwards tells the centring shift (x), which lists ran (y: sum of codes) and how many (z).
#include <gtest/gtest.h>

#include <string>

#include "render/renderer.h"
#include "render/gl.h"
#include "shell/osmesa/offscreen_context.h"

namespace orvane::render {
namespace {

using osmesa::OffscreenContext;

class TextTest : public ::testing::Test {
protected:
    OffscreenContext ctx{16, 16};
    TextFont font;

    void SetUp() override {
        font.FontListBase = glGenLists(256);
        for (int n = 0; n < 255; ++n) {
            glNewList(font.FontListBase + n, GL_COMPILE);
            glTranslatef(0.0f, float(n), 1.0f);
            glEndList();
            font.GlyphMetrics[n].cellIncX = 0.5f + n / 256.0f;  // exact in binary
        }
        glNewList(font.FontListBase + 255, GL_COMPILE);  // code 255: an empty list, zero metrics
        glEndList();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { glDeleteLists(font.FontListBase, 256); }

    static std::array<float, 3> Translation() {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return {m[12], m[13], m[14]};
    }
    static float Advance(int code) { return code == 255 ? 0.0f : 0.5f + code / 256.0f; }
};

TEST_F(TextTest, CentresBySumOfAdvancesAndCallsOneListPerByte) {
    const std::string cases[] = {"", "A", "12:34:56", "50%", "%s%d", std::string("\xC8\x80", 2), "\xFF",
                                 "a\xFF" "b"};
    for (const std::string& text : cases) {
        glLoadIdentity();
        DrawText3D(font, text.c_str());
        float width = 0, codes = 0, drawn = 0;
        for (unsigned char c : text) {
            width += Advance(c);
            if (c != 255) {
                codes += c;
                drawn += 1;
            }
        }
        const auto t = Translation();
        EXPECT_FLOAT_EQ(t[0], -0.5f * width) << text;
        EXPECT_FLOAT_EQ(t[1], codes) << text;
        EXPECT_FLOAT_EQ(t[2], drawn) << text;
    }
}

TEST_F(TextTest, TranslationAccumulatesAndListBaseIsRestored) {
    glListBase(7);
    DrawText3D(font, "AB");
    DrawText3D(font, "AB");
    const auto t = Translation();
    EXPECT_FLOAT_EQ(t[0], -(Advance('A') + Advance('B')));
    EXPECT_FLOAT_EQ(t[2], 4.0f);
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 7);
}

TEST_F(TextTest, AbsentTextOrAbsentListsDrawNothing) {
    DrawText3D(font, nullptr);
    EXPECT_EQ(Translation(), (std::array<float, 3>{0, 0, 0}));

    TextFont noLists = font;
    noLists.FontListBase = 0;
    DrawText3D(noLists, "AB");
    const auto t = Translation();
    EXPECT_FLOAT_EQ(t[0], -0.5f * (Advance('A') + Advance('B')));  // still centred
    EXPECT_EQ(t[2], 0.0f);
}

// DrawFrame picks the clock text in TimeMode 1 and the user text otherwise, and none when the
// text is off. Each list here also leaves its code in the current colour's red.
TEST_F(TextTest, FramePicksClockOrUserText) {
    for (int n = 0; n < 255; ++n) {
        glNewList(font.FontListBase + n, GL_COMPILE);
        glColor3f(n / 255.0f, 0.0f, 0.0f);
        glEndList();
    }
    std::vector<std::uint8_t> img(256 * 256 * 4, 64);
    Renderer r;
    SetupRenderer(r, img.data(), 256, 256, 16, 16);
    FrameInputs in;
    in.FadeLevel = 5;
    in.Font = &font;
    in.ClockText = "12:34:56";
    in.Text = "xyz";
    const struct {
        int show, mode;
        float red;
    } cases[] = {{1, 1, '6' / 255.0f}, {1, 0, 'z' / 255.0f}, {1, 2, 'z' / 255.0f}, {0, 1, 0.5f}};
    for (const auto& c : cases) {
        in.Show3DText = c.show;
        in.TimeMode = c.mode;
        DrawFrame(r, in);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], c.red) << c.show << " " << c.mode;
    }
    ReleaseRenderer(r);
}

}  // namespace
}  // namespace orvane::render
