// Frame-rate text from FreeType's anti-aliased glyph bitmaps, drawn with glDrawPixels (OpenGL 1.1)
// as a dark shadow and a light face.
#include "shell/linux/fps_overlay.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <initializer_list>

#include "render/gl.h"

namespace orvane::linux_shell {

bool CreateFpsOverlay(FpsOverlay& o, const FaceFile& file, int pixelHeight) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The && chain stops at the first failure; the fallback face is tried only when the configured
    // file cannot be opened.
    bool ok = FT_Init_FreeType(&library) == 0 &&
              (FT_New_Face(library, file.path.c_str(), file.index, &face) == 0 ||
               FT_New_Face(library, kFallbackFace, 0, &face) == 0) &&
              FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) == 0;
    if (ok) {
        // Size metrics are 26.6 fixed point, so shifting by 6 gives whole pixels, e.g. 1216
        // becomes 19; the descender is negative, hence the minus.
        o.lineHeight = int(face->size->metrics.height >> 6);
        o.descent = int(-face->size->metrics.descender >> 6);
        for (int c = ' '; c <= '~'; ++c) {
            // A glyph that fails to load keeps zero size and zero advance and is skipped when
            // drawn.
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            FpsGlyph& out = o.glyphs[std::size_t(c - ' ')];
            out.width = int(g->bitmap.width);
            out.rows = int(g->bitmap.rows);
            out.left = g->bitmap_left;
            out.top = g->bitmap_top;
            out.advance = int(g->advance.x >> 6);
            // Every luminance byte is 255 (white); the coverage goes into alpha, and the rows are
            // flipped because FreeType's bitmap runs top-down while glDrawPixels reads bottom-up.
            out.luminanceAlpha.assign(std::size_t(out.width) * out.rows * 2, 255);
            for (int y = 0; y < out.rows; ++y)
                for (int x = 0; x < out.width; ++x)
                    out.luminanceAlpha[(std::size_t(out.rows - 1 - y) * out.width + x) * 2 + 1] =
                        g->bitmap.buffer[y * g->bitmap.pitch + x];
        }
    }
    // The bitmaps have been copied, so the face and library are no longer needed; on failure
    // lineHeight stays 0 and DrawFpsOverlay draws nothing.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    return ok;
}

void CountFrame(FpsOverlay& o, std::int64_t nowUs) {
    // Zero means no count has started: the first frame opens the window.
    if (o.windowStartUs == 0) o.windowStartUs = nowUs;
    ++o.framesInWindow;
    const std::int64_t span = nowUs - o.windowStartUs;
    if (span < 1000000) return;
    char text[32];
    // For example, 61 frames over 1,016,000 us give 60.04, shown as "FPS: 60.0".
    std::snprintf(text, sizeof text, "FPS: %.1f", o.framesInWindow * 1e6 / double(span));
    o.text = text;
    o.framesInWindow = 0;
    o.windowStartUs = nowUs;
}

void DrawFpsOverlay(const FpsOverlay& o, int viewportWidth, int viewportHeight) {
    if (o.lineHeight == 0 || viewportWidth <= 0 || viewportHeight <= 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Pixel-store settings are client state, which glPushAttrib does not save.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    // With both matrices at identity, raster positions are in clip coordinates, so (-1, -1) is the
    // bottom-left corner.
    for (GLenum m : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(m);
        glPushMatrix();
        glLoadIdentity();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A glyph row is width times 2 bytes and need not be a multiple of 4; a 3-pixel row is 6
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const int margin = o.lineHeight / 2;
    for (int pass = 0; pass < 2; ++pass) {
        // Shadow first (one pixel right and down, black), then the face.
        const float level = pass == 0 ? 0.0f : 1.0f;
        // The scales multiply the white luminance: 0 gives the black shadow and 1 the white face,
        // while alpha is left alone.
        glPixelTransferf(GL_RED_SCALE, level);
        glPixelTransferf(GL_GREEN_SCALE, level);
        glPixelTransferf(GL_BLUE_SCALE, level);
        glRasterPos2f(-1.0f, -1.0f);  // the bottom-left pixel; moves are relative from here
        int x = 0, y = 0;
        int penX = margin + (pass == 0 ? 1 : 0);
        // Lifting the baseline by the descent keeps descenders above the margin; the shadow sits
        // one pixel lower.
        const int baseline = margin + o.descent - (pass == 0 ? 1 : 0);
        for (char ch : o.text) {
            if (ch < ' ' || ch > '~') continue;
            const FpsGlyph& g = o.glyphs[std::size_t(ch - ' ')];
            if (g.width > 0 && g.rows > 0) {
                // gy is the bitmap's bottom row: baseline 14, top 10 and 12 rows give 12.
                const int gx = penX + g.left, gy = baseline + g.top - g.rows;
                // A glBitmap with no image only moves the raster position by the offset, from the
                // valid corner set above.
                glBitmap(0, 0, 0, 0, GLfloat(gx - x), GLfloat(gy - y), nullptr);
                x = gx;
                y = gy;
                glDrawPixels(g.width, g.rows, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, g.luminanceAlpha.data());
            }
            // The pen advances even for glyphs with no pixels, such as the space.
            penX += g.advance;
        }
    }

    // glPopMatrix acts on the current mode, so each stack is selected before popping, and the
    // caller's mode is restored afterwards.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace orvane::linux_shell
