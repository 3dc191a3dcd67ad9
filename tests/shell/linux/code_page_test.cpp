// The text's code page: codes to Unicode for glyph lookup, and command-line text to codes.
#include <gtest/gtest.h>

#include <string>

#include "shell/linux/code_page.h"

namespace orvane::linux_shell {
namespace {

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(CodePage, EveryAssignedCodeSurvivesTheRoundTripThroughUtf8) {
    int unassigned = 0;
    for (int code = 1; code < 256; ++code) {
        const char32_t c = CodePageToUnicode(static_cast<unsigned char>(code));
        if (c == 0) {
            ++unassigned;
            continue;
        }
        EXPECT_EQ(TextToCodePage(Utf8(c)), std::string(1, char(code))) << code;
    }
    EXPECT_EQ(unassigned, 5);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
    EXPECT_EQ(CodePageToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(CodePageToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(CodePageToUnicode(0xE9), U'\u00E9');
}

TEST(CodePage, TextConversionCases) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"12:34:56", "12:34:56"},
        {"caf\xC3\xA9 50% \xE2\x82\xAC", "caf\xE9 50% \x80"},          // UTF-8 e-acute and euro sign
        {"\xE6\xBC\xA2\xE5\xAD\x97!", std::string("\x81\x81!")},       // outside the code page: missing glyph
        {"\xF0\x9F\x99\x82", "\x81"},                                   // four-byte character
        {"caf\xE9", "caf\xE9"},                                         // not UTF-8: bytes as they are
        {"\xC0\xAF", "\xC0\xAF"},                                       // overlong form: not UTF-8
        {"\xED\xA0\x80", "\xED\xA0\x80"},                               // surrogate: not UTF-8
        {"ab\xC3", "ab\xC3"},                                           // cut-off sequence
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToCodePage(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace orvane::linux_shell
