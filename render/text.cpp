// One line of 3D outline text from the platform-built display lists, centred on the current
// origin by the sum of the glyphs' advances. No character has a special meaning.
#include <cstring>

#include "render/gl.h"
#include "render/renderer.h"

namespace orvane::render {

void DrawText3D(const TextFont& font, const char* text) {
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);

    float width = 0.0f;
    for (std::size_t i = 0; i < length; ++i) width += font.GlyphMetrics[static_cast<unsigned char>(text[i])].cellIncX;
    // Accumulates on the current matrix; the frame resets it each time.
    glTranslatef(-0.5f * width, 0.0f, 0.0f);

    // Without lists, base 0 would call whatever lists 1..255 happen to be: draw nothing instead.
    if (font.FontListBase == 0 || length == 0) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(font.FontListBase);
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

}  // namespace orvane::render
