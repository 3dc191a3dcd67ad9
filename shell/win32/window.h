// The saver window: class "OrvaneOpenGL", the full-screen popup (Run) or the child of the host's
// preview window (Preview), its pixel format, and the input rules that end a run.
//
// Entry points:
//   CreateSaverWindow(w, instance, showCmd)  create and show; false when it cannot be made
//   SetupPixelFormat(dc)                     double-buffered RGBA with depth; message box on failure
//   SaverWindowProc                          the window procedure
#pragma once

#include <windows.h>

#include "shell/command_line.h"
#include "shell/mouse_anchor.h"
#include "shell/settings.h"

struct SaverWindow {
    orvane::shell::SaverMode mode = orvane::shell::SaverMode::Run;  // set by the caller
    HWND parent = nullptr;                                    // Preview: the host's window
    const orvane::shell::SaverSettings* settings = nullptr;   // Mouse is read on each move
    HWND hwnd = nullptr;                                      // set by CreateSaverWindow
    int width = 0, height = 0;                                // recorded at creation
    orvane::shell::MouseAnchor anchor;                        // Run mode: first cursor position
};

constexpr const char kSaverWindowClass[] = "OrvaneOpenGL";
constexpr const char kSaverWindowTitle[] = "Orvane";

// Registers the class and creates the window for w.mode; the window keeps a pointer to w.
bool CreateSaverWindow(SaverWindow& w, HINSTANCE instance, int showCmd);
bool SetupPixelFormat(HDC dc);
LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
