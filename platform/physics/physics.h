// The physics layer: rigid bodies, colliders, triggers, wheels and ray casts, on Bullet, which no
// other module sees. Call registerComponents() once before scenes load and give each World a
// PhysicsWorld; everything runs headless and gives the same results for the same inputs.
#pragma once

#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace engine::physics {

/// Registers Rigidbody, the colliders and WheelCollider with the component registry; calling it
/// again is harmless.
void registerComponents();

}  // namespace engine::physics
