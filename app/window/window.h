// The game window: an SDL window in landscape with an OpenGL 3.3 core or OpenGL ES 3.0
// context (libepoxy loads the functions), drawn through an offscreen frame that is shown at
// each present, so the last frame can always be saved. Keeps the drawable size (high-DPI
// pixels) apart from the window size, switches full screen and vertical sync.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/result.h"
#include "platform/render/image.h"

struct SDL_Window;

namespace engine::window {

struct WindowDef {
    std::string title = "Contrail";
    /// Window size in screen coordinates; the drawable may have more pixels on high-DPI screens.
    glm::ivec2 size{1280, 720};
    bool fullscreen = false;
    /// OpenGL ES 3.0, the phones' API, instead of desktop OpenGL 3.3 core.
    bool gles = false;
    /// Not shown on screen (tests).
    bool hidden = false;
};

class Window {
  public:
    /// Starts SDL's video (and, when available, game controllers and sensors), opens the
    /// window and makes its context current. A desktop context that cannot be made falls back
    /// to ES. The error says what SDL said.
    static Result<std::unique_ptr<Window>> open(const WindowDef& def = {});
    /// Starts SDL's video and fails when there is no display: SDL found none and fell back on
    /// its own to a driver that shows nothing. A driver chosen with SDL_VIDEODRIVER is taken
    /// as meant. The error is one line saying how to run without a display.
    static Result<void> findDisplay();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    std::uint32_t id() const;
    /// "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...": GL_VERSION of the context.
    const std::string& glVersion() const { return glVersion_; }
    bool isGles() const { return gles_; }

    /// Pixels of the drawing surface, as the game sees the screen.
    glm::ivec2 drawableSize() const;
    /// Screen coordinates, as SDL's mouse events give them.
    glm::ivec2 windowSize() const;

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);

    /// Asks the driver for vertical sync; false when it refuses (Xvfb, offscreen), which is
    /// not an error: the frame loop keeps its own pace then.
    bool setVerticalSync(bool on);
    bool verticalSyncActive() const { return vsyncActive_; }

    /// @name The frame
    /// Binds the frame (the window's own surface, without depth or stencil; in the browser an
    /// offscreen frame sized to the drawable) and clears it. `covered`: the
    /// caller's renderer overwrites every pixel of it this frame, so the clear is left out.
    void beginFrame(bool covered = false);
    /// The GL framebuffer everything draws into during a frame.
    unsigned framebuffer() const { return framebuffer_; }
    /// Shows the frame: swaps (an offscreen frame is first copied to the window).
    void present();
    /// The last drawn frame, top row first, opaque.
    render::ImageData readPixels() const;

  private:
    Window() = default;
    void resizeFrame(glm::ivec2 pixels);
    void releaseFrame();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string glVersion_;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool vsyncActive_ = false;
    /// The window's own surface is the frame (framebuffer 0); else a frame of ours, copied.
    bool direct_ = false;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 frameSize_{0, 0};
};

}  // namespace engine::window
