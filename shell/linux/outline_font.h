// The 3D text's font on Linux: outlines of a bold sans-serif TrueType/OpenType face (FreeType,
// found through fontconfig), flattened, tessellated into front and back faces (GLU) and extruded
// 0.2 em towards negative z, into the 256 display lists and em-unit metrics that
// render::DrawText3D draws, as the Windows outline font gives them.
//
// Entry points:
//   FindTextFace()                     the face file: fontconfig's bold sans-serif, or the fallback
//   CreateTextFont(font, faceFile)     build lists 0..254 (255 stays empty); false if the face fails
//   DeleteTextFont(font)               delete the 256 lists
#pragma once

#include <string>

#include "render/renderer.h"

namespace orvane::linux_shell {

// DejaVu Sans Bold (Debian's fonts-dejavu-core), used when fontconfig finds nothing.
constexpr const char kFallbackFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FaceFile {
    std::string path;
    int index = 0;  // face within a collection file
};

FaceFile FindTextFace();

// Requires a current GL context. Codes are Windows-1252 (code_page.h); a code whose character the
// face lacks gets the face's missing-glyph shape. On failure the lists stay empty and every
// metric zero, so the text takes no room and draws nothing.
bool CreateTextFont(render::TextFont& font, const FaceFile& face);
void DeleteTextFont(render::TextFont& font);

}  // namespace orvane::linux_shell
