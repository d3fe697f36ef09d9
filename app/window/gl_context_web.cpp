#include <SDL.h>

#include "app/window/gl_context.h"

namespace engine::window {

bool requestContext(bool) {
    // SDL makes a WebGL 2 context for an ES 3 request; desktop GL does not exist here. The
    // browser's own canvas is drawn with the offscreen frame's blit, so it needs no depth.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return true;
}

bool drawIntoSurface() {
    // The browser may clear the canvas once it has shown it, so the last frame is kept in a
    // frame of our own, where it can still be read back.
    return false;
}

bool setSwapInterval(bool) {
    // The browser shows a frame at its own animation frames, always in step with the display;
    // SDL's swap interval would instead change the loop's timer, before the loop even exists.
    // Off is taken as said: the frame pacing then holds the fallback rate, which the browser's
    // animation frames keep anyway.
    return true;
}

}  // namespace engine::window
