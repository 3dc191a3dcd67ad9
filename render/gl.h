// OpenGL 1.1 and GLU headers for the renderer. The Windows headers expect a few calling-convention
// macros from <windows.h>; they are supplied here for the duration of the include only, so render/
// stays free of platform headers and nothing leaks into files that include <windows.h> later.
#pragma once

#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#define ORVANE_DEFINED_APIENTRY
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#define ORVANE_DEFINED_WINGDIAPI
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#define ORVANE_DEFINED_CALLBACK
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef ORVANE_DEFINED_APIENTRY
#undef APIENTRY
#undef ORVANE_DEFINED_APIENTRY
#endif
#ifdef ORVANE_DEFINED_WINGDIAPI
#undef WINGDIAPI
#undef ORVANE_DEFINED_WINGDIAPI
#endif
#ifdef ORVANE_DEFINED_CALLBACK
#undef CALLBACK
#undef ORVANE_DEFINED_CALLBACK
#endif

// The 1.1 headers of Windows know BGRA only as the extension token; same value everywhere.
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
