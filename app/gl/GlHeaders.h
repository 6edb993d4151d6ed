#pragma once
// The OpenGL API the renderer draws with: loaded through libepoxy on the desktop, the OpenGL ES
// 3.0 headers of WebGL2 in the browser build.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
