// The character code page of the 3D text: the renderer draws one display list per byte, and the
// bytes are Windows-1252 codes, as on the Windows saver. This file maps codes to Unicode (to find
// glyphs in a face) and UTF-8 text from the command line to codes. Pure.
//
// Entry points:
//   CodePageToUnicode(code)   the Unicode character of a code; 0 for the five unassigned codes
//   TextToCodePage(text)      UTF-8 (or, when not valid UTF-8, the bytes as they are) -> codes
#pragma once

#include <cstdint>
#include <string>

namespace orvane::linux_shell {

// A code the face shows as its missing-glyph shape: unassigned in the code page.
constexpr unsigned char kUnmappedCode = 0x81;

char32_t CodePageToUnicode(unsigned char code);

// Valid UTF-8 becomes codes, a character outside the code page becoming kUnmappedCode; any other
// text is taken byte for byte (a legacy 8-bit locale). The result never holds a zero byte.
std::string TextToCodePage(const std::string& text);

}  // namespace orvane::linux_shell
