// Test helper built twice, natively (GLX, FreeType outlines) and for Windows (WGL outlines, run
// under Wine): draws frames of the scene with fixed inputs (a black texture, a steady light, the
// text at a fixed point of its tumble) and prints where the text's pixels lie, so that the two
// builds' centring of the same string can be compared.
//   text_probe WIDTH HEIGHT TEXT_TIME TEXT...  ->  per text "bbox X0 Y0 X1 Y1" (inclusive, row 0 at the
//   top) or "bbox none"
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include "shell/win32/wgl_context.h"
#include "shell/win32/window.h"
#else
#include "shell/x11/glx_context.h"
#include "shell/linux/outline_font.h"
#include "shell/x11/x11_window.h"
#endif

#include "render/gl.h"
#include "render/renderer.h"

namespace {

// Draws two frames (the second shows the steady state) and reads the back buffer.
void Probe(int width, int height, float textTime, const char* text, const orvane::render::TextFont& font) {
    orvane::render::Renderer renderer;
    const std::vector<std::uint8_t> black(256 * 256 * 4, 0);
    orvane::render::SetupRenderer(renderer, black.data(), 256, 256, width, height);
    orvane::render::FrameInputs in;
    in.FadeLevel = 5;
    in.TextTime = textTime;
    in.TimeMode = 0;
    in.Text = text;
    in.Font = &font;
    orvane::render::DrawFrame(renderer, in);
    orvane::render::DrawFrame(renderer, in);

    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            if (p[0] + p[1] + p[2] < 30) continue;
            const int top = height - 1 - y;
            x0 = x < x0 ? x : x0, x1 = x > x1 ? x : x1;
            y0 = top < y0 ? top : y0, y1 = top > y1 ? top : y1;
        }
    if (x1 < 0) std::printf("bbox none\n");
    else std::printf("bbox %d %d %d %d\n", x0, y0, x1, y1);
    std::fflush(stdout);
    orvane::render::ReleaseRenderer(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: text_probe WIDTH HEIGHT TEXT_TIME TEXT...\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const float textTime = float(std::atof(argv[3]));
    orvane::render::TextFont font;
#if defined(_WIN32)
    HWND hwnd = CreateWindowExA(0, "STATIC", "text probe", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    HDC dc = GetDC(hwnd);
    if (!SetupPixelFormat(dc)) return 1;
    HGLRC rc = CreateRenderContext(dc);
    CreateTextFont(dc, font);
    for (int i = 4; i < argc; ++i) Probe(width, height, textTime, argv[i], font);
    DeleteTextFont(font);
    DestroyRenderContext(rc);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
#else
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    orvane::x11::HackWindow window;
    orvane::x11::GlContext gl;
    if (!orvane::x11::OpenHackWindow(window, dpy, orvane::linux_shell::WindowMode::Own, 0, false,
                                     orvane::x11::ChooseGlVisual, orvane::x11::VisualHoldsScene) ||
        !orvane::x11::CreateGlContext(gl, dpy, window.visual, window.drawable))
        return 1;
    XResizeWindow(dpy, window.drawable, unsigned(width), unsigned(height));
    XSync(dpy, False);
    orvane::linux_shell::CreateTextFont(font, orvane::linux_shell::FindTextFace());
    for (int i = 4; i < argc; ++i) Probe(width, height, textTime, argv[i], font);
    orvane::linux_shell::DeleteTextFont(font);
    orvane::x11::DestroyGlContext(gl);
    orvane::x11::CloseHackWindow(window);
    XCloseDisplay(dpy);
#endif
    return 0;
}
