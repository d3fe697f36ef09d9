// A hidden window with a GL context for drawing tests. SDL's offscreen driver gives an EGL
// context on Mesa's software renderer, so no display is needed; where even that cannot be made,
// make() returns null with the reason, for the test to skip with.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace engine::testing {

class OffscreenGl {
  public:
    /// Desktop GL 3.3 core, or GL ES 3.0 when `es`.
    static std::unique_ptr<OffscreenGl> make(int width, int height, bool es, std::string& whyNot) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            whyNot = std::string("SDL video: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
        gl->window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (gl->window_ == nullptr) {
            whyNot = std::string("GL window: ") + SDL_GetError();
            return nullptr;
        }
        gl->context_ = SDL_GL_CreateContext(gl->window_);
        if (gl->context_ == nullptr) {
            whyNot = std::string("GL context: ") + SDL_GetError();
            return nullptr;
        }
        return gl;
    }
    ~OffscreenGl() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

  private:
    OffscreenGl() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace engine::testing
