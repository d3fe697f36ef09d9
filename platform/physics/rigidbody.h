// Rigidbody: a simulated body made of the colliders on its object and on children that have no
// Rigidbody of their own. Game code writes the plain fields at any time; the physics layer applies
// them before the next step, and writes the body's pose back to the object after each step.
#pragma once

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::physics {

namespace internal {
struct BodyRecord;
}

/// Freeze flags for Rigidbody::constraints. Combine with |; 0 frees all. Positions freeze in
/// world axes, rotations about the body's own axes: x right (pitch), y up (yaw), z forward
/// (roll), whatever its heading.
namespace constraint {
inline constexpr int none = 0;
inline constexpr int freezePositionX = 2;
inline constexpr int freezePositionY = 4;
inline constexpr int freezePositionZ = 8;
inline constexpr int freezeRotationX = 16;
inline constexpr int freezeRotationY = 32;
inline constexpr int freezeRotationZ = 64;
inline constexpr int freezePosition = 14;
inline constexpr int freezeRotation = 112;
inline constexpr int freezeAll = 126;
}  // namespace constraint

/// How addForce and addTorque treat their argument.
enum class ForceMode {
    Force,           ///< continuous, newtons (torque: newton metres); acts over the next step
    Acceleration,    ///< continuous, units/s² (rad/s²), whatever the mass
    Impulse,         ///< at once, newton seconds: velocity changes by impulse / mass
    VelocityChange,  ///< at once, units/s (rad/s), whatever the mass
};

class Rigidbody : public Behaviour {
  public:
    static void describe(TypeBuilder<Rigidbody>& type);
    ~Rigidbody() override;

    /// @name Fields, read before every step (a mass change rescales the inertia)
    float mass = 1.0f;          ///< kilograms, above 0
    float drag = 0.0f;          ///< per second: v *= max(0, 1 - drag * dt) each step
    float angularDrag = 0.05f;  ///< per second: w *= max(0, 1 - angularDrag * dt) each step
    bool useGravity = true;
    /// Follows its object's placement; forces, gravity and contacts do not move it.
    bool isKinematic = false;
    /// The constraint:: flags; each write replaces the whole set.
    int constraints = constraint::none;
    /// Radians per second; the angular speed is clamped to it after each step. 0: no limit.
    float maxAngularVelocity = 7.0f;
    /// The centre of mass comes from the colliders' volumes unless this is false; then it is
    /// `centerOfMass`, in the object's local space (unscaled units).
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass{0.0f};

    /// @name Velocity, world axes
    /// Units per second.
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    /// Radians per second about each world axis (left-handed: +x lowers the nose).
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& angularVelocity);
    /// Velocity of a world point moving with the body (linear plus angular part).
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    /// @name Forces and torques; frozen axes ignore them
    void addForce(const Vec3& worldForce, ForceMode mode = ForceMode::Force);
    /// A force in the body's own axes (x right, y up, z forward).
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force plus the torque it makes about the centre of mass.
    void addForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& worldTorque, ForceMode mode = ForceMode::Force);
    /// A torque about the body's own axes.
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    /// @name Pose
    /// The object's world position and rotation (the body's origin, not its centre of mass).
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the object; a dynamic body keeps its velocity, a kinematic body sweeps there
    /// during the next step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);
    /// The centre of mass in world space, from the volumes of the body's colliders.
    Vec3 worldCenterOfMass() const;

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    friend class PhysicsWorld;
    friend struct internal::BodyRecord;

    internal::BodyRecord* record_ = nullptr;
    // Kept while the body is outside a physics world, handed over when it joins one.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    // Continuous forces and torques gathered since the last step.
    Vec3 force_{0.0f};
    Vec3 acceleration_{0.0f};
    Vec3 torque_{0.0f};
    Vec3 angularAcceleration_{0.0f};
};

}  // namespace engine::physics
