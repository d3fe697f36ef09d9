// The browser build's GL header: WebGL 2 is OpenGL ES 3.0, whose functions emscripten links
// directly, so nothing is loaded at run time. Stands in for libepoxy's header of the same name.
#pragma once

#include <GLES3/gl3.h>
