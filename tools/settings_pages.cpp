// The help page's settings tables and the Wine tests' registry defaults (see settings_pages.h).
#include "tools/settings_pages.h"

#include <cstddef>

#include "shell/settings.h"

namespace orvane::tools {
namespace {

using orvane::shell::kSettingTable;
using orvane::shell::SettingInfo;
using orvane::shell::SettingKind;

// Every table, the reset sentence and the defaults list below keep only the settings for which
// UsedBy with kFrontEndWindows holds.
bool OnWindows(const SettingInfo& s) { return orvane::shell::UsedBy(s, orvane::shell::kFrontEndWindows); }

// Escapes the characters that could start markup or end a double-quoted attribute, so "a<b"
// becomes "a&lt;b". Single quotes pass through, since every attribute built here uses double
// quotes.
std::string Html(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += *p;
        }
    }
    return out;
}

// The first cell: an anchor named after the option, so that other pages can link to the setting.
std::string TitleCell(const SettingInfo& s) {
    return "<td><a name=\"" + std::string(s.option) + "\"></a><b>" + Html(s.title) + "</b></td>";
}

std::string ScrollBarTable() {
    std::string out = "<table>\n<tr><th>Setting</th><th>Range</th><th>Default</th><th>Effect</th></tr>\n";
    for (const SettingInfo& s : kSettingTable) {
        if (s.kind != SettingKind::ScrollBar || !OnWindows(s)) continue;
        // The non-breaking spaces keep a range such as 1&nbsp;to&nbsp;100 on one line of the
        // table.
        const std::string range = std::to_string(s.minValue) + "&nbsp;to&nbsp;" + std::to_string(s.maxValue);
        out += "<tr>" + TitleCell(s) + "<td>" + range + "</td><td>" + std::to_string(s.defaultValue) + "</td>\n  <td>" +
               Html(s.description) + "</td></tr>\n";
    }
    return out + "</table>";
}

std::string OptionTable() {
    std::string out = "<table>\n<tr><th>Option</th><th>Default</th><th>Effect</th></tr>\n";
    for (const SettingInfo& s : kSettingTable) {
        if (s.kind == SettingKind::ScrollBar || !OnWindows(s)) continue;
        std::string value, effect = Html(s.description);
        // A checkbox's default is on for any non-zero defaultValue. For text-like kinds, maxValue
        // is shown as the character limit rather than a numeric bound.
        if (s.kind == SettingKind::Checkbox) {
            value = s.defaultValue ? "on" : "off";
        } else if (s.kind == SettingKind::Folder) {
            // An empty defaultText reads "none" instead of a pair of empty quotes.
            value = s.defaultText[0] ? "&ldquo;" + Html(s.defaultText) + "&rdquo;" : "none";
            effect += " A path of at most " + std::to_string(s.maxValue) + " characters; <b>Browse&hellip;</b> "
                      "opens the folder picker.";
        } else {
            value = "&ldquo;" + Html(s.defaultText) + "&rdquo;";
            effect += " At most " + std::to_string(s.maxValue) + " characters.";
        }
        out += "<tr>" + TitleCell(s) + "<td>" + value + "</td>\n  <td>" + effect + "</td></tr>\n";
    }
    return out + "</table>";
}

// "Speed back to 70, Fullness to 60, Mouse Sensitivity to 10 and Show Time to 5"
std::string ResetWords() {
    std::string out;
    std::size_t left = 0;
    // Counting the matching settings first lets each item know how many follow it, which picks its
    // separator.
    for (const SettingInfo& s : kSettingTable) left += s.kind == SettingKind::ScrollBar && OnWindows(s);
    bool first = true;
    for (const SettingInfo& s : kSettingTable) {
        if (s.kind != SettingKind::ScrollBar || !OnWindows(s)) continue;
        --left;
        out += Html(s.title) + (first ? " back to " : " to ") + std::to_string(s.defaultValue);
        // With three scroll bars, left drops to 2, 1 and 0, giving "A back to 1, B to 2 and C to
        // 3". With no scroll bars the loop adds nothing.
        out += left > 1 ? ", " : left == 1 ? " and " : "";
        first = false;
    }
    for (const SettingInfo& s : kSettingTable)
        if (s.kind == SettingKind::Folder && OnWindows(s)) out += ", and empties the " + Html(s.title) + " field";
    return out;
}

std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    // Each single quote closes the quoted run, adds an escaped quote and reopens it, so it's
    // becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// Replaces each "<!-- settings: NAME -->" in the template with its generated HTML and copies the
// text between markers unchanged. All three names must each stand exactly once. On an unterminated
// or unknown marker, or a wrong count, the function returns "" and sets error; on success error is
// left untouched.
std::string FillHelpPage(const std::string& pageTemplate, std::string& error) {
    struct Marker {
        const char* name;
        std::string html;
        int seen;
    } markers[] = {{"scroll-bars", ScrollBarTable(), 0}, {"options", OptionTable(), 0}, {"reset", ResetWords(), 0}};
    const std::string open = "<!-- settings: ", close = " -->";
    std::string page;
    std::size_t at = 0;
    for (std::size_t found; (found = pageTemplate.find(open, at)) != std::string::npos;) {
        // The closing " -->" is searched from the marker's start, so the name is everything
        // between the two.
        const std::size_t end = pageTemplate.find(close, found);
        if (end == std::string::npos) {
            error = "unterminated settings marker";
            return "";
        }
        const std::string name = pageTemplate.substr(found + open.size(), end - found - open.size());
        Marker* marker = nullptr;
        for (Marker& m : markers)
            if (name == m.name) marker = &m;
        if (!marker) {
            error = "unknown settings marker \"" + name + "\"";
            return "";
        }
        ++marker->seen;
        page += pageTemplate.substr(at, found - at) + marker->html;
        at = end + close.size();
    }
    // The text after the last marker, or the whole template when it has none.
    page += pageTemplate.substr(at);
    for (const Marker& m : markers) {
        // Checked only after the whole scan, so a duplicate such as "reset" twice reports seen 2
        // rather than failing at the second one.
        if (m.seen != 1) {
            error = "the settings marker \"" + std::string(m.name) + "\" stands " + std::to_string(m.seen) +
                    " times in the template, not once";
            return "";
        }
    }
    return page;
}

std::string ShellDefaults() {
    std::string out = "# The settings key's values after a first start, from the settings table.\nSETTING_DEFAULTS=(\n";
    for (const SettingInfo& s : kSettingTable) {
        if (!OnWindows(s)) continue;
        // Text settings become "s:name=text" and the others "d:name=number". Each entry is
        // single-quoted so the line stays one element of the shell array.
        const std::string value = s.text ? std::string("s:") + s.name + "=" + s.defaultText
                                         : std::string("d:") + s.name + "=" + std::to_string(s.defaultValue);
        out += "    " + ShellQuoted(value) + "\n";
    }
    return out + ")\n";
}

}  // namespace orvane::tools
