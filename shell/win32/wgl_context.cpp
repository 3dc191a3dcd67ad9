// WGL context and font outlines. The outline lists are the platform half of the 3D text; the
// renderer draws them (DrawText3D) without knowing where they came from.
#include "shell/win32/wgl_context.h"

#include <GL/gl.h>

HGLRC CreateRenderContext(HDC dc) {
    HGLRC rc = wglCreateContext(dc);
    wglMakeCurrent(dc, rc);
    return rc;
}

void DestroyRenderContext(HGLRC rc) {
    wglMakeCurrent(nullptr, nullptr);
    if (rc != nullptr) wglDeleteContext(rc);
}

void CreateTextFont(HDC dc, orvane::render::TextFont& font) {
    font.FontListBase = glGenLists(256);
    font.GlyphMetrics = {};
    HFONT hfont = CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Verdana");
    SelectObject(dc, hfont);
    if (font.FontListBase == 0) return;

    // Codes 0..254; list 255 stays empty and its metrics zero.
    GLYPHMETRICSFLOAT metrics[255] = {};
    wglUseFontOutlinesA(dc, 0, 255, font.FontListBase, 0.0f, 0.2f, WGL_FONT_POLYGONS, metrics);
    for (int i = 0; i < 255; ++i) {
        orvane::render::GlyphMetric& m = font.GlyphMetrics[std::size_t(i)];
        m.blackBoxX = metrics[i].gmfBlackBoxX;
        m.blackBoxY = metrics[i].gmfBlackBoxY;
        m.originX = metrics[i].gmfptGlyphOrigin.x;
        m.originY = metrics[i].gmfptGlyphOrigin.y;
        m.cellIncX = metrics[i].gmfCellIncX;
        m.cellIncY = metrics[i].gmfCellIncY;
    }
}

void DeleteTextFont(orvane::render::TextFont& font) {
    if (font.FontListBase != 0) glDeleteLists(font.FontListBase, 256);
    font.FontListBase = 0;
}
