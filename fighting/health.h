// HealthbarAi: the health of a target or of the player's aircraft, shown as a fill bar (on the
// HUD, or floating over the object in the world), and the wreck that replaces the object when
// the weapons destroy it. It never destroys its object:
// bullets and missiles do that when they find the health at 0 or less.
#pragma once

#include <optional>

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/ui/layout.h"

namespace engine::ui {
class Image;
}

namespace contrail {

class HealthbarAi : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<HealthbarAi>& type);

    /// Lowers the health by `val` while it is above 0; once at 0 or less nothing changes (the
    /// last hit may take it below 0).
    void HealthCount(int val);

    /// Full health; positive.
    float maxHealth = 100.0f;
    /// Health left; full on the first frame.
    float currentHealth = 0.0f;
    /// The bar, filled currentHealth / maxHealth; may be empty.
    engine::Ref<engine::ui::Image> showHealth;
    /// Template of the wreck that replaces the object.
    engine::Ref<engine::SceneObject> destroyedObject;
    /// Metres above the object where a bar floats in the world, facing the camera, once the
    /// object is hurt; 0 draws none.
    float barHeight = 0.0f;
    /// The floating bar's size in reference units (it keeps its size on screen at any range).
    engine::Vec2 barSize{64.0f, 9.0f};

    /// The floating bar's full rectangle in pixels this frame; empty when it is not drawn
    /// (no bar, full health, off screen or behind the camera). At 0 health only the frame shows.
    std::optional<engine::ui::Rect> worldBarRect() const;

  protected:
    void onFirstFrame() override;
    void onInterfacePass() override;
};

}  // namespace contrail
