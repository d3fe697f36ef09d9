#include "app/window/gl_context.h"

#include <SDL.h>

namespace engine::window {

bool requestContext(bool gles) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws the 3D picture in targets of its own and copies it in; the surface
    // holds only that and the interface. Without depth and stencil on it, the software
    // rasteriser takes its fast path for flat 2D drawing there: the copy and the interface's
    // plain fills cost about a third of what they did.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return gles;
}

bool drawIntoSurface() {
    // A full-size copy from a frame of our own costs a software rasteriser several milliseconds
    // a frame, and the renderer keeps the depth and stencil it needs in its own targets.
    return true;
}

bool setSwapInterval(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

}  // namespace engine::window
