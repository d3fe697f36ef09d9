// Renderer: draws the world with OpenGL. Each frame it draws every enabled camera in depth
// order (opaque meshes lit by the sun with ambient light and fog, the sky behind them, then
// transparent and additive meshes back to front, particles, lines) into an offscreen target
// sized by the quality preset, puts that on screen, and then lets the interface draw on top.
// NullRenderer is the headless stand-in: no GL, only the interface pass.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/math.h"
#include "platform/device/listener_list.h"
#include "platform/render/image.h"

namespace engine {
class World;
struct QualityPreset;
}  // namespace engine

namespace engine::render {

namespace gl {
enum class Dialect;
}

struct RendererDef {
    /// Pixels of the window's drawable; 0: the device's screen size.
    glm::ivec2 framebufferSize{0, 0};
    /// The GL framebuffer the final picture goes to (0: the window's).
    unsigned outputFramebuffer = 0;
};

/// What the last frame drew, for tests and the performance overlay.
struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    /// Size of the offscreen colour target: the framebuffer times the render scale.
    glm::ivec2 targetSize{0, 0};
};

class Renderer {
  public:
    /// Needs a current GL 3.3 core or ES 3.0 context. Reads the device's quality preset and
    /// follows its changes from the next frame.
    explicit Renderer(RendererDef def = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Adds the world's draw system (drawCameras) and interface system (the interface drawer).
    void install(World& world);
    /// Removes both systems again; the world then runs only its interface pass.
    static void uninstall(World& world);
    /// Called after the cameras and the world's interface pass, on the output framebuffer at
    /// full size: where the interface is drawn on top.
    void setInterfaceDrawer(std::function<void()> drawer);

    /// Draws every camera and leaves the output framebuffer bound for the interface.
    void drawCameras(World& world);
    /// The window's drawable changed size (pixels).
    void setFramebufferSize(glm::ivec2 pixels);
    glm::ivec2 framebufferSize() const;

    /// The output framebuffer's pixels, top row first (as image files are).
    ImageData readPixels() const;

    const FrameStats& stats() const;
    gl::Dialect dialect() const;
    /// False when the shaders could not be built (logged); frames then draw only the interface.
    /// True: every frame's picture covers the whole output framebuffer.
    bool ready() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The draw-stage system of Renderer::install.
inline constexpr std::string_view kRendererSystem = "renderer";
/// The interface-stage system of Renderer::install: the interface drawer.
inline constexpr std::string_view kInterfaceDrawSystem = "interface drawer";

/// Headless drawing: no GL calls. The world's interface pass still runs each frame, so
/// immediate-mode drawing code is exercised.
class NullRenderer {
  public:
    /// Takes the renderer's systems out of `world`, so nothing calls GL.
    void install(World& world);
};

}  // namespace engine::render
