// Test-only viewer: renders the saver's frame off-screen into a PNG, to look at it.
//   render_frame_png OUT.png [--tick N] [--fade F] [--t1 T] [--t2 T] [--t3 T] [--size WxH]
//                    [--text STR] [--no-text] [--blend] [--frames N]
// The texture is the embedded program's at the given tick; the text uses block glyphs (the real
// outline font is a platform service), one box per character, 0.7 wide, extruded 0.2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "render/renderer.h"
#include "resources/generator_program.h"
#include "render/gl.h"
#include "shell/osmesa/offscreen_context.h"
#include "tools/image_writer.h"

// Mesa keeps a few bytes per MakeCurrent past DestroyContext (see renderer_test.cpp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

// Draws a solid box in immediate mode between z 0 (front) and z -0.2 (back), so glyphs are
// extruded 0.2. Each of the six quads carries its outward normal, so light 0 shades the faces
// differently.
void Box(float x0, float y0, float x1, float y1) {
    const float z0 = 0.0f, z1 = -0.2f;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(x0, y0, z0); glVertex3f(x1, y0, z0); glVertex3f(x1, y1, z0); glVertex3f(x0, y1, z0);
    glNormal3f(0, 0, -1);
    glVertex3f(x0, y0, z1); glVertex3f(x0, y1, z1); glVertex3f(x1, y1, z1); glVertex3f(x1, y0, z1);
    glNormal3f(-1, 0, 0);
    glVertex3f(x0, y0, z0); glVertex3f(x0, y1, z0); glVertex3f(x0, y1, z1); glVertex3f(x0, y0, z1);
    glNormal3f(1, 0, 0);
    glVertex3f(x1, y0, z0); glVertex3f(x1, y0, z1); glVertex3f(x1, y1, z1); glVertex3f(x1, y1, z0);
    glNormal3f(0, 1, 0);
    glVertex3f(x0, y1, z0); glVertex3f(x1, y1, z0); glVertex3f(x1, y1, z1); glVertex3f(x0, y1, z1);
    glNormal3f(0, -1, 0);
    glVertex3f(x0, y0, z0); glVertex3f(x0, y0, z1); glVertex3f(x1, y0, z1); glVertex3f(x1, y0, z0);
    glEnd();
}

// Compiles one display list per character code into a 256-list block. Codes up to the space draw
// nothing but still move the pen. A colon draws two small squares and advances 0.35. Every other
// code draws one box 0.55 wide and 0.72 tall, and advances 0.7.
orvane::render::TextFont MakeBlockFont() {
    orvane::render::TextFont font;
    font.FontListBase = glGenLists(256);
    for (int n = 0; n < 255; ++n) {
        const bool colon = n == ':';
        const float advance = colon ? 0.35f : 0.7f;
        glNewList(font.FontListBase + n, GL_COMPILE);
        if (n > ' ') {
            if (colon) {
                Box(0.1f, 0.1f, 0.25f, 0.25f);
                Box(0.1f, 0.45f, 0.25f, 0.6f);
            } else {
                Box(0.05f, 0.0f, 0.6f, 0.72f);
            }
        }
        glTranslatef(advance, 0.0f, 0.0f);  // outline lists advance the pen themselves
        glEndList();
        // Must equal the translate compiled above: the renderer centres the text by the sum of
        // these values, so a mismatch would shift the whole line off centre.
        font.GlyphMetrics[n].cellIncX = advance;
    }
    return font;
}

}  // namespace

// Defaults when no option is given: tick 388, 640x480, two frames, FadeLevel 5, and the clock text
// unless --text is passed. --text also sets TimeMode 0, so the user text is chosen instead of the
// clock.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_frame_png OUT.png [options]\n");
        return 2;
    }
    std::string out = argv[1];
    unsigned tick = 388;
    int width = 640, height = 480, frames = 2;
    orvane::render::FrameInputs in;
    in.FadeLevel = 5;
    in.Text = "Orvane";
    in.ClockText = "12:34:56";
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // A value option at the end of the line reads "0", and the ++i that follows ends the loop.
        const char* v = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--tick") tick = unsigned(std::strtoul(v, nullptr, 10)), ++i;
        else if (a == "--fade") in.FadeLevel = std::strtof(v, nullptr), ++i;
        else if (a == "--t1") in.LayerTime = std::strtof(v, nullptr), ++i;
        else if (a == "--t2") in.LayerTimeFast = std::strtof(v, nullptr), ++i;
        else if (a == "--t3") in.TextTime = std::strtof(v, nullptr), ++i;
        else if (a == "--frames") frames = std::atoi(v), ++i;
        else if (a == "--size") std::sscanf(v, "%dx%d", &width, &height), ++i;
        else if (a == "--text") in.Text = argv[i + 1], in.TimeMode = 0, ++i;
        else if (a == "--no-text") in.Show3DText = 0;
        else if (a == "--blend") in.Blend = 1;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }

    // Builds the scene texture: a generator seeded with 0 on a 256x256 canvas with wrapping edges
    // runs the embedded program, with the patch choosing the tick.
    auto g = std::make_unique<orvane::gen::Generator>();
    orvane::gen::GenSeed(*g, 0);
    // A nonzero result from AllocateCanvas is treated as failure and ends with exit code 1.
    if (orvane::gen::AllocateCanvas(*g, 256, 256)) return 1;
    g->canvas.WrapEdges = 1;
    std::vector<std::uint8_t> program(orvane::res::kGeneratorProgram,
                                      orvane::res::kGeneratorProgram + orvane::res::kGeneratorProgramSize);
    orvane::gen::ProgramPatch patch;
    patch.tick = tick;
    orvane::gen::RunGenerator(*g, program.data(), program.size(), &patch);

    // The context must exist and be current before SetupRenderer and glGenLists make any GL call.
    orvane::osmesa::OffscreenContext ctx(width, height);
    orvane::render::Renderer r;
    orvane::render::SetupRenderer(r, g->canvas.ImageBuffer.get(), 256, 256, width, height);
    const orvane::render::TextFont font = MakeBlockFont();
    in.Font = &font;
    // The material set from FadeLevel lights the next frame's layers, so a single frame would
    // still show the default material. The default of two frames shows the steady picture.
    for (int f = 0; f < frames; ++f) orvane::render::DrawFrame(r, in);

    // Rows are read bottom-up into top-down order as BGRA, the layout handed to WritePng.
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    glFinish();
    for (int y = 0; y < height; ++y)
        glReadPixels(0, height - 1 - y, width, 1, GL_BGRA, GL_UNSIGNED_BYTE, &bgra[std::size_t(y) * width * 4]);
    // The pixels are already copied out, so GL objects can be freed before the file is written.
    orvane::render::ReleaseRenderer(r);
    glDeleteLists(font.FontListBase, 256);
    return orvane::tools::WritePng(out, bgra.data(), width, height) ? 0 : 1;
}
