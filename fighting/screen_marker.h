// Interface drawing anchored to the world: where a point shows on the main camera's screen,
// and a marker that draws a texture there at a constant screen size, so that a target far away
// is marked as plainly as a near one.
#pragma once

#include <optional>
#include <string>

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/ui/graphics.h"

namespace contrail {

/// The pixel (origin bottom-left) where `world` shows on the main camera; empty without a
/// camera, for a point behind it, or one more than `margin` pixels off the screen's edges.
std::optional<engine::Vec2> screenAnchor(const engine::Vec3& world, float margin = 0.0f);

/// Pixels per unit of the 1280×720 reference layout on the current screen (its height rules).
float referencePixels();

/// Draws `texture` centred on the projection of its object, `size` reference units wide and
/// high whatever the distance, while the object is active.
class ScreenMarker : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<ScreenMarker>& type);

    std::string texture = "hud/lock";
    /// Reference units.
    float size = 72.0f;
    engine::Color color{1.0f, 0.2f, 0.2f, 1.0f};

  protected:
    void onInterfacePass() override;
};

}  // namespace contrail
