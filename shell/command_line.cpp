// Command-line parsing of the screen-saver host's switches: /s, /c[:n], /p n, /l n, /a n.
#include "shell/command_line.h"

#include <cstdint>
#include <limits>

namespace orvane::shell {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Past the switch letter: spaces and colons separate it from its number ("/p 123", "/c:567").
const char* SkipSpacesAndColons(const char* p) {
    while (*p == ' ' || *p == ':') ++p;
    return p;
}

}  // namespace

std::intptr_t ParseHandleNumber(const char* p) {
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    constexpr std::intptr_t kMax = std::numeric_limits<std::intptr_t>::max();
    constexpr std::intptr_t kMin = std::numeric_limits<std::intptr_t>::min();
    std::intptr_t value = 0;  // accumulated with the sign applied, so kMin stays reachable
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        if (!negative) {
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        } else {
            value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
        }
    }
    return value;
}

CommandLine ParseCommandLine(const char* line, std::intptr_t foregroundWindow) {
    CommandLine result;
    const char* p = line != nullptr ? line : "";

    // The program name: quoted up to its closing quote, else up to the first space.
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
    } else {
        while (*p != '\0' && *p != ' ') ++p;
    }
    if (*p != '\0') ++p;
    while (*p == ' ') ++p;

    result.ParentWindow = 0;
    if (*p == '\0') {
        result.mode = SaverMode::Configure;
        return result;
    }
    if (*p == '-' || *p == '/') ++p;
    switch (*p) {
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        result.ParentWindow = ParseHandleNumber(SkipSpacesAndColons(p + 1));
        result.mode = SaverMode::Preview;
        break;
    case 'c':
    case 'C':
        p = SkipSpacesAndColons(p + 1);
        result.ParentWindow = *p == '\0' ? foregroundWindow : ParseHandleNumber(p);
        result.mode = SaverMode::Configure;
        break;
    case 'a':
    case 'A':
        result.ParentWindow = ParseHandleNumber(SkipSpacesAndColons(p + 1));
        result.mode = SaverMode::Password;
        break;
    default:  // "s", "S" and every letter not listed: run full screen
        result.mode = SaverMode::Run;
        break;
    }
    return result;
}

}  // namespace orvane::shell
