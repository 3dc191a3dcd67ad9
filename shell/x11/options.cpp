// One list of options: the saver settings of the table that the Linux hack uses, and the hack's own
// window and frame options. The parser, the usage text, the settings XML and the man page's
// option list are all written from it, so they cannot disagree.
#include "shell/x11/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/x11/code_page.h"

namespace orvane::x11 {
namespace {

// Kind decides whether the parser reads a value after the name (Number, Text, WindowId) or not
// (Flag, Switch), and which range and default notes the usage text, XML and man page add.
enum class Kind {
    Number,    // --name N within [min, max]
    Flag,      // --name sets 1, --no-name sets 0
    Text,      // --name STR
    WindowId,  // --window-id ID
    Switch,    // --name, no value
};

// One entry of the option list; the parser, usage text, XML and man page all walk these entries in
// list order.
struct Option {
    std::string name;       // without dashes
    Kind kind;
    std::int32_t minValue, maxValue, defaultValue;
    std::string valueName;  // in the usage: N, STR, ID
    std::string help;       // one line
    std::string label;      // the settings dialog's label; empty: not in the XML
    std::string lowLabel, highLabel;  // slider ends; empty: a spin button
    // Called after the value has passed its check, with the parsed number (left at 0 for Text,
    // WindowId and Switch) and the raw value text; it sets the hack's own fields.
    void (*apply)(HackOptions&, std::int32_t value, const std::string& text);
    // Non-null only for entries built from the settings table; the parser stores the number
    // through it before calling apply.
    std::int32_t shell::SaverSettings::*field;  // Number and Flag settings
    // Settings take any whole number, as the registry does: the range is what the dialog offers,
    // and the scene clamps what would be unsafe. The hack's own numbers must lie in their range.
    bool rangeEnforced = true;
};

// How each saver setting of the table appears on the hack's command line.
struct SettingOption {
    // Must equal a name in shell::kSettingTable exactly; an entry that matches no row adds no
    // option.
    const char* setting;  // name in the settings table
    const char* option;
    const char* help;
    const char* label;
    const char* lowLabel;
    const char* highLabel;
};
// The order of these rows is the order of the setting options in the usage, XML and man page,
// ahead of the hack's own options.
constexpr SettingOption kSettingOptions[] = {
    {"Speed", "speed", "animation speed", "Speed", "Slow", "Fast"},
    {"Fullness", "fullness", "size of the texture's first strokes", "Fullness", "Sparse", "Full"},
    {"ShowTime", "show-time", "minutes each scene is shown", "Minutes per scene", "", ""},
    {"Show3DText", "3d-text", "draw the 3D text", "Show 3D text", "", ""},
    {"Blend", "blend-mode", "blend the 3D text onto the scene", "Blend the text into the scene", "", ""},
    {"TimeMode", "time-mode", "the text shows the clock time (otherwise the --text)", "Show the time", "", ""},
};

// A setting's number is already stored through its field pointer, so its apply has nothing left to
// do.
void SetField(HackOptions&, std::int32_t, const std::string&) {}

// The list is built once, on the first call, by the lambda initialising a function-local static.
// It holds the matched settings first, then text, delay, fps, root, window-id, fullscreen and
// help.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = [] {
        std::vector<Option> list;
        for (const SettingOption& so : kSettingOptions)
            for (const shell::SettingInfo& s : shell::kSettingTable) {
                if (std::strcmp(s.name, so.setting) != 0) continue;
                // A setting whose range is exactly 0..1 becomes a Flag, with a --no- form and no
                // value name; any other range becomes a Number shown as N.
                const bool flag = s.minValue == 0 && s.maxValue == 1;
                // rangeEnforced is false, so a setting's number is stored even outside its table
                // range.
                list.push_back({so.option, flag ? Kind::Flag : Kind::Number, s.minValue, s.maxValue, s.defaultValue,
                                flag ? "" : "N", so.help, so.label, so.lowLabel, so.highLabel, SetField, s.field,
                                false});
            }
        // The 0..255 range is never checked, because only Number entries are range-checked; the
        // length limit comes from the truncation in apply.
        list.push_back({"text", Kind::Text, 0, 255, 0, "STR", "the user text, up to 255 characters", "Text", "", "",
                        [](HackOptions& o, std::int32_t, const std::string& text) {
                            // The text is converted first and then cut to one byte less than the
                            // array, so the zero written by the memset below stays as the
                            // terminator.
                            const std::string codes = TextToCodePage(text).substr(0, sizeof o.settings.Text - 1);
                            // Clearing the whole array also removes the tail of the default text
                            // when the new text is shorter.
                            std::memset(o.settings.Text, 0, sizeof o.settings.Text);
                            std::memcpy(o.settings.Text, codes.data(), codes.size());
                        },
                        nullptr});
        // This range is enforced: --delay 200000 fails with "outside 0..100000". The default 16666
        // is the same value HackOptions::delayUs starts with.
        list.push_back({"delay", Kind::Number, 0, 100000, 16666, "US",
                        "at least this many microseconds from one frame to the next", "Frame rate", "Low", "High",
                        [](HackOptions& o, std::int32_t v, const std::string&) { o.delayUs = v; }, nullptr});
        // It has a label, so the XML shows it as a checkbox with the id "showfps".
        list.push_back({"fps", Kind::Switch, 0, 1, 0, "", "show the frame rate in the bottom-left corner",
                        "Show frame rate", "", "", [](HackOptions& o, std::int32_t, const std::string&) { o.showFps = true; },
                        nullptr});
        // With no label it is left out of the XML, whose command line already carries --root.
        list.push_back({"root", Kind::Switch, 0, 1, 0, "", "draw on $XSCREENSAVER_WINDOW, else on the root window", "",
                        "", "", [](HackOptions& o, std::int32_t, const std::string&) {
                            // The settings dialog's preview adds --window-id to a command that has --root.
                            if (o.mode != WindowMode::WindowId) o.mode = WindowMode::Root;
                        },
                        nullptr});
        // The parser rejects any value for which ParseWindowId returns 0, so apply parses the text
        // a second time and always stores a nonzero id.
        list.push_back({"window-id", Kind::WindowId, 0, 0, 0, "ID",
                        "draw into the existing window ID (decimal, or hexadecimal after 0x)", "", "", "",
                        [](HackOptions& o, std::int32_t, const std::string& text) {
                            o.mode = WindowMode::WindowId;
                            o.windowId = ParseWindowId(text.c_str());
                        },
                        nullptr});
        list.push_back({"fullscreen", Kind::Switch, 0, 1, 0, "", "make the own window cover the screen", "", "", "",
                        [](HackOptions& o, std::int32_t, const std::string&) { o.fullscreen = true; }, nullptr});
        list.push_back({"help", Kind::Switch, 0, 1, 0, "", "print this list and exit", "", "", "",
                        [](HackOptions& o, std::int32_t, const std::string&) { o.help = true; }, nullptr});
        return list;
    }();
    return options;
}

// Optional sign and decimal digits, nothing else, within 32 bits.
bool ParseNumber(const std::string& text, std::int32_t& value) {
    // strtoll would skip leading whitespace, so a value such as " 5" is refused here.
    if (text.empty() || std::strchr("+-0123456789", text[0]) == nullptr) return false;
    char* end = nullptr;
    errno = 0;
    // Parsing into long long lets values beyond 32 bits fail the range test below; values too
    // large even for long long set errno.
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // end == text catches a lone "+" or "-"; a trailing character, as in "5x", leaves *end
    // nonzero.
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX || end == text.c_str()) return false;
    value = std::int32_t(v);
    return true;
}

// For delay this gives "0..100000".
std::string Range(const Option& o) { return std::to_string(o.minValue) + ".." + std::to_string(o.maxValue); }

}  // namespace

// Resets options on each call, so no field or warning survives from an earlier parse.
bool ParseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error) {
    options = HackOptions{};
    // Table defaults go in first, so any option given later overrides them.
    for (const shell::SettingInfo& s : shell::kSettingTable) options.settings.*s.field = s.defaultValue;
    std::memcpy(options.settings.Text, shell::kDefaultText, sizeof shell::kDefaultText);

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A bare "-" or any argument without a leading dash is an error.
        if (arg.size() < 2 || arg[0] != '-') {
            error = "orvane: unexpected argument '" + arg + "' (see --help)";
            return false;
        }
        // One or two leading dashes are both accepted: "-speed 3" and "--speed 3" mean the same
        // thing.
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        std::string value;
        // "--speed=5" splits into the name "speed" and the value "5"; "--text=" gives an empty
        // value that is still inline.
        const std::size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool negated = name.compare(0, 3, "no-") == 0;
        const Option* found = nullptr;
        // There is no break, so the last matching entry is used.
        for (const Option& o : Options())
            if (o.name == name || (o.kind == Kind::Flag && negated && o.name == name.substr(3))) found = &o;
        if (found == nullptr) {
            error = "orvane: unknown option '" + arg + "' (see --help)";
            return false;
        }
        const Option& o = *found;
        // The name is shown as typed, with any "no-" prefix, and always with two dashes.
        const std::string shown = "--" + name;
        const bool takesValue = o.kind == Kind::Number || o.kind == Kind::Text || o.kind == Kind::WindowId;
        if (!takesValue && inlineValue) {
            error = "orvane: " + shown + " takes no value";
            return false;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = "orvane: " + shown + " needs a value";
                return false;
            }
            // The next argument is taken as the value even if it starts with a dash: "--text
            // --fps" sets the text to "--fps".
            value = argv[++i];
        }

        std::int32_t number = 0;
        switch (o.kind) {
        case Kind::Number:
            if (!ParseNumber(value, number)) {
                error = "orvane: " + shown + ": '" + value + "' is not a whole number";
                return false;
            }
            if (o.rangeEnforced && (number < o.minValue || number > o.maxValue)) {
                error = "orvane: " + shown + ": " + value + " is outside " + Range(o);
                return false;
            }
            break;
        case Kind::Flag:
            number = negated ? 0 : 1;
            break;
        case Kind::WindowId:
            // A value that parses to 0, such as "0x0" or "12ab", is refused here, before apply can
            // change the mode.
            if (ParseWindowId(value.c_str()) == 0) {
                error = "orvane: " + shown + ": '" + value + "' is not a window id";
                return false;
            }
            break;
        // Text and Switch need no check; for them number stays 0.
        default:
            break;
        }
        // The field is stored before apply runs, so for table settings the value is already in
        // place when apply is called.
        if (o.field != nullptr) options.settings.*o.field = number;
        o.apply(options, number, value);
    }
    return true;
}

std::string HackUsage() {
    std::string out =
        "Usage: orvane [OPTION]...\n"
        "Orvane: two layers of a generated texture sliding under a pulsing light, with the clock\n"
        "or a text of yours tumbling in front as 3D outline text. Without --root or --window-id it\n"
        "opens a window of its own; Escape or q ends it.\n\n";
    for (const Option& o : Options()) {
        std::string left = "  --" + o.name;
        if (o.kind == Kind::Flag) left += ", --no-" + o.name;
        if (!o.valueName.empty()) left += " " + o.valueName;
        std::string right = o.help;
        if (o.kind == Kind::Number) right += "; " + Range(o) + ", default " + std::to_string(o.defaultValue);
        if (o.kind == Kind::Flag) right += std::string("; default ") + (o.defaultValue != 0 ? "on" : "off");
        if (o.kind == Kind::Text) right += std::string("; default \"") + shell::kDefaultText + "\"";
        // The left column is padded to 30 characters. A longer left part gets a line to itself,
        // and the help starts on the next line after 30 spaces.
        if (left.size() < 30) left.resize(30, ' ');
        else left += "\n" + std::string(30, ' ');
        out += left + right + "\n";
    }
    return out;
}

std::string HackSettingsXml() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"
        "<screensaver name=\"orvane\" _label=\"Orvane\">\n\n"
        "  <command arg=\"--root\"/>\n\n";
    for (const Option& o : Options()) {
        // Only entries with a label appear in the dialog; root, window-id, fullscreen and help
        // have none.
        if (o.label.empty()) continue;
        // XML ids use underscores, so "show-time" becomes "show_time"; fps becomes "showfps".
        std::string id = o.name == "fps" ? "showfps" : o.name;
        for (char& c : id)
            if (c == '-') c = '_';
        switch (o.kind) {
        case Kind::Number:
            // The dialog puts the chosen value in place of %. An entry with a low label becomes a
            // slider; one without becomes a spin button.
            out += "  <number id=\"" + id + "\" type=\"" + (o.lowLabel.empty() ? "spinbutton" : "slider") +
                   "\" arg=\"--" + o.name + " %\"\n          _label=\"" + o.label + "\"";
            if (!o.lowLabel.empty()) out += " _low-label=\"" + o.lowLabel + "\" _high-label=\"" + o.highLabel + "\"";
            out += "\n          low=\"" + std::to_string(o.minValue) + "\" high=\"" + std::to_string(o.maxValue) +
                   "\" default=\"" + std::to_string(o.defaultValue) + "\"";
            if (o.name == "delay") out += "\n          convert=\"invert\"";  // a short delay is a high rate
            out += "/>\n\n";
            break;
        case Kind::Flag:
            // The dialog passes the option only when the box differs from the default.
            out += "  <boolean id=\"" + id + "\" _label=\"" + o.label + "\" " +
                   (o.defaultValue != 0 ? "arg-unset=\"--no-" : "arg-set=\"--") + o.name + "\"/>\n\n";
            break;
        case Kind::Switch:
            out += "  <boolean id=\"" + id + "\" _label=\"" + o.label + "\" arg-set=\"--" + o.name + "\"/>\n\n";
            break;
        case Kind::Text:
            out += "  <string id=\"" + id + "\" _label=\"" + o.label + "\" arg=\"--" + o.name + " %\"/>\n\n";
            break;
        // WindowId entries are not written to the XML.
        default:
            break;
        }
    }
    out +=
        "  <_description>\n"
        "Two layers of a procedurally generated texture slide, turn and stretch against each\n"
        "other under a pulsing light, while the clock or a text of yours tumbles in front as\n"
        "3D outline text. Every few minutes the scene fades out and a new texture fades in.\n"
        "  </_description>\n"
        "</screensaver>\n";
    return out;
}

std::string HackManOptions() {
    // roff: hyphens in option names and text are written \- so they stay hyphens.
    auto roff = [](const std::string& text) {
        std::string out;
        for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    std::string out;
    for (const Option& o : Options()) {
        // .TP 8 starts a tagged paragraph indented by 8, and .B sets the tag line in bold.
        out += ".TP 8\n.B " + roff("--" + o.name);
        if (o.kind == Kind::Flag) out += " \\fR|\\fB " + roff("--no-" + o.name);
        // \fI sets the value name in italics, and \fP returns to the previous font.
        if (!o.valueName.empty()) out += " \\fI" + o.valueName + "\\fP";
        std::string text = o.help;
        // Capitalises the first letter of the help text, so "animation speed" starts the paragraph
        // as "Animation speed".
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
        if (o.kind == Kind::Number)
            text += ", " + std::to_string(o.minValue) + " to " + std::to_string(o.maxValue) + ". Default: " +
                    std::to_string(o.defaultValue);
        if (o.kind == Kind::Flag) text += std::string(". Default: ") + (o.defaultValue != 0 ? "on" : "off");
        if (o.kind == Kind::Text) text += std::string(". Default: \"") + shell::kDefaultText + "\"";
        // The help text also goes through roff, so "bottom-left" is written as bottom\-left; a
        // closing period ends each entry.
        out += "\n" + roff(text) + ".\n";
    }
    return out;
}

unsigned long ParseWindowId(const char* text) {
    if (text == nullptr) return 0;
    int base = 10;
    // The 0x or 0X prefix selects base 16; a bare "0x" leaves an empty string, which the next test
    // rejects.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // strtoull would accept a sign or leading whitespace, and "-1" would wrap to a huge value, so
    // both are refused before it runs.
    if (*text == '\0' || std::strchr("+- \t", *text) != nullptr) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long id = std::strtoull(text, &end, base);
    if (*end != '\0' || errno != 0 || id > 0xFFFFFFFFull) return 0;  // X resource ids fit 32 bits
    return static_cast<unsigned long>(id);
}

}  // namespace orvane::x11
