// The windowed frame loop: a Runner's frames go through the window. Each frame pumps SDL
// events into the input (quit, focus and minimise as pause and resume, F1 help, F11 full
// screen), draws the world with the renderer and the interface on top, shows the frame and
// keeps the target frame rate. Screenshots save the last shown frame.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/runner.h"
#include "app/window/help_overlay.h"
#include "app/window/input_backend.h"
#include "app/window/window.h"
#include "platform/render/interface/interface_renderer.h"

namespace engine::render {
class Renderer;
}

namespace engine::app {

struct WindowDriverDef {
    window::WindowDef window;
    window::InputBackendDef input;
    /// Frames advance the game by the runner's fixed delta instead of the real time between
    /// them (repeatable screenshots and scripted runs).
    bool fixedDelta = false;
    /// Neither vertical sync nor a frame-rate cap: frames follow as fast as they are drawn.
    bool uncapped = false;
};

class WindowDriver : public FrameDriver {
  public:
    /// Opens the window, installs the renderer as the runner's world draw hook with the
    /// interface drawer on top, and becomes the runner's frame driver until destroyed.
    static Result<std::unique_ptr<WindowDriver>> open(Runner& runner, WindowDriverDef def = {});
    ~WindowDriver() override;

    std::optional<float> feedFrame(Input& input) override;
    void presentFrame() override;
    Result<void> saveScreenshot(const std::filesystem::path& file) override;

    window::Window& window() { return *window_; }
    window::InputBackend& inputBackend() { return backend_; }
    window::HelpOverlay& help() { return help_; }
    render::InterfaceRenderer& interfaceDrawer() { return *interface_; }

  private:
    WindowDriver(Runner& runner, WindowDriverDef def);
    void handleWindowEvent(const void* sdlEvent, Input& input);
    void updatePause();
    void drawInterface();

    using Clock = std::chrono::steady_clock;

    Runner& runner_;
    WindowDriverDef def_;
    std::unique_ptr<window::Window> window_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<render::InterfaceRenderer> interface_;
    window::InputBackend backend_;
    window::HelpOverlay help_;
    render::PressedControls pressed_;
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false;
    bool paused_ = false;
    bool vsyncWanted_ = false;
    bool vsyncKnown_ = false;
    Clock::time_point lastFrame_{};
    Clock::time_point nextDeadline_{};
    bool started_ = false;
};

}  // namespace engine::app
