// WheelCollider: a ray-cast wheel with a spring-damper suspension, drive, brake, steering and tyre
// grip, on a child object of a Rigidbody. The suspension top is the wheel object's position; the
// ray runs down the body's -up over suspensionDistance + radius and never meets triggers, while
// the wheel itself, a sphere of its radius, enters trigger volumes as a collider does.
#pragma once

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace engine::physics {

class Collider;
class Rigidbody;
namespace internal {
struct WheelRecord;
}

/// What a grounded wheel touches.
struct WheelHit {
    Ref<Collider> collider;
    Ref<SceneObject> object;  ///< the object carrying `collider`
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};   ///< rolling direction on the ground, steering included
    Vec3 sidewaysDir{0.0f};  ///< to the right of forwardDir, on the ground
    /// Suspension force, newtons.
    float force = 0.0f;
    /// Grip asked for over grip available along forwardDir (drive and brake) and sidewaysDir,
    /// signed; the tyre holds while the magnitude is at most 1 and slides above.
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

class WheelCollider : public Behaviour {
  public:
    static void describe(TypeBuilder<WheelCollider>& type);
    ~WheelCollider() override;

    /// @name Fields
    float radius = 0.5f;
    /// Longest travel of the suspension, units.
    float suspensionDistance = 0.3f;
    /// Newtons per unit of travel away from the target position.
    float spring = 35000.0f;
    /// Newton seconds per unit.
    float damper = 4500.0f;
    /// Rest point of the spring along the travel: 0 fully extended, 1 fully compressed.
    float targetPosition = 0.5f;
    /// Kilograms; sets how fast an airborne wheel spins up.
    float mass = 20.0f;
    /// Newton metres; positive drives forward.
    float motorTorque = 0.0f;
    /// Newton metres, 0 or more.
    float brakeTorque = 0.0f;
    /// Degrees about the body's up axis; positive turns right.
    float steerAngle = 0.0f;
    /// Grip multipliers: the tyre passes on at most stiffness × load along each direction.
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    /// Layers the ray stands on, one bit per layer (kDefaultRaycastLayers); a wheel passes
    /// through colliders on the others, as a land plane's wheel through water.
    int layerMask = static_cast<int>(kDefaultRaycastLayers);

    /// @name State of the last physics step
    bool isGrounded() const;
    /// False (and `out` untouched) when the wheel is in the air.
    bool getGroundHit(WheelHit& out) const;
    /// Revolutions per minute, positive rolling forward.
    float rpm() const;
    /// Where to draw the wheel: its centre on the suspension and its rotation (steer and spin).
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// The body the wheel carries; empty when there is none above it.
    Ref<Rigidbody> attachedRigidbody() const;

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    friend class PhysicsWorld;
    friend struct internal::WheelRecord;
    internal::WheelRecord* record_ = nullptr;
};

}  // namespace engine::physics
