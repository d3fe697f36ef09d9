// Material: how a mesh's surface looks — colours by property name ("_Color" the main colour,
// "_EmissionColor" a glow added after lighting, any other name kept for game code), a main
// texture by name in the texture library, a blend mode, and lighting switches.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace engine::render {

enum class BlendMode {
    Opaque,
    Transparent,  ///< alpha blended, drawn after opaque meshes, back to front
    Additive,     ///< colour added, for glows and flames
};

struct Material {
    /// "_Color"; multiplies vertex colours and the texture. Its alpha drives transparency.
    Color color{1.0f};
    /// "_EmissionColor"; added after lighting, so it glows in the dark and through fog.
    Color emissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Name in the texture library; empty: none (white).
    std::string mainTexture;
    Vec2 textureScale{1.0f};
    Vec2 textureOffset{0.0f};
    BlendMode blend = BlendMode::Opaque;
    /// Off: colours shown as they are, without the sun and ambient light.
    bool lit = true;
    bool doubleSided = false;
    /// Off: fog leaves it untouched (sky props, interface-like markers in the world).
    bool fogged = true;

    /// "_Color", "_EmissionColor" or any other name; unknown names read transparent black.
    Color colorProperty(std::string_view name) const;
    void setColorProperty(std::string_view name, const Color& value);
    bool hasColorProperty(std::string_view name) const;

    /// Colours set under names the renderer does not use, kept for whoever reads them.
    std::vector<std::pair<std::string, Color>> otherColors;
};

}  // namespace engine::render
