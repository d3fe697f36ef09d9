#include "controls/camera_ground_clearance.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

namespace {

// How far above the rig the probe starts, so scenery the rig has already sunk into is found.
constexpr float kProbeHeight = 500.0f;

}  // namespace

void CameraGroundClearance::describe(engine::TypeBuilder<CameraGroundClearance>& type) {
    type.field("clearance", &CameraGroundClearance::clearance);
}

void CameraGroundClearance::onAfterFrame() {
    engine::Placement& at = placement();
    engine::Vec3 position = at.position();
    const engine::Vec3 probe = position + engine::Vec3(0.0f, kProbeHeight, 0.0f);
    // Bodies that move (the aircraft itself, a wreck, the tankers) are not ground.
    for (const engine::physics::RaycastHit& hit : engine::physics::raycastAll(
             probe, engine::Vec3(0.0f, -1.0f, 0.0f), kProbeHeight + clearance)) {
        if (hit.body) {
            continue;
        }
        if (position.y < hit.point.y + clearance) {
            position.y = hit.point.y + clearance;
            at.setPosition(position);
        }
        return;
    }
}

}  // namespace contrail
