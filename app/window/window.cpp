/*
 * Owns an SDL window, its OpenGL context and, unless drawing goes straight to the window's
 * surface, an offscreen framebuffer. beginFrame() fits the frame to the window and binds it, the
 * caller draws, and present() copies an offscreen frame to the surface and swaps. direct_, chosen
 * once in open(), decides the path for all of these; framebuffer_ stays 0 in direct mode, which to
 * OpenGL means the surface itself.
 */
#include <epoxy/gl.h>
// epoxy before any SDL GL header, or the two fight over the GL declarations.
#include "app/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "app/window/gl_context.h"
#include "app/window/rasteriser_workers.h"
#include "platform/core/log.h"

namespace engine::window {

namespace {

// One SDL start for the process: tests open and close several windows.
Result<void> startVideo() {
    // Both findDisplay() and open() come through here; the second finds video running and skips
    // this block. The hints come first because SDL reads some of them only while starting.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        // Touches must not turn into mouse presses on a phone (the backend echoes the first
        // finger itself), nor mouse presses into touches on a desktop.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        // Keeps the accelerometer from also appearing as a joystick; it is read as a sensor.
        SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
        // SDL holds off the screen saver by default.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return Error{fmt::format("cannot start SDL video: {}", SDL_GetError())};
        }
    }
    // Optional: a desktop without them still plays, with the keyboard.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::info("window", "no game controller support: {}", SDL_GetError());
    }
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        log::info("window", "no sensor support: {}", SDL_GetError());
    }
    return {};
}

}  // namespace

Result<void> Window::findDisplay() {
    const Error none{
        "no display to open the window on; run with --headless, under a virtual display "
        "(xvfb-run -a contrail ...), or with SDL_VIDEODRIVER=offscreen for an unseen window"};
    const auto isSet = [](const char* variable) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as not set.
        return value != nullptr && *value != '\0';
    };
    // A driver named by the user overrides the checks below, even one that shows nothing.
    const bool chosen = isSet("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    // Asked first: SDL's search would have the display libraries print their own complaints.
    if (!chosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        return none;
    }
    // Only X is offered; trying Wayland too would print its complaint about XDG_RUNTIME_DIR.
    if (!chosen && !isSet("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
#endif
    // Video stays started on success, ready for open().
    if (auto started = startVideo(); !started) {
        return Error{fmt::format("{} ({})", none.message, started.error())};
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    // SDL can start well on a driver that shows nothing. Unless that driver was asked for, it
    // means there is no display.
    if (!chosen && (name == "offscreen" || name == "dummy")) {
        return none;
    }
    return {};
}

Result<std::unique_ptr<Window>> Window::open(const WindowDef& def) {
    if (auto started = startVideo(); !started) {
        return Error{started.error()};
    }
    // Owned from here on, so an error return below also cleans up through the destructor.
    std::unique_ptr<Window> made(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (def.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }

    std::string failures;
    // Tries the wanted kind of context, then OpenGL ES. A failed ES context ends the loop, as the
    // second round would only repeat it; a failed window gets the second round in either case.
    for (const bool gles : {def.gles, true}) {
        // Must come before the window is created, because SDL fixes the pixel format then. The
        // result says whether ES was really requested, which may differ from the argument.
        const bool asked = requestContext(gles);
        made->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, def.size.x, def.size.y, flags);
        if (made->window_ == nullptr) {
            failures += fmt::format("{}window: {}", failures.empty() ? "" : "; ", SDL_GetError());
            continue;
        }
        made->context_ = SDL_GL_CreateContext(made->window_);
        if (made->context_ != nullptr) {
            made->gles_ = asked;
            break;
        }
        failures += fmt::format("{}{} context: {}", failures.empty() ? "" : "; ",
                                asked ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        // The window was made for the refused kind of context, so the next try needs a new one.
        SDL_DestroyWindow(made->window_);
        made->window_ = nullptr;
        if (asked) {
            break;
        }
    }
    if (made->context_ == nullptr) {
        return Error{"cannot open the window: " + failures};
    }
    if (made->gles_ != def.gles) {
        log::warning("window", "no OpenGL 3.3 core context; drawing with OpenGL ES instead");
    }
    SDL_GL_MakeCurrent(made->window_, made->context_);
    made->fullscreen_ = def.fullscreen;
    made->direct_ = drawIntoSurface();
    if (!made->direct_) {
        // Made now so that the framebuffer's name exists before the first frame.
        made->resizeFrame(made->drawableSize());
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The driver may return null, from which a string must not be built.
    made->glVersion_ = version != nullptr ? version : "";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("window", "OpenGL {} on {}", made->glVersion_, renderer);
    placeRasteriserWorkers(renderer != nullptr ? renderer : "");
    return made;
}

Window::~Window() {
    if (context_ != nullptr) {
        // OpenGL objects can only be deleted with their context current, and the context has to go
        // before its window.
        SDL_GL_MakeCurrent(window_, context_);
        releaseFrame();
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size{0, 0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    // A window can report a size of zero; at least 1 by 1 keeps the frame's storage valid.
    return glm::max(size, glm::ivec2(1));
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 size{0, 0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    // Mouse positions are scaled by dividing by the window size, so it must not be zero.
    return glm::max(size, glm::ivec2(1));
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning("window", "cannot switch full screen: {}", SDL_GetError());
        return;
    }
    // Reached only when the switch worked, so the flag keeps matching the window after a refusal.
    fullscreen_ = on;
}

bool Window::setVerticalSync(bool on) {
    const bool ok = setSwapInterval(on);
    // Tells whether sync is really on, while the return value tells whether the request was
    // accepted: turning it off successfully returns true and leaves this false.
    vsyncActive_ = on && ok;
    if (!ok && on) {
        log::info("window", "vertical sync refused by the driver ({}); pacing by the clock",
                  SDL_GetError());
    }
    return ok;
}

void Window::releaseFrame() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        // Zeroed names make a second call harmless, and a direct window, which has no framebuffer,
        // skips the block.
        framebuffer_ = colour_ = depth_ = 0;
    }
    frameSize_ = {0, 0};
}

void Window::resizeFrame(glm::ivec2 pixels) {
    // The framebuffer keeps its name across sizes: the renderer was told it once.
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    // New storage under the same name: the old picture is lost, so the frame must be drawn again
    // after a resize.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.x, pixels.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pixels.x, pixels.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("window", "the {}x{} frame is incomplete", pixels.x, pixels.y);
    }
    // Recorded even when the frame is incomplete, so beginFrame() does not rebuild it, and log the
    // error, on each frame of the same size.
    frameSize_ = pixels;
}

void Window::beginFrame(bool covered) {
    const glm::ivec2 size = drawableSize();
    if (direct_) {
        frameSize_ = size;
    } else if (size != frameSize_) {
        resizeFrame(size);
    }
    // Binds the offscreen frame, or the surface when the name is 0.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size.x, size.y);
    // A scissor left on by earlier drawing would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    // The caller promises to paint over the whole picture; until then it holds whatever was there
    // before.
    if (covered) {
        // A full-size clear costs a software rasteriser a millisecond a frame, only for the
        // renderer's picture to replace it; the interface draws without depth or stencil.
        return;
    }
    // Clearing depth has no effect while depth writes are off, and earlier drawing may have turned
    // them off.
    glDepthMask(GL_TRUE);
    glClearColor(0.09f, 0.11f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Window::present() {
    if (!direct_ && framebuffer_ != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor also cuts a blit to the surface.
        glDisable(GL_SCISSOR_TEST);
        // Source and target have the size the frame was drawn at, so pixels are copied one to one
        // with no scaling.
        glBlitFramebuffer(0, 0, frameSize_.x, frameSize_.y, 0, 0, frameSize_.x, frameSize_.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Puts both the read and the draw target back on the frame, as beginFrame() left them.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    SDL_GL_SwapWindow(window_);
}

render::ImageData Window::readPixels() const {
    render::ImageData image;
    // Without a frame to read, the result is an empty image, which writePng() turns into an error.
    if (!direct_ && framebuffer_ == 0) {
        return image;
    }
    const glm::ivec2 size = direct_ ? drawableSize() : frameSize_;
    image.width = size.x;
    image.height = size.y;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    // On the window's surface this reads the back buffer, which keeps the shown frame on the
    // drivers we run on (presenting copies it to the display; offscreen surfaces do not swap).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Four bytes per pixel make each row a multiple of 4, so OpenGL adds no padding and the buffer
    // size is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL reads bottom row first; images and screenshots go top row first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in, up to the middle: at height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays in place.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* top = image.pixels.data() + y * row;
        std::uint8_t* bottom = image.pixels.data() + (image.height - 1 - y) * row;
        std::copy(top, top + row, swap.data());
        std::copy(bottom, bottom + row, top);
        std::copy(swap.data(), swap.data() + row, bottom);
    }
    // Blending can leave alpha below full in the frame, which would show as see-through spots in a
    // saved picture.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

}  // namespace engine::window
