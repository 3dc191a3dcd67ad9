// The WebAssembly entry points of the playground's saver view: the scene core (clocks, fades, scene
// changes, new textures) and the renderer's frame numbers, handed to the page's WebGL drawing
// (web/site/saver.js) as a block of floats per frame. Nothing of the scene's recipe is in
// JavaScript; the page only draws what this gives it.
//
// Entry points:
//   orv_setting_count() / orv_setting_name(i) / _kind / _title / _description / _default /
//     _default_text / _min / _max          the settings table's rows that the web offers
//   orv_saver_set(name, value) / orv_saver_set_text(name, text)   one setting, by its table name
//   orv_saver_start(program, size, w, h, wrap, patch, tick, fullness, now)   a new saver run
//   orv_saver_program(program, size, w, h, wrap, patch, fullness)         what later scenes run
//   orv_saver_frame(now, hour, minute, second)                            one loop round
//   orv_saver_texture() / _width() / _height()   a new scene's image, once (null when none)
//   orv_saver_line()                              the text line of the last frame ("" for none)
//   orv_saver_mesh()                              the layer mesh: 24 x (x, y, u, v)
#include <emscripten/emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/frame_math.h"
#include "shell/scene.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

namespace {

using orvane::render::FrameMath;

// The layout of the float block orv_saver_frame returns (saver.js reads it by these indices).
enum FrameSlot {
    kLayerColour = 0,   // 3: lit colour of every layer vertex (red, green, blue)
    kLayer1Turn = 3,    // 2: a, b of layer 1
    kLayer2Turn = 5,    // 2: a, b of layer 2
    kTextMatrix = 7,    // 16: projection x modelview of the text, column-major
    kTextColour = 23,   // 1: grey of the text as lit
    kTextShown = 24,    // 1: 1 when a line is drawn
    kTextBlend = 25,    // 1: 1 when the text blends (one, destination colour)
    kFadeLevel = 26,    // 4: FadeLevel, LayerTime, LayerTimeFast, TextTime (for the page's status)
    kNewTexture = 30,   // 1: 1 when a new scene's image waits for orv_saver_texture
    kFrameSlots = 32
};

struct SaverView {
    orvane::shell::SaverSettings settings;  // the saver's settings; the page edits them
    orvane::shell::Scene scene;             // the scene core; OpenScene'd by orv_saver_start
    bool running = false;
    orvane::render::LayerCarry carry;       // what the previous frame left for the layers' light
    std::array<float, kFrameSlots> frame{};
    char clock[9] = "00:00:00";
    std::string line;                       // the text line of the last frame
    orvane::shell::SceneImage texture;      // a new scene's image until orv_saver_texture takes it
    orvane::shell::SceneImage taken;        // the image orv_saver_texture gave last (its size)
};

SaverView& View() {
    static SaverView v = [] {
        SaverView init;
        orvane::shell::SetDefaults(init.settings);
        return init;
    }();
    return v;
}

// 4x4 matrices, column-major as GL keeps them.
using Mat4 = std::array<double, 16>;

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[std::size_t(k * 4 + r)] * b[std::size_t(c * 4 + k)];
            out[std::size_t(c * 4 + r)] = sum;
        }
    return out;
}

Mat4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The matrices of gluPerspective, glTranslatef and glRotatef.
Mat4 Perspective(double fovY, double aspect, double zNear, double zFar) {
    const double f = 1.0 / std::tan(fovY * M_PI / 360.0);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

Mat4 Translation(double x, double y, double z) {
    Mat4 m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Mat4 Rotation(double degrees, double x, double y, double z) {
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

// The frame's numbers into the float block. The text is drawn flat (no outline font here): its
// face is lit as the outline's cap that faces the viewer would be, global ambient plus light 0.
void FillFrame(SaverView& v, const FrameMath& m, int blend) {
    auto& f = v.frame;
    const auto colour = orvane::render::LayerVertexColour(v.carry, m);
    for (int c = 0; c < 3; ++c) f[std::size_t(kLayerColour + c)] = colour[std::size_t(c)];
    f[kLayer1Turn] = m.Layer1.a;
    f[kLayer1Turn + 1] = m.Layer1.b;
    f[kLayer2Turn] = m.Layer2.a;
    f[kLayer2Turn + 1] = m.Layer2.b;

    using namespace orvane::render;
    const Mat4 modelview = Multiply(
        Multiply(Multiply(Translation(0, 0, m.TextShiftZ), Rotation(m.TextAngleX, 1, 0, 0)), Rotation(m.TextAngleY, 0, 1, 0)),
        Rotation(m.TextAngleZ, 0, 0, 1));
    const Mat4 mvp = Multiply(Perspective(kTextFovY, kTextAspect, kTextNear, kTextFar), modelview);
    for (int i = 0; i < 16; ++i) f[std::size_t(kTextMatrix + i)] = float(mvp[std::size_t(i)]);
    const double facing = std::fabs(modelview[10]);  // z of the face's normal in eye space
    const double lit = m.TextGrey * (0.2 + facing);
    f[kTextColour] = float(lit > 1 ? 1 : lit);
    f[kTextShown] = m.TextLine != nullptr && m.TextLine[0] != '\0' ? 1.0f : 0.0f;
    f[kTextBlend] = blend != 0 ? 1.0f : 0.0f;
    v.line = m.TextLine != nullptr ? m.TextLine : "";
}

// The page's program and controls for the scene's runs. Fullness is the page's own control; like
// every setting it is brought into its table's range before a scene runs with it.
void UseProgram(SaverView& v, const std::uint8_t* program, std::uint32_t size, int width, int height, int wrap,
                int patch, std::int32_t fullness) {
    auto& s = v.scene;
    v.settings.Fullness = fullness;
    orvane::shell::ClampSettings(v.settings);
    s.program.assign(program, program + size);
    s.CanvasWidth = width;
    s.CanvasHeight = height;
    s.WrapEdges = wrap;
    s.PatchProgram = patch != 0;
}

// Row i of those the web offers (UsedBy kFrontEndWeb), or nullptr.
const orvane::shell::SettingInfo* WebSetting(int i) {
    using namespace orvane::shell;
    for (const SettingInfo& s : kSettingTable)
        if (UsedBy(s, kFrontEndWeb) && i-- == 0) return &s;
    return nullptr;
}
static_assert(int(orvane::shell::SettingKind::ScrollBar) == 0 && int(orvane::shell::SettingKind::Checkbox) == 1 &&
                  int(orvane::shell::SettingKind::Text) == 2,
              "saver.js reads the kinds as 0, 1, 2");

}  // namespace

extern "C" {

// The rows of the settings table that the web offers, for the page's form: how many, and each
// one's fields by its index among them.
EMSCRIPTEN_KEEPALIVE int orv_setting_count() {
    int n = 0;
    while (WebSetting(n) != nullptr) ++n;
    return n;
}
EMSCRIPTEN_KEEPALIVE const char* orv_setting_name(int i) { return WebSetting(i)->name; }
// 0 a scroll bar (a number in min..max), 1 a checkbox (0 or 1), 2 a text of at most max characters.
EMSCRIPTEN_KEEPALIVE int orv_setting_kind(int i) { return int(WebSetting(i)->kind); }
EMSCRIPTEN_KEEPALIVE const char* orv_setting_title(int i) { return WebSetting(i)->title; }
EMSCRIPTEN_KEEPALIVE const char* orv_setting_description(int i) { return WebSetting(i)->description; }
EMSCRIPTEN_KEEPALIVE int orv_setting_default(int i) { return WebSetting(i)->defaultValue; }
EMSCRIPTEN_KEEPALIVE const char* orv_setting_default_text(int i) {
    const char* t = WebSetting(i)->defaultText;
    return t != nullptr ? t : "";
}
EMSCRIPTEN_KEEPALIVE int orv_setting_min(int i) { return WebSetting(i)->minValue; }
EMSCRIPTEN_KEEPALIVE int orv_setting_max(int i) { return WebSetting(i)->maxValue; }

// One number setting by its table name, brought into the table's range.
EMSCRIPTEN_KEEPALIVE void orv_saver_set(const char* name, int value) {
    const orvane::shell::SettingInfo* s = orvane::shell::FindSettingByName(name);
    if (s == nullptr || s->number == nullptr) return;
    View().settings.*s->number = value;
    orvane::shell::ClampSettings(View().settings);
}

// One text setting by its table name (bytes; a longer text is cut as the store cuts it).
EMSCRIPTEN_KEEPALIVE void orv_saver_set_text(const char* name, const char* text) {
    const orvane::shell::SettingInfo* s = orvane::shell::FindSettingByName(name);
    if (s != nullptr && s->text != nullptr) orvane::shell::StoreText(View().settings.*s->text, text, std::strlen(text) + 1);
}

// A saver run from the page's program: its first scene is the texture of `tick` (the preview's
// image, made again by the scene core), later scenes seed from their start time. 1: no canvas.
EMSCRIPTEN_KEEPALIVE int orv_saver_start(const std::uint8_t* program, std::uint32_t size, int width, int height,
                                         int wrap, int patch, std::uint32_t tick, std::int32_t fullness,
                                         std::uint32_t now) {
    SaverView& v = View();
    orvane::shell::CloseScene(v.scene);
    v.scene = orvane::shell::Scene{};
    v.scene.InlineGeneration = true;  // this build has no threads: the core generates on the caller's
    UseProgram(v, program, size, width, height, wrap, patch, fullness);
    v.carry = {};
    v.texture = {};
    v.running = orvane::shell::OpenScene(v.scene, v.settings, tick);
    if (!v.running) return 1;
    UseProgram(v, program, size, width, height, wrap, patch, fullness);  // OpenScene loads the embedded one
    orvane::shell::StartFirstScene(v.scene, tick);
    // The core's first round takes the texture (made inline) and starts the scene clock at `now`.
    v.texture = orvane::shell::StepScene(v.scene, now, v.clock, nullptr).texture;
    return 0;
}

EMSCRIPTEN_KEEPALIVE void orv_saver_program(const std::uint8_t* program, std::uint32_t size, int width, int height,
                                            int wrap, int patch, std::int32_t fullness) {
    UseProgram(View(), program, size, width, height, wrap, patch, fullness);
}

// One round of the saver's loop at `now`: the frame to draw from the clocks as they stood, then
// the scene core's step (timer, fade, a new scene when the fade-out ends, clocks).
EMSCRIPTEN_KEEPALIVE const float* orv_saver_frame(std::uint32_t now, int hour, int minute, int second) {
    SaverView& v = View();
    orvane::shell::FormatClockText(v.clock, unsigned(hour), unsigned(minute), unsigned(second));
    const orvane::shell::SceneStep step = orvane::shell::StepScene(v.scene, now, v.clock, nullptr);
    const FrameMath m = orvane::render::ComputeFrameMath(step.frame);
    FillFrame(v, m, v.settings.Blend);
    v.carry = orvane::render::LayerCarryAfter(m);
    if (step.texture.pixels != nullptr) v.texture = step.texture;
    const auto& c = v.scene.clock;
    v.frame[kFadeLevel] = c.FadeLevel;
    v.frame[kFadeLevel + 1] = c.LayerTime;
    v.frame[kFadeLevel + 2] = c.LayerTimeFast;
    v.frame[kFadeLevel + 3] = c.TextTime;
    v.frame[kNewTexture] = v.texture.pixels != nullptr ? 1.0f : 0.0f;
    return v.frame.data();
}

// The new scene's image, once (null when none waits).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orv_saver_texture() {
    SaverView& v = View();
    v.taken = v.texture;
    v.texture = {};
    v.frame[kNewTexture] = 0;
    return v.taken.pixels;
}
EMSCRIPTEN_KEEPALIVE int orv_saver_width() { return View().taken.width; }
EMSCRIPTEN_KEEPALIVE int orv_saver_height() { return View().taken.height; }

EMSCRIPTEN_KEEPALIVE const char* orv_saver_line() { return View().line.c_str(); }

EMSCRIPTEN_KEEPALIVE const float* orv_saver_mesh() {
    static const auto mesh = [] {
        std::array<float, 8 * 3 * 4> out{};
        std::size_t i = 0;
        for (const auto& tri : orvane::render::kLayerMesh)
            for (const auto& vertex : tri) {
                const auto at = orvane::render::MeshPosition(vertex);
                out[i++] = at.x;
                out[i++] = at.y;
                out[i++] = vertex.u;
                out[i++] = vertex.v;
            }
        return out;
    }();
    return mesh.data();
}

}  // extern "C"
