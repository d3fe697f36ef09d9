// HealthbarAi: the health of a target or of the player's aircraft, shown as a fill bar, and the
// wreck that replaces the object when the weapons destroy it. It never destroys its object:
// bullets and missiles do that when they find the health at 0 or less.
#pragma once

#include "platform/core/component_type.h"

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

  protected:
    void onFirstFrame() override;
};

}  // namespace contrail
