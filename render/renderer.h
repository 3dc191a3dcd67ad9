// The scene renderer: platform-neutral OpenGL 1.1 drawing of the two texture layers and the 3D
// text. The shell creates the context, makes it current, builds the outline font lists (a
// platform service) and calls in; the renderer never calls back up and never swaps buffers.
//
// Entry points:
//   SetupRenderer(r, image, w, h)  GL state for the frame; upload the image as the SceneTexture
//   DrawFrame(r, inputs)           draw one frame (the caller swaps buffers afterwards)
//   ClearFrame()                   a black frame, while no texture has been made yet
//   DrawText3D(font, text)         one line of outline text centred on the current origin
//   ReleaseRenderer(r)             delete the SceneTexture (before the context goes away)
#pragma once

#include <array>
#include <cstdint>

namespace orvane::render {

// Metrics of one glyph in outline units (em height about 1), as the font outline builder gives them.
struct GlyphMetric {
    float blackBoxX = 0, blackBoxY = 0;  // black-box width and height
    float originX = 0, originY = 0;      // glyph origin
    float cellIncX = 0, cellIncY = 0;    // advance
};

// 256 display lists, one per character code, and their metrics; built by the platform layer.
struct TextFont {
    std::uint32_t FontListBase = 0;              // first of 256 lists; 0 when none were made
    std::array<GlyphMetric, 256> GlyphMetrics{};  // entry 255 stays zero
};

// What DrawFrame reads each frame.
struct FrameInputs {
    float FadeLevel = 0;      // 0 rises to 5 at a scene's start; falls below -1 at its end
    float LayerTime = 0;      // clock of layer 1 and the light
    float LayerTimeFast = 0;  // clock of layer 2
    float TextTime = 0;       // clock of the text's tumble
    std::int32_t Show3DText = 1;
    std::int32_t Blend = 0;
    std::int32_t TimeMode = 1;
    const char* Text = "";    // the user text (shown when TimeMode is not 1)
    const char* ClockText = "00:00:00";  // the local time HH:MM:SS (shown when TimeMode is 1)
    const TextFont* Font = nullptr;      // nullptr: no text can be drawn
};

struct Renderer {
    std::uint32_t SceneTexture = 0;  // the one texture object of the current scene
    int ViewportWidth = 0;           // window size recorded by the shell
    int ViewportHeight = 0;
};

// Requires a current context. image: width*height BGRA bytes (256 x 256 in the saver), row 0 first.
void SetupRenderer(Renderer& r, const std::uint8_t* image, int imageWidth, int imageHeight, int viewportWidth,
                   int viewportHeight);
void DrawFrame(Renderer& r, const FrameInputs& in);
// Requires a current context. Clears the window to black (nothing else changes).
void ClearFrame();
void DrawText3D(const TextFont& font, const char* text);
void ReleaseRenderer(Renderer& r);

}  // namespace orvane::render
