#include "flight/aeroplane_ai_control.h"

#include <algorithm>
#include <cmath>

#include "flight/aeroplane_controller.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Attitude error, radians, that gives a full roll or pitch input.
constexpr float kRollResponse = 0.5f;
constexpr float kPitchResponse = 0.25f;
// Bank asked per radian of heading error: the full bank until the nose is within about 12°.
constexpr float kBankPerHeading = 2.5f;
constexpr float kGravity = 9.81f;
// Share of the difference between the climb asked and the climb flown added to the nose.
constexpr float kClimbCorrection = 1.0f;
// Heading error, radians, that gives a full rudder.
constexpr float kYawResponse = 0.6f;
// Speed error, as a share of the speed held, that gives a full throttle input.
constexpr float kThrottleResponse = 0.1f;
// Air brakes come on this far above the speed held.
constexpr float kBrakeMargin = 1.15f;

}  // namespace

void AeroplaneAiControl::describe(engine::TypeBuilder<AeroplaneAiControl>& type) {
    using A = AeroplaneAiControl;
    type.field("m_Aeroplane", &A::m_Aeroplane)
        .field("path", &A::path)
        .field("speed", &A::speed)
        .field("reachDistance", &A::reachDistance)
        .field("atEnd", &A::atEnd)
        .field("maxBank", &A::maxBank)
        .field("maxClimb", &A::maxClimb)
        .field("launchSpeed", &A::launchSpeed)
        .field("arrived", &A::arrived)
        .field("current", &A::current)
        .field("finished", &A::finished)
        .method("Restart", &A::Restart);
}

void AeroplaneAiControl::onCreated() {
    if (!m_Aeroplane) {
        m_Aeroplane = object().component<AeroplaneController>();
    }
    m_Aeroplane->isAI = true;
    m_Aeroplane->aiPilot = engine::Ref<engine::Behaviour>(this);
    body_ = m_Aeroplane->object().component<engine::physics::Rigidbody>();
}

void AeroplaneAiControl::Restart() {
    current = 0;
    wasAhead_ = false;
    finished = false;
    launched_ = false;
    if (body_ && atEnd == PathEnd::Stop) {
        body_->isKinematic = false;
    }
}

void AeroplaneAiControl::onPhysicsTick() {
    AeroplaneController& plane = *m_Aeroplane;
    engine::physics::Rigidbody& body = *body_;
    // A hidden or frozen aircraft waits: the mission shows or releases it when its part begins.
    if (!plane.object().activeInHierarchy() || body.isKinematic) {
        return;
    }
    const engine::Placement& at = plane.object().placement();
    if (!launched_) {
        launched_ = true;
        if (launchSpeed > 0.0f) {
            body.setVelocity(at.forward() * launchSpeed);
        }
    }
    if (path.empty()) {
        steerTowards(at.position() + at.forward() * 1000.0f, 0.0f);
        return;
    }
    if (finished) {
        if (atEnd == PathEnd::Land) {
            // Wings and nose level, engine to idle: the wheels and the runway do the rest.
            plane.Move(std::clamp(-plane.RollAngle() / kRollResponse, -1.0f, 1.0f),
                       std::clamp(-plane.PitchAngle() / kPitchResponse, -1.0f, 1.0f), 0.0f, -1.0f,
                       true);
        }
        return;
    }
    current = std::clamp(current, 0, static_cast<int>(path.size()) - 1);
    const engine::Vec3 target = path[static_cast<std::size_t>(current)];
    if (glm::distance(at.position(), target) <= reachDistance || passed(target)) {
        if (current + 1 < static_cast<int>(path.size())) {
            ++current;
            wasAhead_ = false;
        } else {
            reachEnd();
            return;
        }
    }
    const float error = (speed - plane.ForwardSpeed()) / std::max(speed * kThrottleResponse, 1.0f);
    steerTowards(path[static_cast<std::size_t>(current)], std::clamp(error, -1.0f, 1.0f));
}

void AeroplaneAiControl::steerTowards(const engine::Vec3& target, float throttleInput) {
    AeroplaneController& plane = *m_Aeroplane;
    const engine::Placement& at = plane.object().placement();
    const engine::Vec3 local = at.inverseTransformPoint(target);
    const float heading = std::atan2(local.x, local.z);
    const engine::Vec3 offset = target - at.position();
    const float level = std::hypot(offset.x, offset.z);
    const float climbLimit = maxClimb * kRadiansPerDegree;
    const float climb = std::clamp(std::atan2(offset.y, level), -climbLimit, climbLimit);
    // Bank into the turn, levelling out as the nose comes round; a positive RollAngle has the
    // right wing down and a negative PitchAngle the nose up.
    const float bankLimit = maxBank * kRadiansPerDegree;
    const float bank = std::clamp(heading * kBankPerHeading, -bankLimit, bankLimit);
    const float roll = std::clamp((bank - plane.RollAngle()) / kRollResponse, -1.0f, 1.0f);
    // The nose is put where the climb asks, corrected by how the path actually climbs: lift
    // makes the two differ with speed.
    const engine::Vec3 velocity = body_->velocity();
    const float flown = std::atan2(velocity.y, std::hypot(velocity.x, velocity.z));
    const float nose =
        std::clamp(climb + kClimbCorrection * (climb - flown), -climbLimit, climbLimit);
    const float pitch = std::clamp((-nose - plane.PitchAngle()) / kPitchResponse, -1.0f, 1.0f);
    const float yaw = std::clamp(heading / kYawResponse, -1.0f, 1.0f);
    plane.Move(roll, pitch, yaw, throttleInput, plane.ForwardSpeed() > speed * kBrakeMargin);
}

bool AeroplaneAiControl::passed(const engine::Vec3& target) {
    // A point that slips behind the aircraft closer to the side than a turn could ever bring
    // it counts as flown past: circling round it would never close in.
    const engine::Placement& at = m_Aeroplane->object().placement();
    const engine::Vec3 local = at.inverseTransformPoint(target);
    const bool behind = local.z < 0.0f;
    const bool justPassed = behind && wasAhead_;
    wasAhead_ = !behind;
    if (!justPassed) {
        return false;
    }
    const float turnSpeed = std::max(m_Aeroplane->ForwardSpeed(), speed);
    const float turnRadius =
        turnSpeed * turnSpeed / (kGravity * std::tan(std::max(maxBank, 5.0f) * kRadiansPerDegree));
    return std::hypot(local.x, local.y) < 2.0f * turnRadius;
}

void AeroplaneAiControl::reachEnd() {
    arrived.invoke();
    switch (atEnd) {
        case PathEnd::Loop:
            current = 0;
            wasAhead_ = false;
            break;
        case PathEnd::Land:
            finished = true;
            m_Aeroplane->AirBrakes = true;
            break;
        case PathEnd::Stop:
            finished = true;
            body_->setVelocity(engine::Vec3(0.0f));
            body_->setAngularVelocity(engine::Vec3(0.0f));
            body_->isKinematic = true;
            break;
    }
}

}  // namespace contrail
