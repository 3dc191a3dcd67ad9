/*
 * Checks how ParseCommandLine turns a screen-saver command line into a mode and a parent window,
 * and how ParseHandleNumber reads the number behind a switch. Every parse is given kForeground as
 * the foreground window, and the table shows where it surfaces as the parent. HostSwitchTable pins
 * the switch rules case by case. NullLineIsConfigure covers a null line.
 * HandleNumberLikeTextToInteger covers signs, junk and saturation.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvane::shell {
namespace {

// An arbitrary handle that no case spells out. In the table it is the parent only for a Configure
// switch with no number after it ("/c", "-C", "/c:"), so it can be told apart from a parsed
// handle.
constexpr std::intptr_t kForeground = 4242;

struct Case {
    const char* line;
    SaverMode mode;
    std::intptr_t parent;
};

// The expected results encode these rules. With no switch the mode is Configure with parent 0. The
// switch letter may be upper or lower case, after '/', '-' or nothing ("p 5"). The number may
// follow directly, after colons or after spaces. "/l" acts like "/p". A letter that is not a known
// switch, a bare "/" or a doubled slash gives Run. Run never takes a parent, even with a number. A
// quoted path with spaces is skipped whole, and an unclosed quote leaves Configure. "/c x" gives
// 0, not the foreground handle.
TEST(CommandLine, HostSwitchTable) {
    const Case cases[] = {
        {"Orvane.scr", SaverMode::Configure, 0},
        {"Orvane.scr ", SaverMode::Configure, 0},
        {"Orvane.scr    ", SaverMode::Configure, 0},
        {"Orvane.scr /c", SaverMode::Configure, kForeground},
        {"Orvane.scr -C", SaverMode::Configure, kForeground},
        {"Orvane.scr /c:", SaverMode::Configure, kForeground},
        {"Orvane.scr /c:567", SaverMode::Configure, 567},
        {"Orvane.scr /c 567", SaverMode::Configure, 567},
        {"Orvane.scr /c :: 567", SaverMode::Configure, 567},
        {"Orvane.scr /c x", SaverMode::Configure, 0},
        {"Orvane.scr /p 123", SaverMode::Preview, 123},
        {"Orvane.scr /p:123", SaverMode::Preview, 123},
        {"Orvane.scr -P123", SaverMode::Preview, 123},
        {"Orvane.scr /l 123", SaverMode::Preview, 123},
        {"Orvane.scr /L:123 trailing", SaverMode::Preview, 123},
        {"Orvane.scr /p", SaverMode::Preview, 0},
        {"Orvane.scr /p -7", SaverMode::Preview, -7},
        {"Orvane.scr /s", SaverMode::Run, 0},
        {"Orvane.scr -S", SaverMode::Run, 0},
        {"Orvane.scr /S 99", SaverMode::Run, 0},
        {"Orvane.scr /x", SaverMode::Run, 0},
        {"Orvane.scr s", SaverMode::Run, 0},
        {"Orvane.scr /", SaverMode::Run, 0},
        {"Orvane.scr //p 1", SaverMode::Run, 0},
        {"Orvane.scr /a 99", SaverMode::Password, 99},
        {"Orvane.scr -a:99", SaverMode::Password, 99},
        {"Orvane.scr p 5", SaverMode::Preview, 5},
        {"\"C:\\Program Files\\Orvane\\Orvane.scr\" /s", SaverMode::Run, 0},
        {"\"C:\\Program Files\\Orvane\\Orvane.scr\" /p 77", SaverMode::Preview, 77},
        {"\"C:\\Program Files\\Orvane\\Orvane.scr\"", SaverMode::Configure, 0},
        {"\"C:\\Program Files\\Orvane\\Orvane.scr\"  /a 3", SaverMode::Password, 3},
        {"\"unclosed /s", SaverMode::Configure, 0},
        {"", SaverMode::Configure, 0},
    };
    // Each case names its line in the failure message, so a broken rule points at the exact input.
    for (const Case& c : cases) {
        const CommandLine r = ParseCommandLine(c.line, kForeground);
        EXPECT_EQ(r.mode, c.mode) << c.line;
        EXPECT_EQ(r.ParentWindow, c.parent) << c.line;
    }
}

// A null line is treated like an empty one: Configure with parent 0, and the foreground handle is
// not used.
TEST(CommandLine, NullLineIsConfigure) {
    const CommandLine r = ParseCommandLine(nullptr, kForeground);
    EXPECT_EQ(r.mode, SaverMode::Configure);
    EXPECT_EQ(r.ParentWindow, 0);
}

// Leading blanks and a sign are accepted, and reading stops at the first non-digit. No digits at
// all, or a sign followed by a space, gives 0.
TEST(CommandLine, HandleNumberLikeTextToInteger) {
    EXPECT_EQ(ParseHandleNumber("  \t+42x"), 42);
    EXPECT_EQ(ParseHandleNumber("-0013"), -13);
    EXPECT_EQ(ParseHandleNumber("abc"), 0);
    EXPECT_EQ(ParseHandleNumber("- 5"), 0);
    EXPECT_EQ(ParseHandleNumber(""), 0);
    // 32-bit handle values printed unsigned still come through whole.
    EXPECT_EQ(ParseHandleNumber("4294906420"), std::intptr_t(4294906420LL));
    // Absurdly long numbers saturate instead of overflowing.
    EXPECT_EQ(ParseHandleNumber("99999999999999999999999999"), std::numeric_limits<std::intptr_t>::max());
    EXPECT_EQ(ParseHandleNumber("-99999999999999999999999999"), std::numeric_limits<std::intptr_t>::min());
}

}  // namespace
}  // namespace orvane::shell
