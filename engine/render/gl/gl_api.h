#pragma once
// The GL functions and names the renderer uses: libepoxy's loader for desktop GL 3.3 core, or
// emscripten's OpenGL ES 3.0 (WebGL2) in the browser build. The renderer keeps to what both have.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
