// The Linux outline font on an off-screen context: lists and metrics in em units, extruded 0.2
// towards negative z, front faces towards the viewer, and the missing-glyph rule. Each glyph is
// drawn under an orthographic view of 400 pixels per em and read back (colour and depth).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/renderer.h"
#include "shell/linux/outline_font.h"
#include "render/gl.h"
#include "shell/osmesa/offscreen_context.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace orvane::linux_shell {
namespace {

using osmesa::OffscreenContext;

constexpr int kSize = 600;                // pixels: -0.5 .. 1.0 em on both axes
constexpr float kPixelsPerEm = 400.0f;

struct Extent {
    int pixels = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;  // em
    float advance = 0;                  // translation the list left on the modelview matrix
    std::vector<std::uint8_t> coverage;  // 1 where the glyph was drawn
};

// One context and one font for the suite: building 255 glyphs is the slow part.
class OutlineFontTest : public ::testing::Test {
protected:
    static inline OffscreenContext* ctx_ = nullptr;
    static inline render::TextFont font;
    static inline bool built = false;

    static void SetUpTestSuite() {
        ctx_ = new OffscreenContext(kSize, kSize);
        // The fallback face, so that the figures do not depend on this machine's fontconfig.
        built = CreateTextFont(font, FaceFile{kFallbackFace, 0});
    }
    static void TearDownTestSuite() {
        DeleteTextFont(font);
        delete ctx_;
    }
    void SetUp() override { ASSERT_TRUE(built); }

    // Draws one glyph's list in white. cull: GL_NONE, or the faces to leave out. farthest: keep the
    // farthest surface at each pixel instead of the nearest.
    Extent Draw(unsigned char code, GLenum cull = GL_NONE, bool farthest = false) const {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.5, 1.0, -0.5, 1.0, -1, 1);  // depth = 0.5 - z / 2
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClearDepth(farthest ? 0.0 : 1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(farthest ? GL_GREATER : GL_LESS);
        if (cull != GL_NONE) {
            glEnable(GL_CULL_FACE);
            glCullFace(cull);
        }
        glColor3f(1, 1, 1);
        glCallList(font.FontListBase + code);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glDisable(GL_CULL_FACE);

        Extent e;
        e.advance = m[12];
        const std::vector<std::uint8_t> rgba = ctx_->ReadRgba();
        std::vector<GLfloat> depth(std::size_t(kSize) * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        e.coverage.assign(std::size_t(kSize) * kSize, 0);
        for (int row = 0; row < kSize; ++row)
            for (int x = 0; x < kSize; ++x) {
                if (rgba[(std::size_t(row) * kSize + x) * 4] == 0) continue;
                const int y = kSize - 1 - row;  // ReadRgba puts the top row first
                e.coverage[std::size_t(y) * kSize + x] = 1;
                ++e.pixels;
                const float ex = (x + 0.5f) / kPixelsPerEm - 0.5f, ey = (y + 0.5f) / kPixelsPerEm - 0.5f;
                const float z = 1.0f - 2.0f * depth[std::size_t(y) * kSize + x];
                e.minX = std::min(e.minX, ex), e.maxX = std::max(e.maxX, ex);
                e.minY = std::min(e.minY, ey), e.maxY = std::max(e.maxY, ey);
                e.minZ = std::min(e.minZ, z), e.maxZ = std::max(e.maxZ, z);
            }
        return e;
    }
};

TEST_F(OutlineFontTest, GeometryMatchesTheMetricsInEmUnits) {
    // DejaVu Sans Bold: 2048 units per em; "A" advances 1585 units, "g" descends below the baseline.
    EXPECT_NEAR(font.GlyphMetrics['A'].cellIncX, 1585.0f / 2048.0f, 1e-6f);
    for (unsigned char code : {'A', 'g', '8', '%', '\xC9' /* E acute */, '\x80' /* euro */}) {
        const render::GlyphMetric& m = font.GlyphMetrics[code];
        const Extent e = Draw(code);
        ASSERT_GT(e.pixels, 0) << code;
        const float tolerance = 0.004f;  // pixel centres, and the chords of the curves
        EXPECT_NEAR(e.minX, m.originX, tolerance) << code;
        EXPECT_NEAR(e.maxX, m.originX + m.blackBoxX, tolerance) << code;
        EXPECT_NEAR(e.maxY, m.originY, tolerance) << code;
        EXPECT_NEAR(e.minY, m.originY - m.blackBoxY, tolerance) << code;
        EXPECT_NEAR(e.maxZ, 0.0f, 1e-4f) << code;  // the nearest surface is the front face
        EXPECT_NEAR(Draw(code, GL_NONE, true).minZ, -0.2f, 1e-4f) << code;  // the farthest, the back
        EXPECT_FLOAT_EQ(e.advance, m.cellIncX) << code;
        EXPECT_EQ(m.cellIncY, 0.0f);
    }
    EXPECT_LT(font.GlyphMetrics['g'].originY - font.GlyphMetrics['g'].blackBoxY, -0.1f);
}

TEST_F(OutlineFontTest, FrontFacesLookTowardsTheViewerAndBackFacesAway) {
    // Seen from +z, culling back-facing polygons leaves the front face at z = 0 (the walls stand
    // edge-on and vanish); culling front-facing ones leaves the back face at z = -0.2.
    const Extent front = Draw('O', GL_BACK, true);
    const Extent back = Draw('O', GL_FRONT);
    ASSERT_GT(front.pixels, 500);
    ASSERT_EQ(back.pixels, front.pixels);
    EXPECT_NEAR(front.minZ, 0.0f, 1e-4f);
    EXPECT_NEAR(back.maxZ, -0.2f, 1e-4f);
}

TEST_F(OutlineFontTest, CodesTheFaceLacksDrawTheMissingGlyphAndCode255Nothing) {
    // 0x81 is unassigned in the code page; U+0001 has no glyph in the face.
    const Extent missing = Draw(0x81);
    const Extent control = Draw(0x01);
    EXPECT_GT(missing.pixels, 500);
    EXPECT_TRUE(control.coverage == missing.coverage);
    EXPECT_FALSE(Draw('A').coverage == missing.coverage);
    EXPECT_FLOAT_EQ(font.GlyphMetrics[0x81].cellIncX, font.GlyphMetrics[0x01].cellIncX);
    EXPECT_GT(font.GlyphMetrics[0x81].cellIncX, 0.0f);

    const Extent last = Draw(255);
    EXPECT_EQ(last.pixels, 0);
    EXPECT_EQ(last.advance, 0.0f);
    const render::GlyphMetric zero{};
    EXPECT_EQ(std::memcmp(&font.GlyphMetrics[255], &zero, sizeof zero), 0);
    // The space has an advance and no shape.
    EXPECT_EQ(Draw(' ').pixels, 0);
    EXPECT_GT(font.GlyphMetrics[' '].cellIncX, 0.2f);
}

TEST_F(OutlineFontTest, AFaceThatCannotBeLoadedFallsBackAndFontconfigFindsAFile) {
    render::TextFont broken;
    ASSERT_TRUE(CreateTextFont(broken, FaceFile{"/proc/self/status", 0}));  // not a font
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(broken.GlyphMetrics[std::size_t(code)].cellIncX, font.GlyphMetrics[std::size_t(code)].cellIncX);
    DeleteTextFont(broken);
    EXPECT_EQ(broken.FontListBase, 0u);

    const FaceFile found = FindTextFace();
    EXPECT_FALSE(found.path.empty());
    EXPECT_EQ(access(found.path.c_str(), R_OK), 0) << found.path;
}

}  // namespace
}  // namespace orvane::linux_shell
