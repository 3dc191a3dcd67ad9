// orvane-gen: runs the embedded generator program, or a program file, on a canvas and writes the
// resulting image as a PNG and/or raw dumps of the image, store and layer buffers.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "shell/scene.h"
#include "tools/image_writer.h"
#include "tools/program_file.h"

namespace {

constexpr const char kUsage[] =
    "usage: orvane-gen [--program FILE] [--tick N] [--fullness N] [--size WxH] [--wrap 0|1]\n"
    "                  [--png FILE] [--dump-image FILE] [--dump-store FILE] [--dump-layer FILE]\n"
    "\n"
    "Runs a texture generator program and writes the image.\n"
    "  --program FILE     program file to run as stored (default: the embedded program)\n"
    "  --tick N           seed written into the first operator record (default: the tick count)\n"
    "  --fullness N       first strokes of Fullness + 5 pixels (default 60)\n"
    "  --size WxH         canvas size, 16x16 to 1024x1024 (default 256x256)\n"
    "  --wrap 0|1         1: edges wrap and the image tiles (default 1)\n"
    "  --png FILE         the image as a true-colour PNG\n"
    "  --dump-image FILE  raw bytes of the image buffer (blue, green, red, alpha per pixel)\n"
    "  --dump-store FILE  raw bytes of the store buffer\n"
    "  --dump-layer FILE  raw bytes of the layer buffer\n"
    "A program file given with --program is patched like the embedded one only when --tick or\n"
    "--fullness is given.\n";

struct Options {
    std::optional<std::string> program;
    std::optional<std::uint32_t> tick;
    std::optional<std::int32_t> fullness;
    std::int32_t width = 256, height = 256;
    std::int32_t wrap = 1;
    std::optional<std::string> png, dumpImage, dumpStore, dumpLayer;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "orvane-gen: %s\n", message.c_str());
    return 2;
}

// Parses a whole decimal integer within [lo, hi].
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseSize(const std::string& text, std::int32_t& w, std::int32_t& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a, b;
    if (!ParseInt(text.substr(0, x), orvane::gen::kMinCanvasSize, orvane::gen::kMaxCanvasSize, a) ||
        !ParseInt(text.substr(x + 1), orvane::gen::kMinCanvasSize, orvane::gen::kMaxCanvasSize, b))
        return false;
    w = std::int32_t(a);
    h = std::int32_t(b);
    return true;
}

std::uint32_t CurrentTick() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        static const char* const kWithValue[] = {"--program", "--tick", "--fullness", "--size", "--wrap",
                                                 "--png", "--dump-image", "--dump-store", "--dump-layer"};
        bool known = false;
        for (const char* name : kWithValue) known = known || arg == name;
        if (!known) return Fail("unknown option '" + arg + "' (see --help)");
        if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
        const std::string value = argv[++i];
        long long n = 0;
        if (arg == "--program") {
            opt.program = value;
        } else if (arg == "--tick") {
            if (!ParseInt(value, 0, 4294967295LL, n)) return Fail("--tick needs a number from 0 to 4294967295");
            opt.tick = std::uint32_t(n);
        } else if (arg == "--fullness") {
            if (!ParseInt(value, -2147483648LL, 2147483647LL, n)) return Fail("--fullness needs a 32-bit number");
            opt.fullness = std::int32_t(n);
        } else if (arg == "--size") {
            if (!ParseSize(value, opt.width, opt.height)) return Fail("--size needs WxH, each from 16 to 1024");
        } else if (arg == "--wrap") {
            if (value != "0" && value != "1") return Fail("--wrap needs 0 or 1");
            opt.wrap = value == "1" ? 1 : 0;
        } else if (arg == "--png") {
            opt.png = value;
        } else if (arg == "--dump-image") {
            opt.dumpImage = value;
        } else if (arg == "--dump-store") {
            opt.dumpStore = value;
        } else {
            opt.dumpLayer = value;
        }
    }

    std::vector<std::uint8_t> program;
    if (opt.program) {
        orvane::tools::LoadedProgram loaded = orvane::tools::LoadProgramFile(*opt.program, opt.width, opt.height);
        if (!loaded.error.empty()) return Fail(loaded.error);
        program = std::move(loaded.bytes);
    } else {
        program = orvane::shell::EmbeddedProgram();
    }

    auto g = std::make_unique<orvane::gen::Generator>();
    orvane::gen::GenSeed(*g, 0);
    if (orvane::gen::AllocateCanvas(*g, opt.width, opt.height)) return Fail("Not enough memory.");
    g->canvas.WrapEdges = opt.wrap;
    const std::uint32_t tick = opt.tick.value_or(CurrentTick());
    const std::int32_t fullness = opt.fullness.value_or(60);
    if (!opt.program) {
        orvane::shell::RunSceneProgram(*g, program, tick, fullness);  // as a saver scene runs it
    } else {
        const orvane::gen::ProgramPatch p{tick, fullness};
        const bool patch = opt.tick.has_value() || opt.fullness.has_value();
        orvane::gen::RunGenerator(*g, program.data(), program.size(), patch ? &p : nullptr);
    }

    const auto bytes = std::size_t(g->canvas.ByteCount);
    const auto& c = g->canvas;
    if (opt.png && !orvane::tools::WritePng(*opt.png, c.ImageBuffer.get(), c.Width, c.Height))
        return Fail("cannot write " + *opt.png);
    if (opt.dumpImage && !orvane::tools::WriteRaw(*opt.dumpImage, c.ImageBuffer.get(), bytes))
        return Fail("cannot write " + *opt.dumpImage);
    if (opt.dumpStore && !orvane::tools::WriteRaw(*opt.dumpStore, c.StoreBuffer.get(), bytes))
        return Fail("cannot write " + *opt.dumpStore);
    if (opt.dumpLayer && !orvane::tools::WriteRaw(*opt.dumpLayer, c.LayerBuffer.get(), bytes))
        return Fail("cannot write " + *opt.dumpLayer);
    return 0;
}
