// The WebAssembly entry points of the playground page: run a program as orvane-gen does, hand the
// image and its PNG to JavaScript, check opened program files. Plain C functions over one result
// kept here between calls; JavaScript (web/site/orvane.js) wraps them.
//
// Entry points (all return at once; none keeps a pointer the caller passed in):
//   orv_alloc(n) / orv_free(p)             memory for arguments written by JavaScript
//   orv_embedded_program() / _size()       the saver's embedded program, unpatched
//   orv_run(prog, size, tick, fullness, patch, w, h, wrap)   0 ran, 1 not enough memory
//   orv_image() / orv_image_bytes()        the ImageBuffer of the last run (ByteCount bytes)
//   orv_image_width() / orv_image_height()
//   orv_encode_png()  / orv_png() / orv_png_bytes()   that image as orvane-gen --png writes it
//   orv_check_program(name, prog, size, w, h)  "" or orvane-gen's one-line error for the file
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "resources/generator_program.h"
#include "tools/png_encoder.h"
#include "tools/program_check.h"

namespace {

// What the last calls produced; read by JavaScript through the getters below.
struct Playground {
    std::unique_ptr<orvane::gen::Generator> gen;  // the last run's generator (a fresh one every run)
    std::vector<std::uint8_t> png;                // the last orv_encode_png
    std::string text;                             // the last string result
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

// As orvane-gen runs a program: a fresh generator seeded with 0, a zeroed canvas, WrapEdges, and
// the first record patched from tick and Fullness when `patch` is set. The program bytes are
// copied first, so the caller's stay as they were.
EMSCRIPTEN_KEEPALIVE int orv_run(const std::uint8_t* program, std::uint32_t size, std::uint32_t tick,
                                 std::int32_t fullness, int patch, int width, int height, int wrap) {
    Playground& p = State();
    p.gen.reset();
    p.png.clear();
    auto g = std::make_unique<orvane::gen::Generator>();
    orvane::gen::GenSeed(*g, 0);
    if (orvane::gen::AllocateCanvas(*g, width, height)) return 1;
    g->canvas.WrapEdges = wrap;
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

EMSCRIPTEN_KEEPALIVE int orv_encode_png() {
    Playground& p = State();
    if (!p.gen) return 1;
    const auto& c = p.gen->canvas;
    p.png = orvane::tools::EncodePng(c.ImageBuffer.get(), c.Width, c.Height);
    return p.png.empty() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_png() { return State().png.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t orv_png_bytes() { return std::uint32_t(State().png.size()); }

EMSCRIPTEN_KEEPALIVE const char* orv_check_program(const char* name, const std::uint8_t* program, std::uint32_t size,
                                                   int width, int height) {
    Playground& p = State();
    p.text = orvane::tools::CheckProgramBytes(name, program, size, width, height);
    return p.text.c_str();
}

}  // extern "C"
