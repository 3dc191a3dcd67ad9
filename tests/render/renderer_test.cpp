// SetupRenderer and DrawFrame on an off-screen context: the scene texture's life, the layers'
// mapping and lighting, and the GL state that one frame leaves for the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/renderer.h"
#include "render/gl.h"
#include "shell/osmesa/offscreen_context.h"

// Mesa keeps a few bytes per MakeCurrent past DestroyContext; not ours to fix, so the leak
// checker of the sanitizer build is told to look away from that library only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace orvane::render {
namespace {

using osmesa::OffscreenContext;

// A BGRA image of one colour; alpha 64 as the generator leaves it.
std::vector<std::uint8_t> SolidImage(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::vector<std::uint8_t> img(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.size(); i += 4) {
        img[i] = b;
        img[i + 1] = g;
        img[i + 2] = r;
        img[i + 3] = 64;
    }
    return img;
}

// Byte 0 (blue) of texel (s, t) is s and byte 1 (green) is t: the read-back shows where it sampled.
std::vector<std::uint8_t> CoordinateImage() {
    std::vector<std::uint8_t> img(256 * 256 * 4);
    for (int t = 0; t < 256; ++t) {
        for (int s = 0; s < 256; ++s) {
            std::uint8_t* p = &img[std::size_t(t) * 1024 + std::size_t(s) * 4];
            p[0] = std::uint8_t(s);
            p[1] = std::uint8_t(t);
            p[2] = 0;
            p[3] = 64;
        }
    }
    return img;
}

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(Rgba got, Rgba want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

std::array<float, 4> GetVec4(GLenum what) {
    std::array<float, 4> v{};
    glGetFloatv(what, v.data());
    return v;
}

class RendererTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;
    OffscreenContext ctx{kSize, kSize};
    Renderer r;

    void Setup(const std::vector<std::uint8_t>& img, int w = 256, int h = 256) {
        SetupRenderer(r, img.data(), w, h, ctx.Width(), ctx.Height());
    }
    void TearDown() override { ReleaseRenderer(r); }
};

TEST_F(RendererTest, EveryScenePutsTheSameStateInPlace) {
    const auto img = SolidImage(256, 256, 1, 2, 3);
    for (int call = 0; call < 2; ++call) {
        Setup(img);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], kSize);
        EXPECT_EQ(viewport[3], kSize);
        EXPECT_EQ(r.ViewportWidth, kSize);
        EXPECT_EQ(r.ViewportHeight, kSize);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(GetVec4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0.5f}));
        GLint shade = 0, bound = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(shade, GL_SMOOTH);
        EXPECT_EQ(GLuint(bound), r.SceneTexture);
        EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        EXPECT_EQ(wrapS, GL_REPEAT);
        EXPECT_EQ(wrapT, GL_REPEAT);
        // A full mipmap chain down to 1x1, four components.
        GLint w8 = 0, w0 = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w0);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 8, GL_TEXTURE_WIDTH, &w8);
        EXPECT_EQ(w0, 256);
        EXPECT_EQ(w8, 1);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererTest, ExactlyOneTextureObjectAfterManyScenes) {
    const auto img = SolidImage(256, 256, 9, 9, 9);
    std::vector<GLuint> names;
    for (int scene = 0; scene < 40; ++scene) {
        Setup(img);
        names.push_back(r.SceneTexture);
    }
    int alive = 0;
    for (GLuint name = 1; name < 200; ++name) alive += glIsTexture(name) ? 1 : 0;
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(glIsTexture(names.back()));
    ReleaseRenderer(r);
    EXPECT_FALSE(glIsTexture(names.back()));
    EXPECT_EQ(r.SceneTexture, 0u);
}

TEST_F(RendererTest, FrameLeavesIdentityMatricesAndProjectionCurrent) {
    Setup(SolidImage(256, 256, 50, 50, 50));
    FrameInputs in;
    in.FadeLevel = 3;
    in.LayerTime = 7;
    in.LayerTimeFast = 11;
    in.TextTime = 13;
    DrawFrame(r, in);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    float m[16];
    for (GLenum which : {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX}) {
        glGetFloatv(which, m);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << which << " " << i;
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererTest, LayerLightFollowsTheClockAndTheFade) {
    Setup(SolidImage(256, 256, 50, 50, 50));
    FrameInputs in;
    in.LayerTime = 10;
    in.FadeLevel = 2;
    DrawFrame(r, in);
    float light[4];
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, light);
    EXPECT_NEAR(light[0], 1.5 * std::sin(10 * 3.14159265 / 21) + 2, 1e-5);
    EXPECT_NEAR(light[1], 2.0 * std::sin(10 * 3.14159265 / 19) + 2, 1e-5);
    EXPECT_NEAR(light[2], 2.0 * std::sin(10 * 3.14159265 / 23) + 2, 1e-5);
    EXPECT_EQ(light[3], 1.0f);
}

// The grey g = FadeLevel * 0.1 (never negative) is both the text colour and, through colour
// material, the material the next frame's layers are lit with.
TEST_F(RendererTest, FadeLevelSetsTextColourAndLayerMaterial) {
    Setup(SolidImage(256, 256, 50, 50, 50));
    const struct {
        float fade, grey;
    } cases[] = {{5, 0.5f}, {2.5f, 0.25f}, {0, 0}, {-0.5f, 0}, {-1.2f, 0}};
    for (const auto& c : cases) {
        FrameInputs in;
        in.FadeLevel = c.fade;
        DrawFrame(r, in);
        const auto colour = GetVec4(GL_CURRENT_COLOR);
        EXPECT_FLOAT_EQ(colour[0], c.grey) << c.fade;
        EXPECT_FLOAT_EQ(colour[1], c.grey) << c.fade;
        EXPECT_FLOAT_EQ(colour[2], c.grey) << c.fade;
        float ambient[4], diffuse[4];
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(ambient[0], c.grey) << c.fade;
        EXPECT_FLOAT_EQ(diffuse[2], c.grey) << c.fade;
        EXPECT_FLOAT_EQ(diffuse[3], 1.0f) << c.fade;
    }
}

// FadeLevel 0: the first frame still has the default material (ambient 0.2) and shows the
// texture dimly; from the second frame the material is black and so are the layers.
TEST_F(RendererTest, FadeLevelZeroIsBlackFromTheSecondFrame) {
    Setup(SolidImage(256, 256, 255, 255, 255));
    FrameInputs in;
    in.FadeLevel = 0;
    in.LayerTime = 10;  // a bright LayerLight: the blackness must come from the material
    DrawFrame(r, in);
    auto first = ctx.ReadRgba();
    // 0.2 * 0.2 global ambient + 0.2 * LayerLight, over a white texture.
    const Rgba want{int(255 * (0.04 + 0.2 * (1.5 * std::sin(10 * 3.14159265 / 21)))),
                    int(255 * (0.04 + 0.2 * (2.0 * std::sin(10 * 3.14159265 / 19)))),
                    int(255 * (0.04 + 0.2 * (2.0 * std::sin(10 * 3.14159265 / 23)))), 0};
    ExpectNear(PixelAt(first, kSize, 10, 20), want, 2, "first frame");

    for (int frame = 0; frame < 2; ++frame) {
        in.LayerTime += 1;
        DrawFrame(r, in);
        const auto rgba = ctx.ReadRgba();
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(rgba[i] + rgba[i + 1] + rgba[i + 2], 0) << "pixel " << i / 4;
        }
    }
}

// Without the text, light 0 and colour material stay on into the next frame's layers, which
// gain light 0's diffuse g on top of the ambient terms.
TEST_F(RendererTest, LayersAreBrighterWithoutText) {
    Setup(SolidImage(256, 256, 255, 255, 255));
    FrameInputs in;
    in.FadeLevel = 2;  // g = 0.2; LayerLight = 2 at LayerTime 0
    for (int show : {1, 0}) {
        in.Show3DText = show;
        DrawFrame(r, in);
        DrawFrame(r, in);
        const int want = show ? int(255 * (0.2 * 0.2 + 2 * 0.2) + 0.5) : int(255 * (0.2 * 0.2 + 2 * 0.2 + 0.2) + 0.5);
        ExpectNear(PixelAt(ctx.ReadRgba(), kSize, 40, 30), {want, want, want, 0}, 2, show ? "text" : "no text");
    }
}

// At FadeLevel 5 the light saturates and the layers show the texture as it is: byte 0 is blue.
TEST_F(RendererTest, ImageByteZeroShowsAsBlue) {
    Setup(SolidImage(256, 256, 200, 100, 30));
    FrameInputs in;
    in.FadeLevel = 5;
    in.LayerTime = 3;
    in.LayerTimeFast = 4;
    DrawFrame(r, in);
    DrawFrame(r, in);
    const auto rgba = ctx.ReadRgba();
    for (auto [x, y] : {std::pair{0, 0}, {31, 17}, {63, 63}, {50, 5}})
        ExpectNear(PixelAt(rgba, kSize, x, y), {30, 100, 200, 0}, 1, "solid");
}

// At T1 = T2 = 0 each quarter shows texel (min(X,Y), max(X,Y)) of its own corner's frame: the
// texture folded about the diagonal, mirrored into all four quarters.
TEST(RendererMeshTest, FourFoldMirrorAtClockZero) {
    constexpr int kSize = 512;  // one texel per pixel in each quarter
    OffscreenContext ctx(kSize, kSize);
    Renderer r;
    const auto img = CoordinateImage();
    SetupRenderer(r, img.data(), 256, 256, kSize, kSize);
    FrameInputs in;
    in.FadeLevel = 5;
    DrawFrame(r, in);
    DrawFrame(r, in);
    const auto rgba = ctx.ReadRgba();
    ReleaseRenderer(r);

    int worst = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgba p = PixelAt(rgba, kSize, x, y);
            for (Rgba q : {PixelAt(rgba, kSize, kSize - 1 - x, y), PixelAt(rgba, kSize, x, kSize - 1 - y)}) {
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            }
        }
    }
    EXPECT_LE(worst, 1);

    // Inside the top-left quarter (away from the repeat seam at the texture's edges).
    for (int y = 26; y < 230; y += 17) {
        for (int x = 26; x < 230; x += 13) {
            const double gx = (x + 0.5) / 256.0, gy = (y + 0.5) / 256.0;
            const double u = std::min(gx, gy), v = std::max(gx, gy);
            const Rgba p = PixelAt(rgba, kSize, x, y);
            EXPECT_NEAR(p.b, u * 256 - 0.5, 2.0) << x << "," << y;
            EXPECT_NEAR(p.g, v * 256 - 0.5, 2.0) << x << "," << y;
            EXPECT_EQ(p.r, 0);
        }
    }
}

// Away from zero the layers' coordinates turn and stretch, so the picture changes.
TEST(RendererMeshTest, LayerClocksMoveThePattern) {
    constexpr int kSize = 64;
    OffscreenContext ctx(kSize, kSize);
    Renderer r;
    const auto img = CoordinateImage();
    SetupRenderer(r, img.data(), 256, 256, kSize, kSize);
    FrameInputs in;
    in.FadeLevel = 5;
    DrawFrame(r, in);
    DrawFrame(r, in);
    const auto still = ctx.ReadRgba();
    in.LayerTime = 20;
    DrawFrame(r, in);
    const auto turned = ctx.ReadRgba();
    in.LayerTime = 0;
    in.LayerTimeFast = 20;
    DrawFrame(r, in);
    const auto veiled = ctx.ReadRgba();
    ReleaseRenderer(r);
    EXPECT_NE(still, turned);
    EXPECT_NE(still, veiled);
    EXPECT_NE(turned, veiled);
}

}  // namespace
}  // namespace orvane::render
