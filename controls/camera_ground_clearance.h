// CameraGroundClearance: keeps the follow camera's rig above the ground, the water and the roofs
// under it. A chase camera that matches an aircraft tumbling on a runway would otherwise end up
// under the surface and show the player the inside of the world.
#pragma once

#include "platform/core/component_type.h"

namespace contrail {

class CameraGroundClearance : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<CameraGroundClearance>& type);

    /// Least height above the fixed scenery under the rig, units.
    float clearance = 1.5f;

  protected:
    /// After the rig has followed its target for this frame, before the frame is drawn.
    void onAfterFrame() override;
};

}  // namespace contrail
