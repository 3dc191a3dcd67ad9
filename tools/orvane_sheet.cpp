// orvane-sheet: a contact sheet of generator programs, one PNG. Each program runs as stored on a
// 256 x 256 canvas with wrapping edges (as `orvane-gen --program` runs it), is scaled down by
// whole-pixel averages and laid out in rows on a dark ground. Integer arithmetic and the tools'
// PNG encoder only, so the same programs give the same bytes on every machine.
//   orvane-sheet [--columns N] [--tile 64|128|256] OUT.png PROGRAM...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/program.h"
#include "tools/png_encoder.h"
#include "tools/program_check.h"
#include "tools/program_file.h"
#include "tools/safe_file.h"
#include "tools/tool_main.h"

namespace {

constexpr const char kUsage[] =
    "usage: orvane-sheet [--columns N] [--tile 64|128|256] OUT.png PROGRAM...\n"
    "\n"
    "Runs each program as stored on a 256 x 256 canvas and lays the pictures out in rows of N\n"
    "(default 5), each scaled to the tile size (default 128), 4 pixels apart on a dark ground.\n";

constexpr int kCanvas = 256;
constexpr int kGap = 4;
constexpr std::uint8_t kGround = 32;  // the sheet's grey between the tiles
constexpr int kMaxPrograms = 1000;    // a sheet stays a picture, not a poster of any size

int Fail(const std::string& message) {
    std::fprintf(stderr, "orvane-sheet: %s\n", message.c_str());
    return 2;
}

bool ParseCount(const std::string& text, long lo, long hi, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// The program's picture, BGRA rows of kCanvas pixels; empty with `error` set when it is refused.
std::vector<std::uint8_t> Render(const std::string& path, std::string& error) {
    orvane::tools::LoadedProgram loaded = orvane::tools::LoadProgramFile(path);
    if (!loaded.error.empty()) {
        error = loaded.error;
        return {};
    }
    std::vector<std::uint8_t>& program = loaded.bytes;
    error = orvane::tools::CheckProgram(path, program.data(), program.size(), kCanvas, kCanvas);
    if (!error.empty()) return {};
    // A fresh generator for each program, as each run of orvane-gen starts with one.
    auto g = std::make_unique<orvane::gen::Generator>();
    orvane::gen::GenSeed(*g, 0);
    if (orvane::gen::AllocateCanvas(*g, kCanvas, kCanvas)) {
        error = "Not enough memory.";
        return {};
    }
    g->canvas.WrapEdges = 1;
    orvane::gen::RunGenerator(*g, program.data(), program.size(), nullptr);
    const std::uint8_t* image = g->canvas.ImageBuffer.get();
    std::vector<std::uint8_t> out(image, image + g->canvas.ByteCount);
    orvane::gen::FreeCanvas(*g);
    return out;
}

// The whole run; main() only adds the last word on exceptions.
int Run(int argc, char** argv) {
    int columns = 5;
    int tile = 128;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg != "--columns" && arg != "--tile") break;
        if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
        const std::string value = argv[++i];
        if (arg == "--columns" && !ParseCount(value, 1, 100, columns)) return Fail("--columns needs 1 to 100");
        if (arg == "--tile" && (!ParseCount(value, 64, 256, tile) || (tile != 64 && tile != 128 && tile != 256)))
            return Fail("--tile needs 64, 128 or 256");
    }
    if (argc - i < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string out = argv[i++];
    const std::vector<std::string> programs(argv + i, argv + argc);
    if (programs.size() > std::size_t(kMaxPrograms))
        return Fail("more than " + std::to_string(kMaxPrograms) + " programs");

    const int count = int(programs.size());
    const int across = count < columns ? count : columns;
    const int rows = (count + columns - 1) / columns;
    const int width = across * (tile + kGap) + kGap;
    const int height = rows * (tile + kGap) + kGap;
    std::vector<std::uint8_t> sheet(std::size_t(width) * std::size_t(height) * 4, kGround);
    const int f = kCanvas / tile;  // each tile pixel is the mean of f x f canvas pixels, rounded
    for (int n = 0; n < count; ++n) {
        std::string error;
        const std::vector<std::uint8_t> image = Render(programs[std::size_t(n)], error);
        if (!error.empty()) return Fail(error);
        const int x0 = kGap + (n % columns) * (tile + kGap);
        const int y0 = kGap + (n / columns) * (tile + kGap);
        for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < f; ++dy)
                        for (int dx = 0; dx < f; ++dx)
                            sum += image[(std::size_t(y * f + dy) * kCanvas + std::size_t(x * f + dx)) * 4 + c];
                    sheet[(std::size_t(y0 + y) * std::size_t(width) + std::size_t(x0 + x)) * 4 + c] =
                        std::uint8_t((sum + f * f / 2) / (f * f));
                }
    }
    const std::vector<std::uint8_t> png = orvane::tools::EncodePng(sheet.data(), width, height);
    if (png.empty()) return Fail("cannot encode the PNG");
    const std::string error = orvane::tools::WriteOutputs({{out, png.data(), png.size()}});
    if (!error.empty()) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return orvane::tools::GuardedMain("orvane-sheet", 2, Run, argc, argv); }
