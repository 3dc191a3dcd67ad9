// orvane-settings: writes the forms of the settings table (shell/settings.h) that the build needs.
//   orvane-settings help-page TEMPLATE OUTPUT   the help page with its settings tables filled in
//   orvane-settings shell-defaults OUTPUT       the registry defaults for the Wine tests (bash)
// Outputs are replaced whole or not at all. Exit status: 0 done, 1 failed, 2 usage.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/image_writer.h"
#include "tools/settings_pages.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
    if (orvane::tools::WriteRaw(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return true;
    std::fprintf(stderr, "orvane-settings: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "help-page" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream text;
        if (in.is_open()) text << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            std::fprintf(stderr, "orvane-settings: cannot read %s\n", argv[2]);
            return 1;
        }
        std::string error;
        const std::string page = orvane::tools::FillHelpPage(text.str(), error);
        if (!error.empty()) {
            std::fprintf(stderr, "orvane-settings: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return Write(argv[3], page) ? 0 : 1;
    }
    if (command == "shell-defaults" && argc == 3) return Write(argv[2], orvane::tools::ShellDefaults()) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: orvane-settings help-page TEMPLATE OUTPUT\n"
                 "       orvane-settings shell-defaults OUTPUT\n");
    return 2;
}
