// Windows-1252: Latin-1 apart from 0x80..0x9F, which hold typographic characters (five unassigned).
#include "shell/linux/code_page.h"

namespace orvane::linux_shell {
namespace {

// Indexed by code minus 0x80 in both directions; a 0 entry is an unassigned code.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

// Decodes the whole text; false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& text, std::u32string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // Leads 0xC0 and 0xC1 fall to the else branch, since they could only start overlong
        // two-byte forms, and leads from 0xF5 up would pass 0x10FFFF.
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            extra = 3;
            c = lead & 0x07;
        } else {
            return false;
        }
        // This catches a sequence cut off at the end of the text: a lone 0xC3 at index 0 of a
        // one-byte text gives 0 + 1 >= 1.
        if (i + std::size_t(extra) >= text.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // The minimum for the sequence length rejects overlong forms: 0xE0 0x80 0x80 decodes to 0,
        // below 0x800.
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return true;
}

unsigned char UnicodeToCodePage(char32_t c) {
    // Zero maps to the unmapped code, so the result never holds a zero byte.
    if (c == 0) return kUnmappedCode;
    // ASCII and 0xA0..0xFF are the same numbers in both sets.
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<unsigned char>(c);
    // Zero entries cannot match here, because zero was handled above.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return kUnmappedCode;
}

}  // namespace

char32_t CodePageToUnicode(unsigned char code) { return code >= 0x80 && code < 0xA0 ? kHighControls[code - 0x80] : code; }

std::string TextToCodePage(const std::string& text) {
    std::u32string chars;
    // Text that is not UTF-8 is kept byte for byte but cut at its first zero byte; with none, find
    // gives npos and substr keeps the whole text.
    if (!DecodeUtf8(text, chars)) return text.substr(0, text.find('\0'));
    std::string out;
    // Each decoded character becomes exactly one code byte.
    out.reserve(chars.size());
    for (char32_t c : chars) out.push_back(static_cast<char>(UnicodeToCodePage(c)));
    return out;
}

}  // namespace orvane::linux_shell
