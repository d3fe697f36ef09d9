// Immediate-mode drawing: behaviours draw textures and labels in screen pixels from their
// interface pass, and the renderer draws this frame's list after the canvases. The list, the
// tint and the label style start afresh every frame; tests read the list after runFrame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"

namespace engine::ui {

struct LabelStyle {
    /// Pixels.
    int fontSize = 14;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
};

struct DrawCommand {
    enum class Kind { Texture, Label };
    Kind kind = Kind::Texture;
    /// Screen pixels, origin bottom-left, y up.
    Rect rect;
    /// Texture name, for Kind::Texture.
    std::string texture;
    /// For Kind::Label.
    std::string text;
    /// The tint at the time of the call; multiplies the texture, or the label's colour.
    Color tint{1.0f};
    /// The label style at the time of the call.
    LabelStyle style;
};

/// @name Drawing, from onInterfacePass
void drawTexture(const Rect& rect, std::string_view texture);
void drawLabel(const Rect& rect, std::string_view text);
/// Tint of the following calls; white at the start of each frame.
void setDrawTint(Color tint);
Color drawTint();
/// Style of the following labels; the default style at the start of each frame.
LabelStyle& labelStyle();

/// This frame's commands in call order; empty in a frame that drew nothing.
const std::vector<DrawCommand>& drawCommands();

/// @name Texture sizes
/// The loader of textures reports each one's pixel size here, so that game code can centre
/// a texture at its own size.
void setTextureSize(std::string_view texture, glm::ivec2 pixels);
/// Empty for a texture nobody reported.
std::optional<glm::ivec2> textureSize(std::string_view texture);

}  // namespace engine::ui
