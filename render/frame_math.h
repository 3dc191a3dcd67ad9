// The numbers of one scene frame, free of GL: the layer mesh, the layer light, the layers' texture
// turns, the text's placement, colour and line. DrawFrame hands them to OpenGL 1.1; the web
// playground's WebGL view draws the same frame from the same numbers.
//
// Entry points:
//   kLayerMesh, MeshPosition(v)   the 8-triangle mesh and where a vertex lies on screen
//   ComputeFrameMath(in)          everything DrawFrame derives from its inputs for one frame
//   LayerVertexColour(carry, m)   the lit colour of the layers, as the GL state left by the
//   LayerCarryAfter(m)            previous frame makes it (for renderers without that state)
#pragma once

#include <array>

#include "render/renderer.h"

namespace orvane::render {

// One LayerMesh vertex: grid position (0..2, 0..2) and texture coordinate.
struct MeshVertex {
    float gridX, gridY, u, v;
};

// 8 triangles over a 2x2 grid; corners take texture (0,0), the centre (1,1), edge midpoints (0,1),
// so every quarter shows the texture folded about its diagonal (a four-fold mirror).
inline constexpr MeshVertex kLayerMesh[8][3] = {
    {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}},
    {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}},
    {{1, 0, 0, 1}, {2, 0, 0, 0}, {1, 1, 1, 1}},
    {{2, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 0, 1}},
    {{0, 1, 0, 1}, {1, 1, 1, 1}, {0, 2, 0, 0}},
    {{1, 1, 1, 1}, {1, 2, 0, 1}, {0, 2, 0, 0}},
    {{1, 1, 1, 1}, {2, 1, 0, 1}, {2, 2, 0, 0}},
    {{1, 1, 1, 1}, {2, 2, 0, 0}, {1, 2, 0, 1}},
};
// Depths of layer 1 and layer 2 (normalised device coordinates; layer 2 lies nearer).
inline constexpr float kLayerDepth[2] = {0.0f, -0.5f};

// Screen position (normalised device coordinates) of a mesh vertex: (0,0) is the top-left corner.
struct ScreenPoint {
    float x, y;
};
constexpr ScreenPoint MeshPosition(const MeshVertex& v) { return {v.gridX - 1.0f, 1.0f - v.gridY}; }

// Turn and stretch of one layer's texture coordinates: (u, v) -> (a*u - b*v, a*v + b*u).
struct TexTurn {
    float a, b;
};

// The text's perspective: 45 degrees vertical, a fixed 4:3 aspect whatever the window's shape, and
// the single-precision 0.1 as the near plane.
inline constexpr double kTextFovY = 45.0;
inline constexpr double kTextAspect = 4.0 / 3.0;
inline constexpr double kTextNear = double(0.1f);
inline constexpr double kTextFar = 100.0;

struct FrameMath {
    float LayerLight[4];  // ambient colour of light 1 (red, green, blue, 1)
    TexTurn Layer1;       // texture turn of layer 1 (clock LayerTime)
    TexTurn Layer2;       // texture turn of layer 2 (clock LayerTimeFast)
    // The text's modelview: translate (0, 0, TextShiftZ), then rotate by TextAngleX degrees about
    // x, TextAngleY about y, TextAngleZ about z.
    float TextShiftZ;
    float TextAngleX, TextAngleY, TextAngleZ;
    float TextGrey;        // the current colour (g, g, g): the text's, and the next frame's layer material
    const char* TextLine;  // the line to draw: clock or user text; nullptr when Show3DText is 0
};

FrameMath ComputeFrameMath(const FrameInputs& in);

// The layers are lit by the GL state the previous frame left (see DrawFrame): its grey as their
// material, and light 0 still on when it drew no text. The first frame has the default material.
struct LayerCarry {
    bool FirstFrame = true;  // no frame yet: material ambient 0.2, light 0 off
    float Material = 0;      // the previous frame's TextGrey (ambient and diffuse, alpha 1)
    bool Light0On = false;   // the previous frame drew no text: light 0 (diffuse 1, head-on) is on
};
// The colour of every layer vertex before the texel modulates it (red, green, blue; alpha is 1):
// global ambient 0.2 and light 1's ambient LayerLight times the material, plus light 0's diffuse,
// each channel clamped to 0..1.
std::array<float, 3> LayerVertexColour(const LayerCarry& carry, const FrameMath& m);
// What this frame leaves for the next one's layers.
LayerCarry LayerCarryAfter(const FrameMath& m);

}  // namespace orvane::render
