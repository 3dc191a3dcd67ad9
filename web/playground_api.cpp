// The WebAssembly entry points of the playground page: run a program as orvane-gen does, hand the
// image and its PNG to JavaScript, check opened program files. Plain C functions over one result
// kept here between calls; JavaScript (web/site/orvane.js) wraps them.
//
// Entry points (all return at once; none keeps a pointer the caller passed in):
//   orv_alloc(n) / orv_free(p)             memory for arguments written by JavaScript
//   orv_embedded_program() / _size()       the saver's embedded program, unpatched
//   orv_run(prog, size, tick, fullness, patch, w, h, wrap, threads)   0 ran, 1 not enough memory
//   orv_max_threads()                      the most threads orv_run uses (1 without threads)
//   orv_image() / orv_image_bytes()        the ImageBuffer of the last run (ByteCount bytes)
//   orv_image_width() / orv_image_height()
//   orv_encode_png(bgra, w, h) / orv_png() / orv_png_bytes()   an image as orvane-gen --png writes it
//   orv_check_program(name, prog, size, w, h)  "" or orvane-gen's one-line error for the file
//   orv_assemble(text) / orv_program() / orv_program_bytes()   the text form to program bytes
//   orv_error_line() / orv_error_message() / orv_record_line(i) what went wrong, and where
//   orv_disassemble(prog, size)                 program bytes to the text form ("" and a message)
//   orv_catalogue()                             operators and their words as JSON, for completion
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/program.h"
#include "generator/thread_pool.h"
#include "resources/generator_program.h"
#include "tools/png_encoder.h"
#include "tools/program_check.h"
#include "tools/program_text.h"

namespace {

// What the last calls produced; read by JavaScript through the getters below.
struct Playground {
    std::unique_ptr<orvane::gen::Generator> gen;  // the last run's generator (a fresh one every run)
    std::unique_ptr<orvane::gen::ThreadPool> pool;  // the threads of the last run, kept for the next
    std::vector<std::uint8_t> png;                // the last orv_encode_png's file
    orvane::text::Assembled assembled;            // the last orv_assemble
    std::string text;                             // the last string result
    std::string message;                          // why the last orv_assemble or orv_disassemble failed
    int checkedRecord = -1;                       // the record the last orv_check_program refused
};

Playground& State() {
    static Playground p;
    return p;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* orv_alloc(std::uint32_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
EMSCRIPTEN_KEEPALIVE void orv_free(void* p) { std::free(p); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_embedded_program() { return orvane::res::kGeneratorProgram; }
EMSCRIPTEN_KEEPALIVE std::uint32_t orv_embedded_program_size() { return orvane::res::kGeneratorProgramSize; }

// The threads a run may use: the pool's size in the build with threads (its workers start with the
// module: PTHREAD_POOL_SIZE, web/CMakeLists.txt), the calling thread alone in the other.
#if defined(__EMSCRIPTEN_PTHREADS__)
constexpr int kMaxThreads = 8;
#else
constexpr int kMaxThreads = 1;
#endif
EMSCRIPTEN_KEEPALIVE int orv_max_threads() { return kMaxThreads; }

// As orvane-gen runs a program: a fresh generator seeded with 0, a zeroed canvas, WrapEdges, and
// the first record patched from tick and Fullness when `patch` is set; on `threads` threads
// (clamped to 1 .. orv_max_threads(); the same image for any count). The program bytes are
// copied first, so the caller's stay as they were.
EMSCRIPTEN_KEEPALIVE int orv_run(const std::uint8_t* program, std::uint32_t size, std::uint32_t tick,
                                 std::int32_t fullness, int patch, int width, int height, int wrap, int threads) {
    Playground& p = State();
    p.gen.reset();
    auto g = std::make_unique<orvane::gen::Generator>();
    orvane::gen::GenSeed(*g, 0);
    if (orvane::gen::AllocateCanvas(*g, width, height)) return 1;
    g->canvas.WrapEdges = wrap;
    threads = threads < 1 ? 1 : threads > kMaxThreads ? kMaxThreads : threads;
    if (!p.pool || p.pool->Threads() != threads) {
        p.pool.reset();
        p.pool = std::make_unique<orvane::gen::ThreadPool>(threads);
    }
    g->Threads = p.pool.get();
    std::vector<std::uint8_t> copy(program, program + size);
    const orvane::gen::ProgramPatch patchWords{tick, fullness};
    orvane::gen::RunGenerator(*g, copy.data(), copy.size(), patch != 0 ? &patchWords : nullptr);
    p.gen = std::move(g);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_image() {
    const Playground& p = State();
    return p.gen ? p.gen->canvas.ImageBuffer.get() : nullptr;
}
EMSCRIPTEN_KEEPALIVE std::uint32_t orv_image_bytes() {
    const Playground& p = State();
    return p.gen ? std::uint32_t(p.gen->canvas.ByteCount) : 0;
}
EMSCRIPTEN_KEEPALIVE int orv_image_width() { return State().gen ? State().gen->canvas.Width : 0; }
EMSCRIPTEN_KEEPALIVE int orv_image_height() { return State().gen ? State().gen->canvas.Height : 0; }

// An image (the page keeps the ImageBuffer bytes of what it shows) as orvane-gen --png writes it.
EMSCRIPTEN_KEEPALIVE int orv_encode_png(const std::uint8_t* bgra, int width, int height) {
    Playground& p = State();
    p.png = orvane::tools::EncodePng(bgra, width, height);
    return p.png.empty() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_png() { return State().png.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t orv_png_bytes() { return std::uint32_t(State().png.size()); }

// The one-line verdict orvane-gen gives on these program bytes, on the copy that would run: the
// first record patched from tick and Fullness when `patch` is set (patched words can change the
// work estimate). "" when the program may run.
EMSCRIPTEN_KEEPALIVE const char* orv_check_program(const char* name, const std::uint8_t* program, std::uint32_t size,
                                                   int width, int height, std::uint32_t tick, std::int32_t fullness,
                                                   int patch) {
    Playground& p = State();
    std::vector<std::uint8_t> copy(program, program + size);
    if (patch != 0) orvane::gen::PatchProgram(copy.data(), copy.size(), orvane::gen::ProgramPatch{tick, fullness});
    const auto err = orvane::gen::ValidateProgram(copy.data(), copy.size(), width, height);
    p.text = err ? orvane::tools::DescribeProgramError(name, *err) : std::string();
    p.checkedRecord = err ? int(err->record) : -1;
    return p.text.c_str();
}
// The record (0 the header) that the last orv_check_program refused, or -1.
EMSCRIPTEN_KEEPALIVE int orv_check_record() { return State().checkedRecord; }

// 0: the text assembled; 1: it did not (orv_error_line, orv_error_message say where and why).
EMSCRIPTEN_KEEPALIVE int orv_assemble(const char* text) {
    Playground& p = State();
    p.assembled = orvane::text::AssembleProgram(text);
    p.message = p.assembled.error ? p.assembled.error->message : "";
    return p.assembled.error ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_program() { return State().assembled.bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t orv_program_bytes() { return std::uint32_t(State().assembled.bytes.size()); }
EMSCRIPTEN_KEEPALIVE int orv_error_line() {
    const Playground& p = State();
    return p.assembled.error ? p.assembled.error->line : 0;
}
EMSCRIPTEN_KEEPALIVE const char* orv_error_message() { return State().message.c_str(); }
// The text line of record i of the last assembled program (0 the header), or 0 when unknown.
EMSCRIPTEN_KEEPALIVE int orv_record_line(std::uint32_t i) {
    const auto& lines = State().assembled.recordLines;
    return i < lines.size() ? lines[i] : 0;
}

EMSCRIPTEN_KEEPALIVE const char* orv_disassemble(const std::uint8_t* program, std::uint32_t size) {
    Playground& p = State();
    orvane::text::Disassembled d = orvane::text::DisassembleProgram(program, size);
    p.message = d.error.value_or("");
    p.text = std::move(d.text);
    return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* orv_catalogue() {
    Playground& p = State();
    p.text = orvane::text::OperatorCatalogueJson();
    return p.text.c_str();
}

}  // extern "C"
