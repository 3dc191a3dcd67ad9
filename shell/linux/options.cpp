// One list of options: the saver settings of the table that the Linux front-ends use, and each
// front-end's own window and frame options. The parsers, the usage texts, the settings XML and
// the man pages' option lists are all written from it, so they cannot disagree.
#include "shell/linux/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/linux/code_page.h"

namespace orvane::linux_shell {
namespace {

enum class Kind {
    Number,    // --name N within [min, max]
    Flag,      // --name sets 1, --no-name sets 0
    Text,      // --name STR
    Folder,    // --name DIR, kept as given (a longer path than the setting holds is refused)
    WindowId,  // --window-id ID
    Switch,    // --name, no value
};

struct Option {
    std::string name;       // without dashes
    Kind kind;
    std::int32_t minValue, maxValue, defaultValue;
    std::string valueName;  // in the usage: N, STR, ID
    std::string help;       // one sentence
    std::string label;      // the settings dialog's label; empty: not in the XML
    std::string unit;       // what a number counts ("minutes"), or empty
    std::string xmlId;      // the XML element's id
    const shell::SettingInfo* setting;  // the saver setting it sets; nullptr for a front-end's own
    void (*apply)(SaverOptions&, std::int32_t value, const std::string& text);  // a front-end's own
    unsigned frontEnds;     // shell::FrontEnd bits: the programs that offer it
};

// Words at the ends of a slider in the settings dialog; a number without them is a spin button.
struct SliderWords {
    const char* option;
    const char* low;
    const char* high;
};
constexpr SliderWords kSliderWords[] = {
    {"speed", "Slow", "Fast"}, {"fullness", "Sparse", "Full"}, {"delay", "Low", "High"}};

const SliderWords* FindSliderWords(const std::string& option) {
    for (const SliderWords& w : kSliderWords)
        if (option == w.option) return &w;
    return nullptr;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr unsigned kX11 = shell::kFrontEndX11, kWayland = shell::kFrontEndWayland;

// The settings of the table that the Linux front-ends offer, then their own options.
const std::vector<Option>& AllOptions() {
    static const std::vector<Option> options = [] {
        std::vector<Option> list;
        for (const shell::SettingInfo& s : shell::kSettingTable) {
            if ((s.frontEnds & (kX11 | kWayland)) == 0) continue;
            const Kind kind = s.kind == shell::SettingKind::ScrollBar ? Kind::Number
                              : s.kind == shell::SettingKind::Checkbox ? Kind::Flag
                              : s.kind == shell::SettingKind::Folder   ? Kind::Folder
                                                                       : Kind::Text;
            list.push_back({s.option, kind, s.minValue, s.maxValue, s.defaultValue,
                            kind == Kind::Number ? "N" : kind == Kind::Text ? "STR" : kind == Kind::Folder ? "DIR" : "",
                            s.description, s.title, s.unit, Lower(s.name), &s, nullptr, s.frontEnds & (kX11 | kWayland)});
        }
        list.push_back({"delay", Kind::Number, 0, 100000, 16666, "US",
                        "The least time from the start of one frame to the start of the next, in microseconds.",
                        "Frame rate", "", "delay", nullptr,
                        [](SaverOptions& o, std::int32_t v, const std::string&) { o.delayUs = v; }, kX11 | kWayland});
        list.push_back({"fps", Kind::Switch, 0, 1, 0, "", "Show the frame rate in the bottom-left corner.",
                        "Show frame rate", "", "showfps", nullptr,
                        [](SaverOptions& o, std::int32_t, const std::string&) { o.showFps = true; }, kX11 | kWayland});
        list.push_back({"root", Kind::Switch, 0, 1, 0, "", "Draw on $XSCREENSAVER_WINDOW, else on the root window.",
                        "", "", "", nullptr, [](SaverOptions& o, std::int32_t, const std::string&) {
                            // The settings dialog's preview adds --window-id to a command that has --root.
                            if (o.mode != WindowMode::WindowId) o.mode = WindowMode::Root;
                        }, kX11});
        list.push_back({"window-id", Kind::WindowId, 0, 0, 0, "ID",
                        "Draw into the existing window ID (decimal, or hexadecimal after 0x).", "", "", "", nullptr,
                        [](SaverOptions& o, std::int32_t, const std::string& text) {
                            o.mode = WindowMode::WindowId;
                            o.windowId = ParseWindowId(text.c_str());
                        }, kX11});
        list.push_back({"fullscreen", Kind::Switch, 0, 1, 0, "", "Make the own window cover the screen.", "", "", "",
                        nullptr, [](SaverOptions& o, std::int32_t, const std::string&) { o.fullscreen = true; }, kX11});
        list.push_back({"window", Kind::Switch, 0, 1, 0, "",
                        "Show the scene in an ordinary window instead of covering every output (for compositors "
                        "without the layer shell); Escape, q or closing the window ends it.",
                        "", "", "", nullptr, [](SaverOptions& o, std::int32_t, const std::string&) { o.window = true; },
                        kWayland});
        list.push_back({"fullscreen", Kind::Switch, 0, 1, 0, "", "With --window: ask for the window full screen.", "",
                        "", "", nullptr, [](SaverOptions& o, std::int32_t, const std::string&) { o.fullscreen = true; },
                        kWayland});
        list.push_back({"help", Kind::Switch, 0, 1, 0, "", "Print this list and exit.", "", "", "", nullptr,
                        [](SaverOptions& o, std::int32_t, const std::string&) { o.help = true; }, kX11 | kWayland});
        return list;
    }();
    return options;
}

// The options of one front-end, in list order.
std::vector<const Option*> Options(unsigned frontEnd) {
    std::vector<const Option*> list;
    for (const Option& o : AllOptions())
        if ((o.frontEnds & frontEnd) != 0) list.push_back(&o);
    return list;
}

// The program name that starts its messages.
std::string ProgramName(unsigned frontEnd) { return frontEnd == kWayland ? "orvane-wayland" : "orvane"; }

// A saver setting takes the value as the registry would hold it: numbers as given (brought into
// range with the others afterwards, by the settings table's own clamp), text as code-page bytes
// cut to the setting's length.
void ApplySetting(const shell::SettingInfo& s, SaverOptions& o, std::int32_t number, const std::string& text) {
    if (s.number != nullptr) {
        o.settings.*s.number = number;
        return;
    }
    char(&field)[shell::kTextSize] = o.settings.*s.text;
    // A folder's path is the file system's bytes; a text goes into the font's code page.
    const std::string codes =
        s.kind == shell::SettingKind::Folder ? text : TextToCodePage(text).substr(0, std::size_t(s.maxValue));
    std::memset(field, 0, sizeof field);
    std::memcpy(field, codes.data(), codes.size());
}

// The value part of a usage line or man page entry: range and default.
std::string DefaultNote(const Option& o) {
    switch (o.kind) {
    case Kind::Number:
        return "(" + std::to_string(o.minValue) + ".." + std::to_string(o.maxValue) + ", default " +
               std::to_string(o.defaultValue) + (o.unit.empty() ? "" : " " + o.unit) + ")";
    case Kind::Flag:
        return std::string("(default ") + (o.defaultValue != 0 ? "on" : "off") + ")";
    case Kind::Text:
        return std::string("(default \"") + o.setting->defaultText + "\")";
    case Kind::Folder:
        return "(default: none)";
    default:
        return "";
    }
}

// Optional sign and decimal digits, nothing else, within 32 bits.
bool ParseNumber(const std::string& text, std::int32_t& value) {
    if (text.empty() || std::strchr("+-0123456789", text[0]) == nullptr) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX || end == text.c_str()) return false;
    value = std::int32_t(v);
    return true;
}

// The warning for a number brought into its option's range.
std::string OutOfRange(const std::string& program, const std::string& option, std::int32_t given,
                       std::int32_t minValue, std::int32_t maxValue, std::int32_t used) {
    return program + ": --" + option + ": " + std::to_string(given) + " is outside " + std::to_string(minValue) + ".." +
           std::to_string(maxValue) + ", using " + std::to_string(used);
}

}  // namespace

bool ParseSaverOptions(unsigned frontEnd, int argc, const char* const* argv, SaverOptions& options,
                       std::string& error) {
    options = SaverOptions{};
    shell::SetDefaults(options.settings);
    const std::string program = ProgramName(frontEnd);

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') {
            error = program + ": unexpected argument '" + arg + "' (see --help)";
            return false;
        }
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        std::string value;
        const std::size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool negated = name.compare(0, 3, "no-") == 0;
        const Option* found = nullptr;
        for (const Option* o : Options(frontEnd))
            if (o->name == name || (o->kind == Kind::Flag && negated && o->name == name.substr(3))) found = o;
        if (found == nullptr) {
            error = program + ": unknown option '" + arg + "' (see --help)";
            return false;
        }
        const Option& o = *found;
        const std::string shown = "--" + name;
        const bool takesValue =
            o.kind == Kind::Number || o.kind == Kind::Text || o.kind == Kind::Folder || o.kind == Kind::WindowId;
        if (!takesValue && inlineValue) {
            error = program + ": " + shown + " takes no value";
            return false;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = program + ": " + shown + " needs a value";
                return false;
            }
            value = argv[++i];
        }

        std::int32_t number = 0;
        switch (o.kind) {
        case Kind::Number:
            if (!ParseNumber(value, number)) {
                error = program + ": " + shown + ": '" + value + "' is not a whole number";
                return false;
            }
            if (o.setting == nullptr && (number < o.minValue || number > o.maxValue)) {
                const std::int32_t clamped = number < o.minValue ? o.minValue : o.maxValue;
                options.warnings.push_back(OutOfRange(program, o.name, number, o.minValue, o.maxValue, clamped));
                number = clamped;
            }
            break;
        case Kind::Flag:
            number = negated ? 0 : 1;
            break;
        case Kind::Folder:
            // Refused rather than cut: a cut path could name another folder.
            if (value.size() > std::size_t(o.maxValue) || value.find('\0') != std::string::npos) {
                error = program + ": " + shown + ": a path of at most " + std::to_string(o.maxValue) + " bytes";
                return false;
            }
            break;
        case Kind::WindowId:
            if (ParseWindowId(value.c_str()) == 0) {
                error = program + ": " + shown + ": '" + value + "' is not a window id";
                return false;
            }
            break;
        default:
            break;
        }
        if (o.setting != nullptr) ApplySetting(*o.setting, options, number, value);
        else o.apply(options, number, value);
    }
    const shell::SaverSettings given = options.settings;
    const std::uint32_t changed = shell::ClampSettings(options.settings);
    for (std::size_t i = 0; i < shell::kSettingCount; ++i) {
        const shell::SettingInfo& s = shell::kSettingTable[i];
        if ((changed >> i & 1u) != 0)
            options.warnings.push_back(
                OutOfRange(program, s.option, given.*s.number, s.minValue, s.maxValue, options.settings.*s.number));
    }
    return true;
}

std::string SaverUsage(unsigned frontEnd) {
    std::string out =
        "Usage: " + ProgramName(frontEnd) + " [OPTION]...\n"
        "Orvane: two layers of a generated texture sliding under a pulsing light, with the clock\n"
        "or a text of yours tumbling in front as 3D outline text. ";
    out += frontEnd == kWayland
               ? "It covers every output until a key, a\n"
                 "button or moving the pointer ends it (a screen saver: it locks nothing).\n\n"
               : "Without --root or --window-id it\n"
                 "opens a window of its own; Escape or q ends it.\n\n";
    constexpr std::size_t kColumn = 32, kWidth = 100;
    for (const Option* option : Options(frontEnd)) {
        const Option& o = *option;
        std::string line = "  --" + o.name;
        if (o.kind == Kind::Flag) line += ", --no-" + o.name;
        if (!o.valueName.empty()) line += " " + o.valueName;
        line += line.size() < kColumn ? std::string(kColumn - line.size(), ' ') : "\n" + std::string(kColumn, ' ');
        // The sentence wrapped at word boundaries, then its default, which is never broken.
        std::vector<std::string> words;
        for (std::size_t at = 0; at < o.help.size();) {
            std::size_t end = o.help.find(' ', at);
            if (end == std::string::npos) end = o.help.size();
            words.push_back(o.help.substr(at, end - at));
            at = end + 1;
        }
        if (!DefaultNote(o).empty()) words.push_back(DefaultNote(o));
        std::size_t column = kColumn;
        for (const std::string& word : words) {
            if (column > kColumn && column + 1 + word.size() > kWidth) {
                line += "\n" + std::string(kColumn, ' ');
                column = kColumn;
            } else if (column > kColumn) {
                line += ' ';
                ++column;
            }
            line += word;
            column += word.size();
        }
        out += line + "\n";
    }
    return out;
}

// Text for an XML attribute value.
std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The settings dialog's label: a number names its unit; a text field, which the dialog cannot fill
// with a default, says what an empty field shows.
std::string XmlLabel(const Option& o) {
    if (o.kind == Kind::Number && !o.unit.empty()) return XmlText(o.label + " (" + o.unit + ")");
    if (o.kind == Kind::Text) return XmlText(o.label + " (when empty: " + o.setting->defaultText + ")");
    if (o.kind == Kind::Folder) return XmlText(o.label + " (or any program file in it)");
    return XmlText(o.label);
}

std::string HackSettingsXml() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"
        "<screensaver name=\"orvane\" _label=\"Orvane\">\n\n"
        "  <command arg=\"--root\"/>\n\n";
    for (const Option* option : Options(kX11)) {
        const Option& o = *option;
        if (o.label.empty()) continue;
        const std::string& id = o.xmlId;
        const SliderWords* words = FindSliderWords(o.name);
        switch (o.kind) {
        case Kind::Number:
            out += "  <number id=\"" + id + "\" type=\"" + (words == nullptr ? "spinbutton" : "slider") +
                   "\" arg=\"--" + o.name + " %\"\n          _label=\"" + XmlLabel(o) + "\"";
            if (words != nullptr) out += " _low-label=\"" + std::string(words->low) + "\" _high-label=\"" + words->high + "\"";
            out += "\n          low=\"" + std::to_string(o.minValue) + "\" high=\"" + std::to_string(o.maxValue) +
                   "\" default=\"" + std::to_string(o.defaultValue) + "\"";
            if (o.name == "delay") out += "\n          convert=\"invert\"";  // a short delay is a high rate
            out += "/>\n\n";
            break;
        case Kind::Flag:
            // The dialog passes the option only when the box differs from the default.
            out += "  <boolean id=\"" + id + "\" _label=\"" + XmlLabel(o) + "\" " +
                   (o.defaultValue != 0 ? "arg-unset=\"--no-" : "arg-set=\"--") + o.name + "\"/>\n\n";
            break;
        case Kind::Switch:
            out += "  <boolean id=\"" + id + "\" _label=\"" + XmlLabel(o) + "\" arg-set=\"--" + o.name + "\"/>\n\n";
            break;
        case Kind::Text:
            out += "  <string id=\"" + id + "\" _label=\"" + XmlLabel(o) + "\" arg=\"--" + o.name + " %\"/>\n\n";
            break;
        case Kind::Folder:
            // The dialog's chooser picks a file: the hack takes a program file for its folder.
            out += "  <file id=\"" + id + "\" _label=\"" + XmlLabel(o) + "\" arg=\"--" + o.name + " %\"/>\n\n";
            break;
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

int ReadCommandLine(unsigned frontEnd, int argc, const char* const* argv, SaverOptions& options) {
    std::string error;
    if (!ParseSaverOptions(frontEnd, argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    if (!options.help) return -1;
    std::fputs(SaverUsage(frontEnd).c_str(), stdout);
    return 0;
}

std::string SaverManOptions(unsigned frontEnd) {
    // roff: hyphens in option names and text are written \\- so they stay hyphens.
    auto roff = [](const std::string& text) {
        std::string out;
        for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    std::string out;
    for (const Option* option : Options(frontEnd)) {
        const Option& o = *option;
        out += ".TP 8\n.B " + roff("--" + o.name);
        if (o.kind == Kind::Flag) out += " \\fR|\\fB " + roff("--no-" + o.name);
        if (!o.valueName.empty()) out += " \\fI" + o.valueName + "\\fP";
        out += "\n" + roff(o.help);
        if (!DefaultNote(o).empty()) out += " " + roff(DefaultNote(o));
        out += "\n";
    }
    return out;
}

unsigned long ParseWindowId(const char* text) {
    if (text == nullptr) return 0;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0' || std::strchr("+- \t", *text) != nullptr) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long id = std::strtoull(text, &end, base);
    if (*end != '\0' || errno != 0 || id > 0xFFFFFFFFull) return 0;  // X resource ids fit 32 bits
    return static_cast<unsigned long>(id);
}

}  // namespace orvane::linux_shell
