// Interface drawing: every canvas of the world (panels and fill images, texts, buttons with
// their pressed and greyed-out looks, sliders, toggles) and this frame's immediate-mode
// textures and labels, on top of the 3D view. One dynamic vertex buffer, quads batched per
// texture, glyphs cached in an atlas; no heap allocation per frame once warm. Needs a GL 3.3
// core or ES 3.0 context.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace engine::render {

class Font;

enum class TextEffect { None, Shadow, Outline };

struct TextStyle {
    /// Em size in screen pixels.
    float pixelSize = 14.0f;
    Color color{1.0f};
    ui::TextAlignment alignment = ui::TextAlignment::UpperLeft;
    bool wrap = true;
    TextEffect effect = TextEffect::Shadow;
    /// Shadow or outline colour; its alpha is multiplied by the text's.
    Color effectColor{0.0f, 0.0f, 0.0f, 0.55f};
};

/// The game's look for the parts of controls the renderer draws itself.
struct InterfaceTheme {
    /// A slider's filled part and a toggle that is on: the top and bottom of its gradient.
    Color accentTop{0.62f, 0.72f, 0.86f, 1.0f};
    Color accentBottom{0.36f, 0.46f, 0.62f, 1.0f};
};

struct InterfaceRendererDef {
    /// The TrueType face; empty: fonts/DejaVuSans.ttf under `assetsDir`, else the system's
    /// DejaVu Sans.
    std::filesystem::path fontFile;
    std::filesystem::path assetsDir;
    /// Set by the game; the default is a neutral blue-grey.
    InterfaceTheme theme;
};

/// Controls held down right now (by a finger, the mouse or a key shortcut), for their
/// pressed look.
using PressedControls = std::vector<const SceneObject*>;

class InterfaceRenderer {
  public:
    /// Fails when the font cannot be read or a shader does not build.
    static Result<std::unique_ptr<InterfaceRenderer>> create(InterfaceRendererDef def = {});
    ~InterfaceRenderer();
    InterfaceRenderer(const InterfaceRenderer&) = delete;
    InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

    /// Draws every active canvas by sort order, then the world's immediate commands of this
    /// frame, into the bound framebuffer of this size (pixels).
    void drawWorld(const World& world, glm::ivec2 framebufferSize,
                   const PressedControls& pressed = {});

    /// @name Drawing in screen pixels (origin bottom-left), for overlays
    /// Between begin() and end(); drawWorld does both itself.
    void begin(glm::ivec2 framebufferSize);
    void end();
    /// A plain rectangle, with rounded corners of `radius` pixels when above 0.
    void drawRect(const ui::Rect& rect, Color color, float radius = 0.0f);
    /// A rounded panel with a soft drop shadow below it.
    void drawPanel(const ui::Rect& rect, Color color, float radius);
    /// A texture of the texture library, stretched over the rectangle; unknown names draw
    /// nothing.
    void drawTexture(const ui::Rect& rect, std::string_view texture, Color tint);
    void drawText(const ui::Rect& rect, std::string_view text, const TextStyle& style);
    /// Width and height the text would take, wrapped at `maxWidth` when above 0.
    Vec2 measureText(std::string_view text, float pixelSize, float maxWidth = 0.0f);

    /// Draw calls and quads of the last end(), for tests and the performance budget.
    int lastDrawCalls() const;
    int lastQuads() const;
    Font& font();

  private:
    struct State;
    explicit InterfaceRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace engine::render
