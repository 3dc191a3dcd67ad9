// The OpenGL rendering context of the saver window and the 3D outline font built through WGL.
//
// Entry points:
//   CreateRenderContext(dc)          create a context for the window's DC and make it current
//   DestroyRenderContext(rc)         make no context current and delete it
//   CreateTextFont(dc, font)         bold "Verdana" outlines, extruded 0.2, into 256 display lists
//   DeleteTextFont(font)             delete the 256 lists
#pragma once

#include <windows.h>

#include "render/renderer.h"

// Neither step is checked: without a context nothing is drawn, but the saver still runs.
HGLRC CreateRenderContext(HDC dc);
void DestroyRenderContext(HGLRC rc);

// Requires the context to be current. The font stays selected into dc for the rest of the run.
void CreateTextFont(HDC dc, orvane::render::TextFont& font);
void DeleteTextFont(orvane::render::TextFont& font);
