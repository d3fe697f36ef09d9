/*
 * Makes the camera rig chase a tagged marker: each physics tick closes part of the gap in position
 * and part of the gap in rotation. The marker is looked up on enabling, on the first frame and
 * again when it is missing or hidden, provided m_AutoTargetPlayer is set. FollowTarget carries the
 * turn amount, its smoothing velocity, the last heading and the roll direction from tick to tick,
 * so its result depends on earlier ticks as well as on the target's present pose.
 */
#include "controls/plane_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/camera_math.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace contrail {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
// Turning back with the target is slow, stopping fast, so a sudden spin never drags the view.
constexpr float kStopTurningTime = 0.1f;
constexpr float kResumeTurningTime = 1.0f;

}  // namespace

void PlaneCamera::describe(engine::TypeBuilder<PlaneCamera>& type) {
    using C = PlaneCamera;
    type.field("m_AutoTargetPlayer", &C::m_AutoTargetPlayer)
        .field("aeroplaneController", &C::aeroplaneController)
        .field("m_Target", &C::m_Target)
        .field("m_MoveSpeed", &C::m_MoveSpeed)
        .field("m_TurnSpeed", &C::m_TurnSpeed)
        .field("m_RollSpeed", &C::m_RollSpeed)
        .field("m_FollowVelocity", &C::m_FollowVelocity)
        .field("m_FollowTilt", &C::m_FollowTilt)
        .field("m_SpinTurnLimit", &C::m_SpinTurnLimit)
        .field("m_TargetVelocityLowerLimit", &C::m_TargetVelocityLowerLimit)
        .field("m_SmoothTurnTime", &C::m_SmoothTurnTime)
        .field("m_LastFlatAngle", &C::m_LastFlatAngle)
        .field("m_CurrentTurnAmount", &C::m_CurrentTurnAmount)
        .field("m_TurnSpeedVelocityChange", &C::m_TurnSpeedVelocityChange)
        .field("m_RollUp", &C::m_RollUp)
        .method("FindAndTargetPlayer", &C::FindAndTargetPlayer);
}

void PlaneCamera::FindAndTargetPlayer() {
    engine::Ref<engine::SceneObject> marker = engine::world().findByTag("Followcam");
    // When no marker is found the previous target and flight model are kept, so a failed search
    // never clears them.
    if (!marker) {
        return;
    }
    m_Target = marker;
    aeroplaneController = marker->componentInParent<AeroplaneController>();
}

void PlaneCamera::onEnabled() {
    if (m_AutoTargetPlayer) {
        FindAndTargetPlayer();
    }
}

void PlaneCamera::onFirstFrame() {
    if (m_AutoTargetPlayer) {
        FindAndTargetPlayer();
    }
    if (m_Target) {
        targetRigidbody_ = m_Target->component<engine::physics::Rigidbody>();
    }
}

void PlaneCamera::onPhysicsTick() {
    // A hidden marker means its aircraft was swapped out (a cut scene): look for the visible one.
    if (m_AutoTargetPlayer && (!m_Target || !m_Target->activeInHierarchy())) {
        FindAndTargetPlayer();
    }
    FollowTarget(engine::time().delta());
}

void PlaneCamera::FollowTarget(float deltaTime) {
    // A zero step has to be turned away because the spin rate below divides by deltaTime.
    if (deltaTime <= 0.0f || !m_Target) {
        return;
    }
    using namespace camera_math;
    engine::Placement& rig = placement();
    const engine::Placement& target = m_Target->placement();
    engine::Vec3 forward = target.forward();
    engine::Vec3 targetUp = target.up();

    if (m_FollowVelocity) {
        const engine::Vec3 velocity = targetRigidbody_->velocity();
        // At low speed the direction of the velocity is unsteady, so the target's own forward is
        // kept until the limit is passed.
        if (glm::length(velocity) > m_TargetVelocityLowerLimit) {
            forward = glm::normalize(velocity);
        }
        targetUp = engine::axis::up;
        m_CurrentTurnAmount = smoothDamp(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange,
                                         m_SmoothTurnTime, deltaTime);
    } else {
        const float heading = std::atan2(forward.x, forward.z) * kDegreesPerRadian;
        if (m_SpinTurnLimit > 0.0f) {
            // deltaAngle takes the short way round, so going from 359 to 1 degree counts as 2
            // degrees; over 0.02 s that is 100 degrees per second. With a limit of 90, a spin of
            // 78.75 gives a desired amount of 0.5.
            const float spin = std::abs(deltaAngle(m_LastFlatAngle, heading)) / deltaTime;
            // 1 at three quarters of the limit and below, 0 at the limit and above.
            const float desired = std::clamp(
                (spin - m_SpinTurnLimit) / (0.75f * m_SpinTurnLimit - m_SpinTurnLimit), 0.0f, 1.0f);
            const float smoothTime =
                m_CurrentTurnAmount > desired ? kStopTurningTime : kResumeTurningTime;
            m_CurrentTurnAmount = smoothDamp(m_CurrentTurnAmount, desired,
                                             m_TurnSpeedVelocityChange, smoothTime, deltaTime);
        } else {
            m_CurrentTurnAmount = 1.0f;
        }
        m_LastFlatAngle = heading;
    }

    const engine::Vec3 position = rig.position();
    // With m_MoveSpeed 3 and a step of 0.02 s the rig covers 0.06 of the gap. The clamp keeps a
    // long step from carrying it past the target.
    rig.setPosition(position + (target.position() - position) *
                                   std::clamp(m_MoveSpeed * deltaTime, 0.0f, 1.0f));

    if (!m_FollowTilt) {
        forward.y = 0.0f;
        // A target pointing straight up or down has no heading left once flattened, and a zero
        // vector gives no direction to look in, so the rig keeps its own.
        if (glm::dot(forward, forward) < std::numeric_limits<float>::denorm_min()) {
            forward = rig.forward();
        }
    }
    const engine::Quat goal = engine::lookRotation(forward, m_RollUp);
    // The roll reaches the view one tick late, which softens the horizon's tilt in turns.
    m_RollUp = m_RollSpeed > 0.0f ? slerpVector(m_RollUp, targetUp, m_RollSpeed * deltaTime)
                                  : engine::axis::up;
    // A turn amount of 0 leaves the rotation as it is, which is how a fast spin is kept out of the
    // view; nlerp clamps a product above 1.
    rig.setRotation(nlerp(rig.rotation(), goal, m_TurnSpeed * m_CurrentTurnAmount * deltaTime));
}

}  // namespace contrail
