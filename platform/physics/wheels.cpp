/*
 * Computes the suspension, grip, drive and brake of ray-cast wheels for one physics step. For each
 * body in the world that has wheels, it casts a ray per wheel, turns the hits into contacts and
 * solves these together on a copy of the body's velocities. The result goes back to the body as
 * new velocities, and to the wheels as hit data and spin. It has to run before Bullet's own step
 * and after the forces are gathered, because it predicts their effect and then takes that part out
 * again.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/scene_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/internal.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

using internal::BodyRecord;
using internal::ColliderRecord;
using internal::RayHitRecord;
using internal::toBt;
using internal::toVec;
using internal::WheelRecord;

namespace {

// Gauss-Seidel passes over the wheels of one body; enough for three or four wheels to agree.
constexpr int kWheelIterations = 10;
// Squared lengths and inverse masses up to this count as zero.
constexpr float kTiny = 1e-9f;

// The body's velocities as the step will see them, changed by impulses at once, so each wheel
// sees what the others did (Catto's sequential impulses).
struct VelocityState {
    btVector3 linear;
    btVector3 angular;
    btVector3 center;
    float inverseMass;
    btMatrix3x3 inverseInertia;
    btVector3 linearFactor;
    btVector3 angularFactor;

    // Linear velocity plus the turning part: turning at (0, 1, 0) with an arm of (0, 0, 2) adds
    // (2, 0, 0).
    btVector3 pointVelocity(const btVector3& arm) const { return linear + angular.cross(arm); }
    // Inverse of the effective mass for an impulse along `direction` at `arm`.
    float inverseEffectiveMass(const btVector3& direction, const btVector3& arm) const {
        // Expects a unit direction. At the centre of mass a 1000 kg body gives 0.001; an arm can
        // add a turning term, which makes the point easier to move. A frozen axis contributes
        // nothing through its zero factor.
        const btVector3 turn = arm.cross(direction);
        return inverseMass * direction.dot(linearFactor * direction) +
               turn.dot((inverseInertia * turn) * angularFactor);
    }
    // Must use the same factors as inverseEffectiveMass: the solver divides a speed by that value
    // and relies on this impulse to remove exactly that speed.
    void applyImpulse(const btVector3& impulse, const btVector3& arm) {
        linear += impulse * linearFactor * inverseMass;
        angular += (inverseInertia * arm.cross(impulse)) * angularFactor;
    }
};

// Lives for one body during one step. Impulses are in newton seconds and start at 0, with nothing
// carried over from the step before.
struct WheelContact {
    WheelRecord* wheel;
    ColliderRecord* ground;
    btVector3 point;   // on the ground
    btVector3 arm;     // suspension top relative to the centre of mass
    btVector3 up;      // suspension axis
    btVector3 normal;  // ground normal
    btVector3 forward;
    btVector3 sideways;
    btVector3 groundVelocity;
    btRigidBody* groundBody;
    // Negative while the spring is compressed beyond its rest point.
    float error;  // extension minus its rest value
    float bias;   // soft-constraint terms of the spring and damper
    // Set to -1 for a wheel with neither spring nor damper, which the solver takes as a sign to
    // skip the suspension.
    float softness;
    // Holds the inverse effective mass along the ground normal, because softness is added to it
    // before dividing. sideMass and forwardMass below hold the effective mass itself.
    float upMass;
    float sideMass;
    float forwardMass;
    // Drive and brake are the torques turned into impulses at the tread for this step.
    float drive;
    float brake;
    // Running totals over the passes. Limits apply to the total and not to a single change, so a
    // later pass can take back what an earlier one gave too much.
    float normalImpulse = 0.0f;
    float sideImpulse = 0.0f;
    float driveImpulse = 0.0f;
    float brakeImpulse = 0.0f;
};

// Asking 300 of an available 200 gives 1.5, a sliding tyre. Without grip there is no ratio to
// form, so a real demand reports 10 with its sign, the same bound that caps large ratios.
float slipOf(float asked, float available) {
    if (std::fabs(asked) < 1e-6f) {
        return 0.0f;
    }
    if (available < 1e-6f) {
        return asked > 0.0f ? 10.0f : -10.0f;
    }
    return std::clamp(asked / available, -10.0f, 10.0f);
}

}  // namespace

// seconds must be above 0, since impulses are divided by it to give forces.
void PhysicsWorld::Impl::solveWheels(float seconds) {
    const float h = seconds;
    std::vector<RayHitRecord> hits;
    std::vector<WheelContact> contacts;
    for (const auto& record : bodies) {
        if (!record->inWorld || record->wheels.empty()) {
            continue;
        }
        const Rigidbody& rigidbody = *record->rigidbody;
        btRigidBody& body = *record->body;
        const Quat bodyRotation = rigidbody.placement().rotation();
        const Vec3 up = bodyRotation * axis::up;
        const btVector3 center = body.getCenterOfMassPosition();
        contacts.clear();

        for (WheelRecord* wheel : record->wheels) {
            const WheelCollider& settings = *wheel->wheel;
            // The floor keeps the later divisions by radius and inertia finite.
            const float radius = std::max(settings.radius, 1e-3f);
            const float travel = std::max(settings.suspensionDistance, 0.0f);
            const Vec3 top = settings.placement().position();
            btVector3 from;
            btVector3 to;
            // The ray follows the body's up axis, so turning the wheel object itself does not tilt
            // the suspension. The first hit is taken as the ground below, so castRay has to put
            // the nearest one in front.
            castRay(top, -up, travel + radius, static_cast<unsigned>(settings.layerMask),
                    QueryTriggers::Ignore, false, &body, hits, from, to);
            // Inertia of a solid disc: 20 kg at radius 0.5 gives 2.5. It matters only in the air;
            // on the ground the spin follows the speed.
            const float inertia = 0.5f * std::max(settings.mass, 1e-3f) * radius * radius;
            if (hits.empty()) {
                wheel->grounded = false;
                wheel->extension = travel;
                placeWheelProbe(*wheel, top - up * travel);
                wheel->hit = WheelHit{};
                // An airborne wheel spins up under its motor and stops under its brake.
                wheel->spin += settings.motorTorque / inertia * h;
                // Stopping at 0 from either side keeps the brake from turning the wheel backwards.
                const float braking = std::max(settings.brakeTorque, 0.0f) / inertia * h;
                wheel->spin = wheel->spin > 0.0f ? std::max(0.0f, wheel->spin - braking)
                                                 : std::min(0.0f, wheel->spin + braking);
                // The remainder keeps the angle within one turn, so it does not lose precision on
                // a long run; a negative angle keeps its sign.
                wheel->spinAngle =
                    std::fmod(wheel->spinAngle + wheel->spin * h, 2.0f * std::numbers::pi_v<float>);
                continue;
            }
            const RayHitRecord& hit = hits.front();
            const float distance = hit.fraction * (to - from).length();
            WheelContact contact{};
            contact.wheel = wheel;
            contact.ground = hit.collider;
            contact.point = from.lerp(to, hit.fraction);
            // Impulses act on the body at the suspension top and not at the ground, so the height
            // of that point sets how far grip pitches and rolls the body.
            contact.arm = toBt(top) - center;
            contact.up = toBt(up);
            contact.normal = hit.normal.length2() > kTiny ? hit.normal.normalized() : contact.up;
            const Quat steer = glm::angleAxis(glm::radians(settings.steerAngle), axis::up);
            const btVector3 heading = toBt(bodyRotation * (steer * axis::forward));
            // Removes the part of the heading that points into the ground, so drive follows a
            // slope. If the heading is parallel to the normal nothing is left, and a ground
            // direction square to the body's right axis takes its place.
            btVector3 forward = heading - contact.normal * contact.normal.dot(heading);
            if (forward.length2() < kTiny) {
                forward = contact.normal.cross(toBt(bodyRotation * axis::right)).normalized();
            }
            contact.forward = forward.normalized();
            // In these left-handed axes, up (0, 1, 0) crossed with forward (0, 0, 1) gives right
            // (1, 0, 0).
            contact.sideways = contact.normal.cross(contact.forward).normalized();
            contact.groundBody = nullptr;
            contact.groundVelocity = btVector3(0.0f, 0.0f, 0.0f);
            // Grip and suspension work on speed relative to the ground, so a wheel can stand still
            // on a moving platform. Ground without a body counts as motionless.
            if (BodyRecord* groundOwner = hit.collider->owner; groundOwner && groundOwner->body) {
                contact.groundBody = groundOwner->body.get();
                contact.groundVelocity = contact.groundBody->getVelocityInLocalPoint(
                    contact.point - contact.groundBody->getCenterOfMassPosition());
            }
            // Left unclamped for the spring, so force keeps growing when the ground pushes past
            // full compression; the stored extension is clamped. Radius 0.5 and a distance of 0.6
            // give 0.1. With travel 0.3 and target 0.5 the rest value is 0.15, so the error is
            // -0.05.
            const float extension = distance - radius;
            wheel->grounded = true;
            wheel->extension = std::clamp(extension, 0.0f, travel);
            placeWheelProbe(*wheel, top - up * wheel->extension);
            const float rest = travel * (1.0f - std::clamp(settings.targetPosition, 0.0f, 1.0f));
            contact.error = extension - rest;
            // A spring k and damper c as a soft constraint stepped implicitly (Catto, "Soft
            // Constraints", GDC 2011): stable for any stiffness at our 50 Hz step.
            const float k = std::max(settings.spring, 0.0f);
            const float c = std::max(settings.damper, 0.0f);
            // With spring 35000, damper 4500 and h 0.02 the denominator is 5200, softness about
            // 0.0096 and bias about 6.73. At an error of -0.05 and no vertical speed the solve
            // settles at 35 newton seconds, which is 1750 N over the step: spring times
            // compression.
            const float denominator = c + h * k;
            contact.softness = denominator > kTiny ? 1.0f / (h * denominator) : -1.0f;
            contact.bias = denominator > kTiny ? k / denominator : 0.0f;
            contact.drive = settings.motorTorque / radius * h;
            contact.brake = std::max(settings.brakeTorque, 0.0f) / radius * h;
            contacts.push_back(contact);
        }
        // A kinematic body is not moved by its wheels, so the hit is filled in with force and slip
        // left at 0, and nothing is solved.
        if (contacts.empty() || rigidbody.isKinematic) {
            for (WheelContact& contact : contacts) {
                WheelHit& out = contact.wheel->hit;
                out = WheelHit{};
                out.collider = Ref<Collider>(contact.ground->collider);
                out.object = Ref<SceneObject>(&contact.ground->collider->object());
                out.point = toVec(contact.point);
                out.normal = toVec(contact.normal);
                out.forwardDir = toVec(contact.forward);
                out.sidewaysDir = toVec(contact.sideways);
            }
            continue;
        }

        // Start from the velocities this step will reach under gravity and the gathered
        // forces, so the tyres hold the body against them (a parked plane stays parked).
        VelocityState state;
        state.inverseMass = body.getInvMass();
        state.inverseInertia = body.getInvInertiaTensorWorld();
        state.linearFactor = body.getLinearFactor();
        state.angularFactor = body.getAngularFactor();
        state.center = center;
        // Gravity is counted apart from the total force, which must not contain it yet, or it
        // would count twice. Bullet has already applied the linear factor to gathered forces, so
        // only gravity needs it here.
        const btVector3 gravityPart =
            toBt(rigidbody.useGravity ? gravity : Vec3(0.0f)) * state.linearFactor * h;
        const btVector3 forcePart = body.getTotalForce() * state.inverseMass * h;
        const btVector3 torquePart = state.inverseInertia * body.getTotalTorque() * h;
        state.linear = body.getLinearVelocity() + gravityPart + forcePart;
        state.angular = body.getAngularVelocity() + torquePart;
        // Arms and directions stay fixed during the passes, so these values are computed once. A
        // direction in which the body cannot move gets mass 0 and therefore no correcting impulse.
        for (WheelContact& contact : contacts) {
            auto effective = [&](const btVector3& direction) {
                const float inverse = state.inverseEffectiveMass(direction, contact.arm);
                return inverse > kTiny ? 1.0f / inverse : 0.0f;
            };
            contact.upMass = state.inverseEffectiveMass(contact.normal, contact.arm);
            contact.sideMass = effective(contact.sideways);
            contact.forwardMass = effective(contact.forward);
        }

        for (int iteration = 0; iteration < kWheelIterations; ++iteration) {
            for (WheelContact& contact : contacts) {
                const WheelCollider& settings = *contact.wheel->wheel;
                if (contact.softness > 0.0f) {
                    const btVector3 relative =
                        state.pointVelocity(contact.arm) - contact.groundVelocity;
                    const float rate = relative.dot(contact.normal);
                    // Solves rate + bias * error + softness * total = 0 for the change in the
                    // total. The clamp below lets the ground push the wheel but not pull it down.
                    const float delta = -(rate + contact.bias * contact.error +
                                          contact.softness * contact.normalImpulse) /
                                        (contact.upMass + contact.softness);
                    const float total = std::max(0.0f, contact.normalImpulse + delta);
                    state.applyImpulse(contact.normal * (total - contact.normalImpulse),
                                       contact.arm);
                    contact.normalImpulse = total;
                }
                // Grip follows the load found so far, so the limits settle along with the
                // suspension. Sideways and forward grip are limited separately, and using one does
                // not reduce the other.
                const float sideLimit =
                    std::max(settings.sidewaysStiffness, 0.0f) * contact.normalImpulse;
                const float forwardLimit =
                    std::max(settings.forwardStiffness, 0.0f) * contact.normalImpulse;
                {
                    const btVector3 relative =
                        state.pointVelocity(contact.arm) - contact.groundVelocity;
                    // The impulse that would stop the sideways motion. With 40 already given, 30
                    // more wanted and a limit of 50, the total becomes 50 and just 10 is applied.
                    const float delta = -relative.dot(contact.sideways) * contact.sideMass;
                    const float total =
                        std::clamp(contact.sideImpulse + delta, -sideLimit, sideLimit);
                    state.applyImpulse(contact.sideways * (total - contact.sideImpulse),
                                       contact.arm);
                    contact.sideImpulse = total;
                }
                {
                    // Drive is a fixed push that ignores speed, so between passes it changes only
                    // when the load changes its limit.
                    const float total = std::clamp(contact.drive, -forwardLimit, forwardLimit);
                    state.applyImpulse(contact.forward * (total - contact.driveImpulse),
                                       contact.arm);
                    contact.driveImpulse = total;
                }
                // The brake works towards zero forward speed, so it can hold the body but does not
                // drive it backwards. It gets the grip that drive leaves: a limit of 100 with 30
                // used for drive allows at most 70. With no brake torque the wheel rolls freely.
                if (contact.brake > 0.0f) {
                    const btVector3 relative =
                        state.pointVelocity(contact.arm) - contact.groundVelocity;
                    const float delta = -relative.dot(contact.forward) * contact.forwardMass;
                    const float limit =
                        std::min(contact.brake,
                                 std::max(0.0f, forwardLimit - std::fabs(contact.driveImpulse)));
                    const float total = std::clamp(contact.brakeImpulse + delta, -limit, limit);
                    state.applyImpulse(contact.forward * (total - contact.brakeImpulse),
                                       contact.arm);
                    contact.brakeImpulse = total;
                }
            }
        }

        // Bullet adds gravity and forces itself during the step; hand it the rest.
        body.setLinearVelocity(state.linear - gravityPart - forcePart);
        body.setAngularVelocity(state.angular - torquePart);

        for (WheelContact& contact : contacts) {
            const WheelCollider& settings = *contact.wheel->wheel;
            const float radius = std::max(settings.radius, 1e-3f);
            const btVector3 impulse =
                contact.normal * contact.normalImpulse + contact.sideways * contact.sideImpulse +
                contact.forward * (contact.driveImpulse + contact.brakeImpulse);
            // The ground gets the opposite push once, after the passes, so the solve used its
            // velocity from before. Bodies handled later in the loop see the change.
            if (contact.groundBody != nullptr && !contact.groundBody->isStaticOrKinematicObject()) {
                contact.groundBody->applyImpulse(
                    -impulse, contact.point - contact.groundBody->getCenterOfMassPosition());
            }
            const btVector3 relative = state.pointVelocity(contact.arm) - contact.groundVelocity;
            // Adds to the impulse given the one still needed to stop the remaining slide. At a
            // limit of 50 with 25 still missing, 75 was asked and the slip is 1.5.
            const float sideAsked =
                contact.sideImpulse - relative.dot(contact.sideways) * contact.sideMass;
            // Uses the full drive and not the clamped one, so excess torque shows as slip above 1.
            // Forward speed counts only under braking, because free rolling is not slip.
            const float forwardAsked =
                contact.drive + contact.brakeImpulse -
                (contact.brake > 0.0f ? relative.dot(contact.forward) * contact.forwardMass : 0.0f);

            WheelRecord& wheel = *contact.wheel;
            WheelHit& out = wheel.hit;
            out.collider = Ref<Collider>(contact.ground->collider);
            out.object = Ref<SceneObject>(&contact.ground->collider->object());
            out.point = toVec(contact.point);
            out.normal = toVec(contact.normal);
            out.forwardDir = toVec(contact.forward);
            out.sidewaysDir = toVec(contact.sideways);
            // Average force over the step: 100 newton seconds in 0.02 s is 5000 N.
            out.force = contact.normalImpulse / h;
            out.sidewaysSlip = slipOf(
                sideAsked, std::max(settings.sidewaysStiffness, 0.0f) * contact.normalImpulse);
            out.forwardSlip = slipOf(
                forwardAsked, std::max(settings.forwardStiffness, 0.0f) * contact.normalImpulse);
            // On the ground the spin comes from the rolling speed even while the tyre slides: 10
            // units/s at radius 0.5 is 20 rad/s. A wheel that lifts off continues from this value.
            wheel.spin = relative.dot(contact.forward) / radius;
            wheel.spinAngle =
                std::fmod(wheel.spinAngle + wheel.spin * h, 2.0f * std::numbers::pi_v<float>);
        }
    }
}

}  // namespace engine::physics
