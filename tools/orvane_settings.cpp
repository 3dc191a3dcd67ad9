// orvane-settings: writes the forms of the settings table (shell/settings.h) that the build needs.
//   orvane-settings help-page TEMPLATE OUTPUT   the help page with its settings tables filled in
//   orvane-settings shell-defaults OUTPUT       the registry defaults for the Wine tests (bash)
//   orvane-settings xscreensaver-xml OUTPUT     the Linux hack's settings XML for XScreenSaver
//   orvane-settings man-page x11|wayland TEMPLATE OUTPUT   a Linux front-end's man page, its
//                                               options at "@OPTIONS@"
// Outputs are replaced whole or not at all. Exit status: 0 done, 1 failed, 2 usage.
#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/linux/options.h"
#include "tools/safe_file.h"
#include "tools/settings_pages.h"
#include "tools/tool_main.h"

namespace {

// The whole of a text file, or false (with a message) when it cannot be read.
bool Read(const char* path, std::string& text) {
    const orvane::tools::InputFile in = orvane::tools::ReadInputFile(path);
    if (!in.error.empty()) {
        std::fprintf(stderr, "orvane-settings: %s\n", in.error.c_str());
        return false;
    }
    text.assign(in.bytes.begin(), in.bytes.end());
    return true;
}

bool Write(const std::string& path, const std::string& text) {
    const std::string error =
        orvane::tools::WriteOutputs({{path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}});
    if (error.empty()) return true;
    std::fprintf(stderr, "orvane-settings: %s\n", error.c_str());
    return false;
}

// The whole run; main() only adds the last word on exceptions.
int Run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "help-page" && argc == 4) {
        std::string text;
        if (!Read(argv[2], text)) return 1;
        std::string error;
        const std::string page = orvane::tools::FillHelpPage(text, error);
        if (!error.empty()) {
            std::fprintf(stderr, "orvane-settings: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return Write(argv[3], page) ? 0 : 1;
    }
    if (command == "shell-defaults" && argc == 3) return Write(argv[2], orvane::tools::ShellDefaults()) ? 0 : 1;
    if (command == "xscreensaver-xml" && argc == 3) return Write(argv[2], orvane::linux_shell::HackSettingsXml()) ? 0 : 1;
    const std::string frontEnd = argc > 2 ? argv[2] : "";
    if (command == "man-page" && argc == 5 && (frontEnd == "x11" || frontEnd == "wayland")) {
        std::string text;
        if (!Read(argv[3], text)) return 1;
        const std::string mark = "@OPTIONS@\n";
        const std::size_t at = text.find(mark);
        if (at == std::string::npos) {
            std::fprintf(stderr, "orvane-settings: %s: no @OPTIONS@ line\n", argv[3]);
            return 1;
        }
        const unsigned bit = frontEnd == "x11" ? orvane::shell::kFrontEndX11 : orvane::shell::kFrontEndWayland;
        return Write(argv[4], text.replace(at, mark.size(), orvane::linux_shell::SaverManOptions(bit))) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: orvane-settings help-page TEMPLATE OUTPUT\n"
                 "       orvane-settings shell-defaults OUTPUT\n"
                 "       orvane-settings xscreensaver-xml OUTPUT\n"
                 "       orvane-settings man-page x11|wayland TEMPLATE OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) { return orvane::tools::GuardedMain("orvane-settings", 1, Run, argc, argv); }
