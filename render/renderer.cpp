// Renderer set-up, the scene texture and the per-frame drawing of the two layers and the text.
// Plain OpenGL 1.1 fixed function; the only state kept between frames is the GL state itself
// (the frame relies on what the previous frame left behind; see DrawFrame).
#include "render/renderer.h"

#include <cmath>

#include "render/gl.h"

namespace orvane::render {
namespace {

// One LayerMesh vertex: grid position (0..2, 0..2) and texture coordinate.
struct MeshVertex {
    float gridX, gridY, u, v;
};

// 8 triangles over a 2x2 grid; corners take texture (0,0), the centre (1,1), edge midpoints (0,1),
// so every quarter shows the texture folded about its diagonal (a four-fold mirror).
constexpr MeshVertex kLayerMesh[8][3] = {
    {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}},
    {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}},
    {{1, 0, 0, 1}, {2, 0, 0, 0}, {1, 1, 1, 1}},
    {{2, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 0, 1}},
    {{0, 1, 0, 1}, {1, 1, 1, 1}, {0, 2, 0, 0}},
    {{1, 1, 1, 1}, {1, 2, 0, 1}, {0, 2, 0, 0}},
    {{1, 1, 1, 1}, {2, 1, 0, 1}, {2, 2, 0, 0}},
    {{1, 1, 1, 1}, {2, 2, 0, 0}, {1, 2, 0, 1}},
};

// Angular rates of the clocks (radians per clock unit): pi/21, pi/19, pi/23, pi/90, pi/75,
// pi/10, pi/5, pi/8.
constexpr float kRate21 = 0.14959965f;
constexpr float kRate19 = 0.16534698f;
constexpr float kRate23 = 0.13659098f;
constexpr float kRate90 = 0.03490659f;
constexpr float kRate75 = 0.04188790f;
constexpr float kRate10 = 0.31415927f;
constexpr float kRate5 = 0.62831853f;
constexpr float kRate8 = 0.39269908f;

// Turn and stretch of one layer's texture coordinates: (u, v) -> (a*u - b*v, a*v + b*u).
struct TexTurn {
    float a, b;
};

void DrawMeshTriangle(const MeshVertex (&tri)[3], TexTurn turn, float z) {
    glBegin(GL_TRIANGLES);
    for (const MeshVertex& p : tri) {
        glTexCoord2f(turn.a * p.u - turn.b * p.v, turn.a * p.v + turn.b * p.u);
        glVertex3f(p.gridX - 1.0f, 1.0f - p.gridY, z);
    }
    glEnd();
}

}  // namespace

void SetupRenderer(Renderer& r, const std::uint8_t* image, int imageWidth, int imageHeight, int viewportWidth,
                   int viewportHeight) {
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glShadeModel(GL_SMOOTH);

    // A new object for the new scene; the previous scene's goes, so exactly one holds the scene.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (r.SceneTexture != 0) {
        const GLuint previous = r.SceneTexture;
        glDeleteTextures(1, &previous);
    }
    r.SceneTexture = texture;

    // Wrap modes stay at repeat and the environment at modulate (the GL defaults).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No image: the texture stays incomplete and the layers draw untextured, as after a failed upload.
    if (image != nullptr && imageWidth > 0 && imageHeight > 0) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, imageWidth, imageHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, image);
    }

    r.ViewportWidth = viewportWidth;
    r.ViewportHeight = viewportHeight;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The look depends on this exact order of state changes (see the notes in the body):
// the layers are drawn before colour material is switched on, so their material is the text
// colour of the previous frame; with the text off, light 0 and colour material stay on into the
// next frame's layers.
void DrawFrame(Renderer& r, const FrameInputs& in) {
    const float t1 = in.LayerTime;
    const float t2 = in.LayerTimeFast;
    const float t3 = in.TextTime;
    const float fade = in.FadeLevel;

    // Both matrices are the identity here: the previous frame left the projection current.
    glLoadIdentity();
    glEnable(GL_LIGHT1);
    glEnable(GL_TEXTURE_2D);

    const GLfloat layerLight[4] = {1.5f * std::sin(t1 * kRate21) + fade, 2.0f * std::sin(t1 * kRate19) + fade,
                                   2.0f * std::sin(t1 * kRate23) + fade, 1.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, layerLight);

    const TexTurn layer1{std::cos(t1 * kRate90), std::sin(t1 * kRate75)};
    const TexTurn layer2{std::cos(t2 * kRate75), std::sin(t2 * kRate90)};

    glBindTexture(GL_TEXTURE_2D, r.SceneTexture);
    // Facing the viewer, so light 0 (when it is still on) lights the layers by its full diffuse.
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const auto& tri : kLayerMesh) {
        DrawMeshTriangle(tri, layer1, 0.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // texel alpha 64: a quarter-strength veil
        DrawMeshTriangle(tri, layer2, -0.5f);
        glDisable(GL_BLEND);
    }

    glDisable(GL_LIGHT1);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Fixed 4:3 aspect whatever the window's shape; the near plane is the single-precision 0.1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, double(0.1f), 100.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, 3.0f * std::sin(t3 * kRate10) - 5.0f);
    glRotatef(32.25f * t3, 1.0f, 0.0f, 0.0f);
    glRotatef(3.0f * std::sin(t3 * kRate10) + 2.0f * std::cos(t3 * kRate5) + 1.5f, 0.0f, 1.0f, 0.0f);
    glRotatef(3.0f * std::sin(t3 * kRate8) + 1.5f, 0.0f, 0.0f, 1.0f);

    // Colour material from here on: this colour also becomes the next frame's layer material.
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const float grey = fade * 0.1f > 0.0f ? fade * 0.1f : 0.0f;
    glColor3f(grey, grey, grey);

    if (in.Show3DText != 0) {
        if (in.Blend != 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_DST_COLOR);
        }
        const char* text = in.TimeMode == 1 ? in.ClockText : in.Text;
        if (in.Font != nullptr) DrawText3D(*in.Font, text);
        if (in.Blend != 0) glDisable(GL_BLEND);
        glDisable(GL_LIGHT0);
        glDisable(GL_COLOR_MATERIAL);
    }

    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHT1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void ReleaseRenderer(Renderer& r) {
    if (r.SceneTexture != 0) {
        const GLuint texture = r.SceneTexture;
        glDeleteTextures(1, &texture);
        r.SceneTexture = 0;
    }
}

}  // namespace orvane::render
