// Build-time writer of the files that describe the hack's options, so that they come from the same
// list as the parser: orvane.xml (XScreenSaver's settings dialog) and the man page orvane.6, whose
// template holds the line "@OPTIONS@".
//   orvane_write_descriptions --xml OUT
//   orvane_write_descriptions --man TEMPLATE OUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/x11/options.h"

namespace {

bool WriteFile(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--xml") == 0) return WriteFile(argv[2], orvane::x11::HackSettingsXml()) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--man") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream page;
        page << in.rdbuf();
        std::string text = page.str();
        const std::size_t at = text.find("@OPTIONS@\n");
        if (!in || at == std::string::npos) {
            std::fprintf(stderr, "%s: no @OPTIONS@ line\n", argv[2]);
            return 1;
        }
        text.replace(at, std::strlen("@OPTIONS@\n"), orvane::x11::HackManOptions());
        return WriteFile(argv[3], text) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: orvane_write_descriptions --xml OUT | --man TEMPLATE OUT\n");
    return 2;
}
