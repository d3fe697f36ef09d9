// The in-game help on F1: the fixed keys of the window (help, full screen, back, the tilt keys,
// the pointer and the gamepad) and every key shortcut of the running scene, drawn over the game
// with the interface drawer.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class World;
namespace render {
class InterfaceRenderer;
}
}  // namespace engine

namespace engine::window {

struct HelpEntry {
    std::string keys;
    std::string action;
};

/// The window's own keys, as the help lists them.
std::vector<HelpEntry> fixedHelpEntries();
/// One entry per key shortcut on an active object of the world, in scene order; the same
/// label and keys twice are listed once.
std::vector<HelpEntry> sceneHelpEntries(const World& world);

class HelpOverlay {
  public:
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    void toggle() { visible_ = !visible_; }
    /// Draws the help over the frame when visible, in its own pass.
    void draw(render::InterfaceRenderer& drawer, const World& world, glm::ivec2 framebufferSize);

  private:
    bool visible_ = false;
    std::vector<HelpEntry> entries_;
};

}  // namespace engine::window
