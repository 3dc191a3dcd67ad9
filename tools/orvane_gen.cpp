// orvane-gen: runs the embedded generator program, or a program file, on a canvas and writes the
// resulting image as a PNG and/or raw dumps of the image, store and layer buffers.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "generator/generator.h"
#include "generator/program.h"
#include "generator/thread_pool.h"
#include "shell/scene.h"
#include "tools/canvas_arena.h"
#include "tools/image_writer.h"
#include "tools/program_file.h"
#include "tools/program_check.h"
#include "tools/safe_file.h"
#include "tools/tool_main.h"

namespace {

// A printf format: the default work budget fills its one %llu.
constexpr const char kUsage[] =
    "usage: orvane-gen [--program FILE] [--tick N] [--fullness N] [--seed N] [--size WxH]\n"
    "                  [--wrap 0|1] [--png FILE] [--dump-image FILE] [--dump-store FILE]\n"
    "                  [--dump-layer FILE] [--max-work N] [--threads N]\n"
    "\n"
    "Runs a texture generator program and writes the image. FILE may be - (standard input or\n"
    "output). Outputs are written only when all of them can be; existing files are replaced whole.\n"
    "  --program FILE     program file to run as stored (default: the embedded program)\n"
    "  --tick N           seed written into the first operator record (default: the tick count)\n"
    "  --fullness N       first strokes of Fullness + 5 pixels (default 60)\n"
    "  --seed N           N in the seed word of a program file's first record, when its operator\n"
    "                     has one, as a saver writes the tick there for a program of its folder\n"
    "  --size WxH         canvas size, 16x16 to 1024x1024 (default 256x256)\n"
    "  --wrap 0|1         1: edges wrap and the image tiles (default 1)\n"
    "  --png FILE         the image as a true-colour PNG\n"
    "  --dump-image FILE  raw bytes of the image buffer (blue, green, red, alpha per pixel)\n"
    "  --dump-store FILE  raw bytes of the store buffer\n"
    "  --dump-layer FILE  raw bytes of the layer buffer\n"
    "  --max-work N       work budget of the program, in units of about one pixel operation\n"
    "                     (default %llu; a program estimated above it is refused)\n"
    "  --threads N        threads that share the work, 1 to %d (default: the processor's cores);\n"
    "                     the image is the same for every count\n"
    "A program file given with --program is patched like the embedded one only when --tick or\n"
    "--fullness is given.\n";

// Parsed command line. An empty optional means "not given", and that is what counts: --tick or
// --fullness decides whether a program file is patched at all, and --seed is used only with
// --program.
struct Options {
    std::optional<std::string> program;
    std::optional<std::uint32_t> tick;
    std::optional<std::int32_t> fullness;
    std::optional<std::uint32_t> seed;
    std::int32_t width = 256, height = 256;
    std::int32_t wrap = 1;
    std::optional<std::string> png, dumpImage, dumpStore, dumpLayer;
    std::uint64_t maxWork = orvane::gen::kDefaultWorkBudget;
    std::optional<int> threads;
};

// The processor's cores, as many threads as the pool takes at most.
int DefaultThreads() {
    // hardware_concurrency() may return 0 when the count is unknown, which gives one thread.
    // Otherwise the core count is capped at the pool's limit.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min<unsigned>(cores, orvane::gen::ThreadPool::kMaxThreads));
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "orvane-gen: %s\n", message.c_str());
    return 2;
}

// Parses a whole decimal integer within [lo, hi].
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    // Refused up front because strtoll on "" returns 0 with end already at the terminator, so an
    // empty value would pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // Reset so that an ERANGE left by an earlier call is not mistaken for this one. Out-of-range
    // text sets errno and is refused, and trailing text such as "12a" stops end short of '\0'.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseSize(const std::string& text, std::int32_t& w, std::int32_t& h) {
    // The size splits at the first x or X, so "256x128" gives 256 and 128. "256x" leaves an empty
    // right side and "16x16x16" leaves "16x16"; ParseInt refuses both.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a, b;
    if (!ParseInt(text.substr(0, x), orvane::gen::kMinCanvasSize, orvane::gen::kMaxCanvasSize, a) ||
        !ParseInt(text.substr(x + 1), orvane::gen::kMinCanvasSize, orvane::gen::kMaxCanvasSize, b))
        return false;
    // The outputs are written only after both sides parse, so a refused --size leaves them
    // unchanged.
    w = std::int32_t(a);
    h = std::int32_t(b);
    return true;
}

std::uint32_t CurrentTick() {
    using namespace std::chrono;
    // Steady-clock milliseconds truncated to 32 bits, so the value wraps every 2^32 ms. The
    // clock's epoch is unspecified, so the value only serves to differ between runs.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The whole run; main() only adds the last word on exceptions.
int Run(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // kUsage is a printf format: its %llu takes the default budget and its %d takes the
            // thread limit.
            std::printf(kUsage, static_cast<unsigned long long>(orvane::gen::kDefaultWorkBudget),
                        orvane::gen::ThreadPool::kMaxThreads);
            // The flush shows whether the help text really reached stdout (for example, through a
            // closed pipe); if not, the exit status is 2.
            return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the help text");
        }
        static const char* const kWithValue[] = {"--program",    "--tick",       "--fullness", "--seed",
                                                 "--size",       "--wrap",       "--png",      "--dump-image",
                                                 "--dump-store", "--dump-layer", "--max-work", "--threads"};
        bool known = false;
        for (const char* name : kWithValue) known = known || arg == name;
        if (!known) return Fail("unknown option '" + arg + "' (see --help)");
        // Every option takes a value. The next argument is consumed as that value even when it
        // looks like an option, so "--png --tick" writes the PNG to a file named "--tick".
        if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
        const std::string value = argv[++i];
        long long n = 0;
        if (arg == "--program") {
            opt.program = value;
        } else if (arg == "--tick") {
            // 0 to 4294967295 is exactly the range of std::uint32_t, so the cast below cannot
            // wrap.
            if (!ParseInt(value, 0, 4294967295LL, n)) return Fail("--tick needs a number from 0 to 4294967295");
            opt.tick = std::uint32_t(n);
        } else if (arg == "--seed") {
            if (!ParseInt(value, 0, 4294967295LL, n)) return Fail("--seed needs a number from 0 to 4294967295");
            opt.seed = std::uint32_t(n);
        } else if (arg == "--fullness") {
            // Any 32-bit value is taken here. No further range is checked before the patch.
            if (!ParseInt(value, -2147483648LL, 2147483647LL, n)) return Fail("--fullness needs a 32-bit number");
            opt.fullness = std::int32_t(n);
        } else if (arg == "--size") {
            // Each side is held to kMinCanvasSize..kMaxCanvasSize by ParseSize.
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
        } else if (arg == "--max-work") {
            char* end = nullptr;
            errno = 0;
            // strtoull accepts a leading '-' and negates the result, so "-1" would become the
            // largest value; the '-' test below refuses it.
            const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || errno != 0 || *end != '\0')
                return Fail("--max-work needs a whole number of work units");
            opt.maxWork = v;
        } else if (arg == "--threads") {
            if (!ParseInt(value, 1, orvane::gen::ThreadPool::kMaxThreads, n))
                return Fail("--threads needs a number from 1 to " + std::to_string(orvane::gen::ThreadPool::kMaxThreads));
            opt.threads = int(n);
        } else {
            // The only known option not handled above is --dump-layer.
            opt.dumpLayer = value;
        }
    }

    std::vector<std::uint8_t> program;
    std::string source = "embedded program";
    if (opt.program) {
        orvane::tools::LoadedProgram loaded = orvane::tools::LoadProgramFile(*opt.program);
        if (!loaded.error.empty()) return Fail(loaded.error);
        program = std::move(loaded.bytes);
        // The source is the name used in CheckProgram's messages.
        source = *opt.program == "-" ? "standard input" : *opt.program;
    } else {
        program = orvane::shell::EmbeddedProgram();
    }
    // A program file is patched only when asked to be; the embedded program as a saver scene is.
    // Patched before the check, so that the program that runs is the program that was checked.
    const std::uint32_t tick = opt.tick.value_or(CurrentTick());
    // A value given for only one of tick and fullness still patches both. For example, "--program
    // f --tick 5" patches tick 5 with fullness 60.
    const std::int32_t fullness = opt.fullness.value_or(60);
    if (!opt.program)
        orvane::gen::PatchProgram(program.data(), program.size(), orvane::shell::ScenePatch(tick, fullness));
    else if (opt.tick || opt.fullness)
        orvane::gen::PatchProgram(program.data(), program.size(), orvane::gen::ProgramPatch{tick, fullness});
    // With the embedded program, --seed is ignored without a message.
    if (opt.seed && opt.program) orvane::gen::PatchSeed(program.data(), program.size(), *opt.seed);
    // The check uses the canvas size and budget of this run. The suffix is appended to a refusal
    // over the budget to point at --max-work.
    const std::string bad = orvane::tools::CheckProgram(source, program.data(), program.size(), opt.width, opt.height,
                                                        opt.maxWork, " (--max-work raises it)");
    if (!bad.empty()) return Fail(bad);

    // Static storage: the compiler lays the generator out as zero pages, which cost nothing
    // until touched (a heap one would be written through, all of its megabyte and more).
    static orvane::gen::Generator generator;
    orvane::gen::Generator* g = &generator;
    orvane::gen::GenSeed(*g, 0);
    // The arena is sized for this canvas. When it is not mapped, its Allocate serves each buffer
    // from the heap.
    orvane::tools::CanvasArena arena(opt.width, opt.height);
    // The buffers go back before the arena does, on every path out of here.
    struct FreeBeforeArena {
        orvane::gen::Generator* g;
        ~FreeBeforeArena() { orvane::gen::FreeCanvas(*g); }
    } freeBeforeArena{g};
    // A nonzero return means the allocation failed. The guard above still runs FreeCanvas on the
    // way out.
    if (orvane::gen::AllocateCanvas(*g, opt.width, opt.height, arena.Source())) return Fail("Not enough memory.");
    g->canvas.WrapEdges = opt.wrap;
    // The pool lives until Run returns, so it outlasts RunGenerator. Its thread count does not
    // change the image.
    orvane::gen::ThreadPool pool(opt.threads.value_or(DefaultThreads()));
    g->Threads = &pool;
    // The embedded program goes through the scene path with the same tick and fullness. A program
    // file runs as patched and checked above.
    if (!opt.program)
        orvane::shell::RunSceneProgram(*g, program, tick, fullness);  // as a saver scene runs it: the same patch
    else
        orvane::gen::RunGenerator(*g, program.data(), program.size(), nullptr);

    // Each raw dump writes ByteCount bytes from its buffer.
    const auto bytes = std::size_t(g->canvas.ByteCount);
    const auto& c = g->canvas;
    // Declared outside the if because outputs keeps only a pointer to these bytes, which must stay
    // alive until WriteOutputs.
    std::vector<std::uint8_t> png;
    std::vector<orvane::tools::OutputFile> outputs;
    if (opt.png) {
        png = orvane::tools::EncodePng(c.ImageBuffer.get(), c.Width, c.Height);
        if (png.empty()) return Fail("cannot encode the PNG");
        outputs.push_back({*opt.png, png.data(), png.size()});
    }
    if (opt.dumpImage) outputs.push_back({*opt.dumpImage, c.ImageBuffer.get(), bytes});
    if (opt.dumpStore) outputs.push_back({*opt.dumpStore, c.StoreBuffer.get(), bytes});
    if (opt.dumpLayer) outputs.push_back({*opt.dumpLayer, c.LayerBuffer.get(), bytes});
    // All collected outputs are written in one call. With no output options given, the list is
    // empty.
    const std::string error = orvane::tools::WriteOutputs(outputs);
    if (!error.empty()) return Fail(error);
    return 0;
}

}  // namespace

// GuardedMain receives the tool's name, the status 2 and Run.
int main(int argc, char** argv) { return orvane::tools::GuardedMain("orvane-gen", 2, Run, argc, argv); }
