// A position and rotation held as a value rather than as an object: start placements, keyed
// poses of a cut scene. Scenes write it as the record {"position": [x, y, z], "rotation": [...]}.
#pragma once

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace engine {

struct Pose {
    Vec3 position{0.0f};
    /// Euler degrees, as a placement's.
    Vec3 rotation{0.0f};

    static void describe(RecordBuilder<Pose>& record) {
        record.field("position", &Pose::position).field("rotation", &Pose::rotation);
    }
    /// Puts the placement there, in world terms.
    void applyTo(Placement& placement) const {
        placement.setPosition(position);
        placement.setEulerAngles(rotation);
    }
};

}  // namespace engine
