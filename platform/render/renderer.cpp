#include "platform/render/renderer.h"

#include "platform/core/world.h"
#include "platform/render/gl.h"

namespace engine::render {

struct Renderer::State {
    RendererDef def;
    FrameStats stats;
    gl::Dialect dialect = gl::Dialect::Desktop;
    std::function<void()> interfaceDrawer;
};

Renderer::Renderer(RendererDef def) : state_(std::make_unique<State>()) {
    state_->def = def;
    state_->dialect = gl::detectDialect();
}
Renderer::~Renderer() = default;
void Renderer::install(World& world) {
    world.setDrawHook([this, &world] { renderFrame(world); });
}
void Renderer::setInterfaceDrawer(std::function<void()> drawer) {
    state_->interfaceDrawer = std::move(drawer);
}
void Renderer::renderFrame(World& world) {
    world.runInterfacePass();
    if (state_->interfaceDrawer) {
        state_->interfaceDrawer();
    }
}
void Renderer::setFramebufferSize(glm::ivec2 pixels) {
    state_->def.framebufferSize = pixels;
}
glm::ivec2 Renderer::framebufferSize() const {
    return state_->def.framebufferSize;
}
ImageData Renderer::readPixels() const {
    return {};
}
const FrameStats& Renderer::stats() const {
    return state_->stats;
}
gl::Dialect Renderer::dialect() const {
    return state_->dialect;
}

void NullRenderer::install(World& world) {
    world.setDrawHook([&world] { world.runInterfacePass(); });
}

}  // namespace engine::render
