/*
 * Connects the Rigidbody, collider and wheel components to their records in the physics world.
 * Enabling a component attaches it to the world's Impl, and disabling or destroying it detaches it
 * through the record. While a Rigidbody has a Bullet body, velocities are read from and written to
 * that body; before that, its own velocity fields stand in. Forces and torques gather in sums,
 * while impulses and velocity changes act at once. Wheels report the state that the last step left
 * in their record.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/internal.h"
#include "platform/physics/physics.h"

namespace engine::physics {

using internal::toBt;
using internal::toVec;

void registerComponents() {
    ComponentRegistry& registry = componentRegistry();
    registry.add<Rigidbody>("Rigidbody");
    registry.add<Collider>("Collider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<TerrainCollider>("TerrainCollider");
    registry.add<WheelCollider>("WheelCollider");
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

void Rigidbody::describe(TypeBuilder<Rigidbody>& type) {
    type.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .field("centerOfMass", &Rigidbody::centerOfMass);
}

Rigidbody::~Rigidbody() {
    // The record leads straight to the Impl that holds it, so the destructor need not reach the
    // world through object().
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

void Rigidbody::onEnabled() {
    // Without a physics world there is nothing to attach to; the body keeps no record and works on
    // its own stored velocities.
    if (PhysicsWorld::Impl* impl = internal::implOf(object().world())) {
        impl->attach(*this);
    }
}

void Rigidbody::onDisabled() {
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

namespace {
btVector3 linearFactorOf(int constraints) {
    // One factor per world axis, 0 where frozen: freezePositionY alone gives (1, 0, 1).
    return {(constraints & constraint::freezePositionX) ? 0.0f : 1.0f,
            (constraints & constraint::freezePositionY) ? 0.0f : 1.0f,
            (constraints & constraint::freezePositionZ) ? 0.0f : 1.0f};
}
// Game code may have turned the object since the last step; its frozen axes turned with it.
btMatrix3x3 axesOf(const Rigidbody& body) {
    return btMatrix3x3(toBt(body.rotation()));
}
btRigidBody* simulated(internal::BodyRecord* record) {
    // A record can exist before its Bullet body has been built, so both are checked; null sends
    // the callers to the stored values.
    return record != nullptr ? record->body.get() : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* body = simulated(record_)) {
        return toVec(body->getLinearVelocity());
    }
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& velocity) {
    if (btRigidBody* body = simulated(record_)) {
        // A kinematic body ignores the call, and the value is not stored for later either.
        if (!isKinematic) {
            // Bullet multiplies two vectors component by component, so with Y frozen (3, -2, 1)
            // becomes (3, 0, 1). The factor comes from the constraints field itself, so a change
            // made since the last step already counts.
            body->setLinearVelocity(toBt(velocity) * linearFactorOf(constraints));
        }
        return;
    }
    velocity_ = velocity;
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = simulated(record_)) {
        return toVec(body->getAngularVelocity());
    }
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& angularVelocity) {
    if (btRigidBody* body = simulated(record_)) {
        if (!isKinematic) {
            // Rotation freezes follow the body's own axes, not the world's, so a factor per world
            // axis as in setVelocity would remove the wrong part of the spin on a turned body.
            body->setAngularVelocity(
                internal::freeSpin(axesOf(*this), constraints, toBt(angularVelocity)));
        }
        return;
    }
    angularVelocity_ = angularVelocity;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* body = simulated(record_)) {
        return toVec(body->getCenterOfMassPosition());
    }
    // With no Bullet body the object's origin stands in, and the centerOfMass field is not taken
    // into account.
    return position();
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    // Linear velocity plus spin crossed with the arm from the centre of mass. Spin (0, 2, 0) at
    // arm (1, 0, 0) adds (0, 0, -2), so a body moving at (0, 0, 5) has (0, 0, 3) at that point.
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::addForce(const Vec3& worldForce, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            // Force and Acceleration only add to their sums and leave the velocity as it is; the
            // two modes below change it at once, so velocity() shows them right after the call.
            force_ += worldForce;
            return;
        case ForceMode::Acceleration:
            acceleration_ += worldForce;
            return;
        case ForceMode::Impulse:
            if (btRigidBody* body = simulated(record_)) {
                body->applyCentralImpulse(toBt(worldForce));
            } else if (mass > 0.0f) {
                // The mass test keeps the division from running on zero. With mass 2 an impulse of
                // (0, 10, 0) adds (0, 5, 0).
                velocity_ += worldForce / mass;
            }
            return;
        case ForceMode::VelocityChange:
            if (btRigidBody* body = simulated(record_)) {
                if (!isKinematic) {
                    // Mass plays no part in this mode, but Bullet's linear factor still removes
                    // the change along frozen axes.
                    body->setLinearVelocity(body->getLinearVelocity() +
                                            toBt(worldForce) * body->getLinearFactor());
                }
            } else {
                velocity_ += worldForce;
            }
            return;
    }
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint, ForceMode mode) {
    // The arm starts at the centre of mass, not at the object's origin, because a force through
    // the centre of mass causes no turn.
    const Vec3 arm = worldPoint - worldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            force_ += worldForce;
            // A force at a point equals the same force at the centre plus this torque: arm (2, 0,
            // 0) and force (0, 3, 0) give (0, 0, 6).
            torque_ += glm::cross(arm, worldForce);
            return;
        case ForceMode::Acceleration:
            // The acceleration is turned into a real force first, since the torque below needs
            // one; that is why it joins force_ and not acceleration_.
            force_ += worldForce * mass;
            torque_ += glm::cross(arm, worldForce * mass);
            return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // Both modes go on as an impulse. A velocity change of (1, 0, 0) at mass 4 becomes (4,
            // 0, 0), and dividing by the mass later gives (1, 0, 0) again.
            const Vec3 impulse = mode == ForceMode::Impulse ? worldForce : worldForce * mass;
            if (btRigidBody* body = simulated(record_)) {
                body->applyCentralImpulse(toBt(impulse));
                if (!isKinematic) {
                    // As Bullet's own impulse at a point: the turn ignores frozen positions.
                    const btVector3 twist =
                        toBt(arm).cross(toBt(impulse) * body->getLinearFactor());
                    // The spin is set by hand so that the inverse inertia can leave out the frozen
                    // axes as the body is turned now; the twist then adds no spin about them.
                    body->setAngularVelocity(
                        body->getAngularVelocity() +
                        internal::frozenInverseInertia(*record_, axesOf(*this), constraints) *
                            twist);
                }
            } else if (mass > 0.0f) {
                velocity_ += impulse / mass;
            }
            return;
        }
    }
}

void Rigidbody::addTorque(const Vec3& worldTorque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += worldTorque;
            return;
        case ForceMode::Acceleration:
            // Kept in a sum of its own, since an angular acceleration does not depend on the
            // inertia as a torque does.
            angularAcceleration_ += worldTorque;
            return;
        case ForceMode::Impulse:
            if (btRigidBody* body = simulated(record_); body != nullptr && !isKinematic) {
                body->setAngularVelocity(
                    body->getAngularVelocity() +
                    internal::frozenInverseInertia(*record_, axesOf(*this), constraints) *
                        toBt(worldTorque));
            }
            return;
        case ForceMode::VelocityChange:
            if (btRigidBody* body = simulated(record_)) {
                if (!isKinematic) {
                    // Only the added spin is filtered; the spin the body already has is carried
                    // over unchanged.
                    body->setAngularVelocity(
                        body->getAngularVelocity() +
                        internal::freeSpin(axesOf(*this), constraints, toBt(worldTorque)));
                }
            } else {
                angularVelocity_ += worldTorque;
            }
            return;
    }
}

void Rigidbody::addRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    addTorque(rotation() * localTorque, mode);
}

Vec3 Rigidbody::position() const {
    return placement().position();
}

Quat Rigidbody::rotation() const {
    return placement().rotation();
}

void Rigidbody::movePosition(const Vec3& position) {
    // Goes through the same placement that position() reads, not through the Bullet body.
    placement().setPosition(position);
}

void Rigidbody::moveRotation(const Quat& rotation) {
    placement().setRotation(rotation);
}

// ---------------------------------------------------------------------------------------------
// Colliders

void Collider::describe(TypeBuilder<Collider>& type) {
    type.field("isTrigger", &Collider::isTrigger)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}

Collider::~Collider() {
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

void Collider::onEnabled() {
    if (PhysicsWorld::Impl* impl = internal::implOf(object().world())) {
        impl->attach(*this);
    }
}

void Collider::onDisabled() {
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

Ref<Rigidbody> Collider::attachedRigidbody() const {
    // The owner is the body the collider moves with, so a static collider, or one that is not
    // attached, gives an empty reference.
    if (record_ != nullptr && record_->owner != nullptr) {
        return internal::bodyOf(record_->owner);
    }
    return {};
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
    // inherit brings in the trigger, friction and bounciness fields of Collider; the other shapes
    // below start the same way, so a field added to Collider needs no change in them.
    type.inherit<Collider>()
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& type) {
    type.inherit<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& type) {
    type.inherit<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& type) {
    type.inherit<Collider>()
        .field("mesh", &MeshCollider::mesh)
        .field("convex", &MeshCollider::convex);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& type) {
    type.inherit<Collider>()
        .field("heightField", &TerrainCollider::heightField)
        .field("rows", &TerrainCollider::rows)
        .field("columns", &TerrainCollider::columns)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights);
}

// ---------------------------------------------------------------------------------------------
// Wheels

void WheelCollider::describe(TypeBuilder<WheelCollider>& type) {
    type.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("mass", &WheelCollider::mass)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .field("layerMask", &WheelCollider::layerMask);
}

WheelCollider::~WheelCollider() {
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

void WheelCollider::onEnabled() {
    if (PhysicsWorld::Impl* impl = internal::implOf(object().world())) {
        impl->attach(*this);
    }
}

void WheelCollider::onDisabled() {
    if (record_ != nullptr) {
        record_->impl->detach(*this);
    }
}

bool WheelCollider::isGrounded() const {
    // Tells what the last step found and casts nothing itself, so a wheel moved since then still
    // gives the old answer.
    return record_ != nullptr && record_->grounded;
}

bool WheelCollider::getGroundHit(WheelHit& out) const {
    // On false, out is left untouched, so the caller must check the result before reading it.
    if (!isGrounded()) {
        return false;
    }
    out = record_->hit;
    return true;
}

float WheelCollider::rpm() const {
    if (record_ == nullptr) {
        return 0.0f;
    }
    // Radians per second to turns per minute, sign kept: a spin of 2 pi is one turn a second and
    // gives 60, and 10 gives about 95.5.
    return record_->spin * 60.0f / (2.0f * std::numbers::pi_v<float>);
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Placement& top = placement();
    // On a body the wheel takes the body's rotation and its object's own is ignored; without an
    // owner the object's rotation is used.
    const Quat bodyRotation = record_ != nullptr && record_->owner != nullptr
                                  ? internal::bodyOf(record_->owner)->rotation()
                                  : top.rotation();
    // Without a record the suspension is taken as fully extended, so the wheel hangs at its lowest
    // point.
    const float extension = record_ != nullptr ? record_->extension : suspensionDistance;
    // The object marks the top of the suspension and the wheel hangs below it along the body's up
    // axis: top at height 1 and extension 0.3 on an upright body put the centre at 0.7.
    position = top.position() - bodyRotation * axis::up * extension;
    const float spinAngle = record_ != nullptr ? record_->spinAngle : 0.0f;
    // The rightmost turn applies first: the wheel rolls about its axle, is then steered about up
    // and last turned with the body. With roll and steer swapped, the steering axis would roll
    // along with the wheel. steerAngle is in degrees and needs converting, spinAngle is in radians
    // already.
    rotation = bodyRotation * glm::angleAxis(glm::radians(steerAngle), axis::up) *
               glm::angleAxis(spinAngle, axis::right);
}

Ref<Rigidbody> WheelCollider::attachedRigidbody() const {
    if (record_ != nullptr && record_->owner != nullptr) {
        return internal::bodyOf(record_->owner);
    }
    return {};
}

}  // namespace engine::physics
