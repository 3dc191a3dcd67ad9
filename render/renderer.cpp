// Renderer set-up, the scene texture and the per-frame drawing of the two layers and the text.
// Plain OpenGL 1.1 fixed function; the only state kept between frames is the GL state itself
// (the frame relies on what the previous frame left behind; see DrawFrame).
#include "render/renderer.h"

#include "render/frame_math.h"
#include "render/gl.h"

namespace orvane::render {
namespace {

void DrawMeshTriangle(const MeshVertex (&tri)[3], TexTurn turn, float z) {
    glBegin(GL_TRIANGLES);
    for (const MeshVertex& p : tri) {
        glTexCoord2f(turn.a * p.u - turn.b * p.v, turn.a * p.v + turn.b * p.u);
        const ScreenPoint at = MeshPosition(p);
        glVertex3f(at.x, at.y, z);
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

void ClearFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The look depends on this exact order of state changes (see the notes in the body):
// the layers are drawn before colour material is switched on, so their material is the text
// colour of the previous frame; with the text off, light 0 and colour material stay on into the
// next frame's layers.
void DrawFrame(Renderer& r, const FrameInputs& in) {
    const FrameMath m = ComputeFrameMath(in);

    // Both matrices are the identity here: the previous frame left the projection current.
    glLoadIdentity();
    glEnable(GL_LIGHT1);
    glEnable(GL_TEXTURE_2D);
    glLightfv(GL_LIGHT1, GL_AMBIENT, m.LayerLight);

    glBindTexture(GL_TEXTURE_2D, r.SceneTexture);
    // Facing the viewer, so light 0 (when it is still on) lights the layers by its full diffuse.
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const auto& tri : kLayerMesh) {
        DrawMeshTriangle(tri, m.Layer1, kLayerDepth[0]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // texel alpha 64: a quarter-strength veil
        DrawMeshTriangle(tri, m.Layer2, kLayerDepth[1]);
        glDisable(GL_BLEND);
    }

    glDisable(GL_LIGHT1);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kTextFovY, kTextAspect, kTextNear, kTextFar);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, m.TextShiftZ);
    glRotatef(m.TextAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(m.TextAngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(m.TextAngleZ, 0.0f, 0.0f, 1.0f);

    // Colour material from here on: this colour also becomes the next frame's layer material.
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(m.TextGrey, m.TextGrey, m.TextGrey);

    if (m.TextLine != nullptr) {
        if (in.Blend != 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_DST_COLOR);
        }
        if (in.Font != nullptr) DrawText3D(*in.Font, m.TextLine);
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
