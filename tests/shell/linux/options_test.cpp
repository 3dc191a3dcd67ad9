// The Linux front-ends' command lines against the settings table: every offered setting with its
// default, the ends of its range and beyond (brought into the range with one warning line each),
// each front-end's own options, and one error line for anything malformed. The usage texts, the
// man pages and the XML name every option of their program and no other; the XML's labels carry
// the table's units and default text.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "shell/linux/options.h"

namespace orvane::linux_shell {
namespace {

struct Parsed {
    bool ok;
    SaverOptions options;
    std::string error;
};

Parsed Parse(std::vector<std::string> args, unsigned frontEnd = shell::kFrontEndX11) {
    args.insert(args.begin(), "orvane");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Parsed p;
    p.ok = ParseSaverOptions(frontEnd, int(argv.size()), argv.data(), p.options, p.error);
    return p;
}

// The rows of the settings table of one kind that this front-end offers.
std::vector<const shell::SettingInfo*> Offered(shell::SettingKind kind) {
    std::vector<const shell::SettingInfo*> rows;
    for (const shell::SettingInfo& s : shell::kSettingTable)
        if (s.kind == kind && shell::UsedBy(s, shell::kFrontEndX11)) rows.push_back(&s);
    return rows;
}

TEST(HackOptions, NoArgumentsGiveTheTableDefaults) {
    const Parsed p = Parse({});
    ASSERT_TRUE(p.ok) << p.error;
    for (const shell::SettingInfo& s : shell::kSettingTable) {
        if (s.number != nullptr) {
            EXPECT_EQ(p.options.settings.*s.number, s.defaultValue) << s.name;
        } else {
            EXPECT_STREQ(p.options.settings.*s.text, s.defaultText) << s.name;
        }
    }
    EXPECT_EQ(p.options.mode, WindowMode::Own);
    EXPECT_EQ(p.options.delayUs, 16666);
    EXPECT_FALSE(p.options.showFps);
}

TEST(HackOptions, NumbersBeyondTheRangeEndsAreBroughtIntoRangeWithOneWarningEach) {
    const auto numbers = Offered(shell::SettingKind::ScrollBar);
    ASSERT_EQ(numbers.size(), 3u);  // Speed, Fullness, ShowTime; Mouse is the Windows saver's alone
    for (const shell::SettingInfo* s : numbers) {
        const std::string option = s->option;
        const struct { std::int32_t given, used; bool warned; } cases[] = {
            {s->minValue, s->minValue, false}, {s->maxValue, s->maxValue, false},
            {s->minValue - 1, s->minValue, true}, {s->maxValue + 1, s->maxValue, true},
            {INT32_MIN, s->minValue, true}, {INT32_MAX, s->maxValue, true},
        };
        for (const auto& c : cases) {
            const std::string value = std::to_string(c.given);
            for (const auto& args : {std::vector<std::string>{"--" + option, value},
                                     std::vector<std::string>{"--" + option + "=" + value},
                                     std::vector<std::string>{"-" + option, value}}) {
                const Parsed p = Parse(args);
                ASSERT_TRUE(p.ok) << args[0] << " " << value << ": " << p.error;
                EXPECT_EQ(p.options.settings.*s->number, c.used) << option << " " << value;
                ASSERT_EQ(p.options.warnings.size(), c.warned ? 1u : 0u) << option << " " << value;
                if (c.warned) {
                    EXPECT_EQ(p.options.warnings[0], "orvane: --" + option + ": " + value + " is outside " +
                                                         std::to_string(s->minValue) + ".." +
                                                         std::to_string(s->maxValue) + ", using " +
                                                         std::to_string(c.used));
                }
            }
        }
    }
    // One line per option, the hack's own frame cap too.
    const Parsed p = Parse({"--fullness", "100000", "--speed", "-1", "--show-time", "0", "--delay", "-1"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.warnings.size(), 4u);
    EXPECT_EQ(p.options.settings.Fullness, 128);
    EXPECT_EQ(p.options.settings.Speed, 1);
    EXPECT_EQ(p.options.settings.ShowTime, 1);
    EXPECT_EQ(p.options.delayUs, 0);
    EXPECT_EQ(Parse({"--delay", "100001"}).options.delayUs, 100000);
}

TEST(HackOptions, FlagsSetAndClearTheirSettingsTheLastOneWinning) {
    const auto flags = Offered(shell::SettingKind::Checkbox);
    ASSERT_EQ(flags.size(), 4u);
    for (const shell::SettingInfo* s : flags) {
        const std::string on = std::string("--") + s->option, off = std::string("--no-") + s->option;
        EXPECT_EQ(Parse({on}).options.settings.*s->number, 1) << on;
        EXPECT_EQ(Parse({off}).options.settings.*s->number, 0) << off;
        EXPECT_EQ(Parse({off, on}).options.settings.*s->number, 1) << on;
        EXPECT_EQ(Parse({on, off}).options.settings.*s->number, 0) << off;
    }
}

TEST(HackOptions, TextWindowAndFrameOptions) {
    Parsed p = Parse({"--text", "caf\xC3\xA9 100%", "--fps", "--delay", "0", "--root"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_STREQ(p.options.settings.Text, "caf\xE9 100%");
    EXPECT_TRUE(p.options.showFps);
    EXPECT_EQ(p.options.delayUs, 0);
    EXPECT_EQ(p.options.mode, WindowMode::Root);

    p = Parse({"--text", std::string(300, 'x')});
    EXPECT_EQ(std::string(p.options.settings.Text), std::string(255, 'x'));
    EXPECT_STREQ(Parse({"--text="}).options.settings.Text, "");

    for (const char* id : {"0x2a", "0X2A", "42"}) {
        p = Parse({"-window-id", id});
        ASSERT_TRUE(p.ok) << id;
        EXPECT_EQ(p.options.mode, WindowMode::WindowId);
        EXPECT_EQ(p.options.windowId, 42u);
    }
    // The settings dialog's preview runs the XML's command (--root) with --window-id added.
    for (const auto& args : {std::vector<std::string>{"--root", "--window-id", "0x2a"},
                             std::vector<std::string>{"--window-id", "0x2a", "--root"}})
        EXPECT_EQ(Parse(args).options.mode, WindowMode::WindowId) << args[0];
    EXPECT_EQ(Parse({"--delay", "100000"}).options.delayUs, 100000);
    EXPECT_TRUE(Parse({"--fullscreen"}).options.fullscreen);
    EXPECT_TRUE(Parse({"--help"}).options.help);
}

// The programs folder is a path of the file system: its bytes as given (never put into the text's
// code page), refused when longer than the setting holds rather than cut to another folder's name;
// the settings dialog offers a chooser for it.
TEST(HackOptions, ProgramsFolderIsKeptAsGivenAndBounded) {
    Parsed p = Parse({"--programs", "/home/caf\xC3\xA9/textures", "--no-embedded"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_STREQ(p.options.settings.Programs, "/home/caf\xC3\xA9/textures");
    EXPECT_EQ(p.options.settings.Embedded, 0);
    p = Parse({});
    EXPECT_STREQ(p.options.settings.Programs, "");
    EXPECT_EQ(p.options.settings.Embedded, 1);
    EXPECT_EQ(std::string(Parse({"--programs=" + std::string(255, 'd')}).options.settings.Programs), std::string(255, 'd'));
    for (const std::size_t length : {256u, 4096u}) {
        p = Parse({"--programs", std::string(length, 'd')});
        EXPECT_FALSE(p.ok) << length;
        EXPECT_EQ(p.error, "orvane: --programs: a path of at most 255 bytes") << length;
    }
    EXPECT_NE(HackSettingsXml().find("<file id=\"programs\" _label=\"Programs folder (or any program file in it)\" "
                                     "arg=\"--programs %\"/>"),
              std::string::npos)
        << HackSettingsXml();
}

TEST(HackOptions, BadOptionsAndValuesGiveOneErrorLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--colour", "red"}, {"speed"},         {"--speed"},       {"--speed", "fast"},     {"--speed", "12x"},
        {"--speed", ""},     {"--speed", "99999999999"},          {"--fps=1"},             {"--no-fps"},
        {"--no-speed"},      {"--delay", "1.5"}, {"--delay", "99999999999"}, {"--window-id", "0"}, {"--window-id", "0xZZ"},
        {"--window-id", "-5"}, {"--window-id", "12 "}, {"--text"}, {"--programs"}, {"--embedded=1"},
    };
    for (const auto& args : cases) {
        const Parsed p = Parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_EQ(p.error.rfind("orvane: ", 0), 0u) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(HackOptions, UsageAndXmlNameEveryOptionWithItsRangeAndDefault) {
    const std::string usage = SaverUsage(shell::kFrontEndX11);
    const std::string xml = HackSettingsXml();
    for (const shell::SettingInfo& s : shell::kSettingTable) {
        const std::string option = std::string("--") + s.option;
        const std::string entry = s.kind == shell::SettingKind::Checkbox ? option + ", --no-" + s.option
                                  : s.kind == shell::SettingKind::Text    ? option + " STR"
                                  : s.kind == shell::SettingKind::Folder  ? option + " DIR"
                                                                          : option + " N";
        const bool offered = shell::UsedBy(s, shell::kFrontEndX11);
        EXPECT_EQ(usage.find("  " + entry) != std::string::npos, offered) << option;
        EXPECT_EQ(xml.find("\"" + option) != std::string::npos || xml.find("\"--no-" + std::string(s.option)) !=
                  std::string::npos, offered) << option;
        const auto args = s.kind == shell::SettingKind::Checkbox ? std::vector<std::string>{option}
                                                                  : std::vector<std::string>{option, "1"};
        EXPECT_EQ(Parse(args).ok, offered) << option;
    }
    for (const char* o : {"--fps", "--delay US", "--root", "--window-id ID", "--fullscreen", "--help"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;

    // Every argument the XML can pass is one the parser accepts.
    const std::regex arg(R"re(arg(?:-set|-unset)?="([^"]*)")re");
    int args = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), arg); it != std::sregex_iterator(); ++it, ++args) {
        std::string a = (*it)[1];
        const std::size_t percent = a.find(" %");
        std::vector<std::string> argv{a.substr(0, percent)};
        if (percent != std::string::npos) argv.push_back(a.find("--text") == 0 ? "words" : "5");
        EXPECT_TRUE(Parse(argv).ok) << a;
    }
    EXPECT_EQ(args, 12);  // --root, 3 numbers, 4 flags, text, programs, delay, fps

    // The settings dialog shows what a number counts and what an empty text field stands for.
    EXPECT_NE(xml.find("_label=\"Show Time (minutes)\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("_label=\"Your text (when empty: Orvane v1.2 (c))\""), std::string::npos) << xml;
    EXPECT_NE(usage.find("(1..60, default 5 minutes)"), std::string::npos) << usage;
}

// The Wayland saver's list: the settings it offers (Mouse among them, as on Windows), its own
// --window and --fullscreen, and none of the X11 hack's window options; each program's usage and
// man page name its own options only, and its messages start with its own name.
TEST(SaverOptions, EachFrontEndOffersItsOwnOptions) {
    constexpr unsigned kX11 = shell::kFrontEndX11, kWayland = shell::kFrontEndWayland;
    struct Case {
        std::vector<std::string> args;
        bool x11, wayland;  // accepted by each
    };
    const Case cases[] = {
        {{"--mouse", "25"}, false, true},   {{"--window"}, false, true},     {{"--root"}, true, false},
        {{"--window-id", "42"}, true, false}, {{"--fullscreen"}, true, true}, {{"--delay", "0"}, true, true},
        {{"--fps"}, true, true},            {{"--no-3d-text"}, true, true},  {{"--speed", "5"}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.args, kX11).ok, c.x11) << c.args[0];
        const Parsed p = Parse(c.args, kWayland);
        EXPECT_EQ(p.ok, c.wayland) << c.args[0];
        if (!p.ok) {
            EXPECT_EQ(p.error.rfind("orvane-wayland: unknown option", 0), 0u) << p.error;
        }
    }
    Parsed p = Parse({"--window", "--fullscreen", "--mouse", "0"}, kWayland);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.window);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.settings.Mouse, 1);  // brought into 1..100
    ASSERT_EQ(p.options.warnings.size(), 1u);
    EXPECT_EQ(p.options.warnings[0].rfind("orvane-wayland: --mouse: 0 is outside 1..100", 0), 0u) << p.options.warnings[0];
    EXPECT_EQ(Parse({}, kWayland).options.settings.Mouse, 10);

    for (unsigned frontEnd : {kX11, kWayland}) {
        const std::string usage = SaverUsage(frontEnd), man = SaverManOptions(frontEnd);
        const bool wayland = frontEnd == kWayland;
        EXPECT_EQ(usage.rfind(wayland ? "Usage: orvane-wayland " : "Usage: orvane ", 0), 0u) << usage;
        for (const char* own : {"mouse", "window "})
            EXPECT_EQ(usage.find(std::string("  --") + own) != std::string::npos, wayland) << own;
        // The man page writes each hyphen as \-.
        const auto entry = [&man](const std::string& option, const char* after) {
            std::string roff = ".B ";
            for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            return man.find(roff + after) != std::string::npos;
        };
        for (const char* own : {"--root ", "--window-id "})
            EXPECT_EQ(usage.find(std::string("  ") + own) != std::string::npos, !wayland) << own;
        EXPECT_EQ(entry("--root", "\n"), !wayland);
        EXPECT_EQ(entry("--window-id", " "), !wayland);
        EXPECT_EQ(entry("--window", "\n"), wayland);
        EXPECT_EQ(entry("--mouse", " \\fIN\\fP"), wayland) << man;
    }
}

}  // namespace
}  // namespace orvane::linux_shell
