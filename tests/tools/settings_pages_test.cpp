// The settings table's build forms: the help page filled from its template (every setting shown,
// every link to a setting lands on it, a broken template refused) and the Wine tests' defaults.
#include "tools/settings_pages.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "shell/settings.h"

namespace orvane::tools {
namespace {

const std::string kHelpDir = ORVANE_SOURCE_DIR "/resources/help/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FilledPage() {
    std::string error;
    const std::string page = FillHelpPage(ReadFile(kHelpDir + "settings.html.in"), error);
    EXPECT_EQ(error, "");
    return page;
}

TEST(SettingsPages, HelpPageShowsEveryWindowsSetting) {
    const std::string page = FilledPage();
    ASSERT_NE(page, "");
    EXPECT_EQ(page.find("<!-- settings:"), std::string::npos);
    for (const auto& s : orvane::shell::kSettingTable) {
        if (!orvane::shell::UsedBy(s, orvane::shell::kFrontEndWindows)) continue;
        SCOPED_TRACE(s.name);
        // Title, range or default, and description in the setting's own row.
        std::string row = "<a name=\"" + std::string(s.option) + "\"></a><b>" + s.title + "</b></td>";
        if (s.kind == orvane::shell::SettingKind::ScrollBar)
            row += "<td>" + std::to_string(s.minValue) + "&nbsp;to&nbsp;" + std::to_string(s.maxValue) + "</td><td>" +
                   std::to_string(s.defaultValue) + "</td>";
        else if (s.kind == orvane::shell::SettingKind::Checkbox)
            row += std::string("<td>") + (s.defaultValue ? "on" : "off") + "</td>";
        else if (s.kind == orvane::shell::SettingKind::Folder)
            row += "<td>none</td>";  // an empty folder: the built-in program only
        else
            row += std::string("<td>&ldquo;") + s.defaultText + "&rdquo;</td>";
        const std::size_t at = page.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_NE(page.find(s.description, at), std::string::npos);
    }
    // Reset names every scroll bar with its default (more may follow the ones here).
    EXPECT_NE(page.find("Puts Speed back to 70, Fullness to 60, Mouse Sensitivity to 10"), std::string::npos);
    EXPECT_NE(page.find(" Show Time to 5"), std::string::npos);
    EXPECT_NE(page.find("and empties the Programs folder field."), std::string::npos);
}

// Links like settings.html#show-time in the other help pages and the index land on an anchor.
TEST(SettingsPages, LinksToSettingsLandOnAnchors) {
    const std::string page = FilledPage();
    std::set<std::string> anchors;
    const std::regex anchor(R"re(name="([^"]+)")re");
    for (std::sregex_iterator m(page.begin(), page.end(), anchor), end; m != end; ++m) anchors.insert((*m)[1]);

    const std::regex link(R"re(settings\.html#([^"]+)")re");
    int links = 0;
    DIR* dir = opendir(kHelpDir.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.find(".htm") == std::string::npos && name.find(".hhk") == std::string::npos) continue;
        const std::string text = ReadFile(kHelpDir + name);
        for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
            ++links;
            EXPECT_EQ(anchors.count((*m)[1]), 1u) << name << " links to settings.html#" << (*m)[1];
        }
    }
    closedir(dir);
    EXPECT_GT(links, 10);
}

TEST(SettingsPages, BrokenTemplatesAreRefused) {
    const char* const cases[] = {
        "<!-- settings: scroll-bars --><!-- settings: options -->",  // reset missing
        "<!-- settings: scroll-bars --><!-- settings: options --><!-- settings: reset --><!-- settings: reset -->",
        "<!-- settings: scroll-bars --><!-- settings: options --><!-- settings: reset --><!-- settings: colours -->",
        "<!-- settings: scroll-bars --><!-- settings: options --><!-- settings: reset",
    };
    for (const char* c : cases) {
        std::string error;
        EXPECT_EQ(FillHelpPage(c, error), "") << c;
        EXPECT_NE(error, "") << c;
    }
    std::string error;
    EXPECT_NE(FillHelpPage("<!-- settings: reset --><!-- settings: options -->\n<!-- settings: scroll-bars -->", error),
              "");
    EXPECT_EQ(error, "");
}

// What tests/wine/lib.sh reads: bash sees one array element per registry value, in registry order
// (new settings follow the ones here).
TEST(SettingsPages, ShellDefaultsAreTheRegistryDefaults) {
    char path[] = "/tmp/orvane-defaults.XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text = ShellDefaults();
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    const std::string command =
        std::string("bash -c 'set -eu; . ") + path + "; printf \"%s\\n\" \"${SETTING_DEFAULTS[@]}\"'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    std::remove(path);
    const std::string stored =
        "d:Speed=70\nd:Fullness=60\nd:Mouse=10\nd:ShowTime=5\nd:Blend=0\nd:Show3DText=1\nd:TimeMode=1\n"
        "s:Text=Orvane v1.2 (c)\n";
    EXPECT_EQ(out.substr(0, stored.size()), stored);
    std::size_t windowsSettings = 0;
    for (const auto& s : orvane::shell::kSettingTable) windowsSettings += orvane::shell::UsedBy(s, orvane::shell::kFrontEndWindows);
    EXPECT_EQ(std::size_t(std::count(out.begin(), out.end(), '\n')), windowsSettings);
}

}  // namespace
}  // namespace orvane::tools
