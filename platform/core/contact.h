// What trigger and collision callbacks are told about the other party. The physics layer fills it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class SceneObject;
class Behaviour;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

struct Contact {
    Ref<Behaviour> otherCollider;  ///< the other party's collider component
    Ref<SceneObject> otherObject;  ///< the object that carries it
    std::string otherTag;
    std::vector<ContactPoint> points;  ///< empty for triggers
    Vec3 relativeVelocity{0.0f};
};

}  // namespace engine
