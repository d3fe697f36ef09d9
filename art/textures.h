// Generated textures (RGBA8): runway, taxiway and deck markings, ground and water detail,
// building windows, propeller blur discs, ring glow, particles, speed streaks, the gun's
// crosshair and lock marker, and interface sprites. Names in docs/art.md.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/image.h"

namespace contrail::art {

/// How many propeller blur textures there are: "fx/propeller_blur_1" up to this number. The
/// propeller animator's list puts the solid propeller at index 0 and these after it.
inline constexpr int kPropellerBlurCount = 3;

/// Every texture under its library name.
std::vector<std::pair<std::string, engine::render::ImageData>> buildTextures();

}  // namespace contrail::art
