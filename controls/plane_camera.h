// PlaneCamera: the follow-camera rig of the mission scenes. It chases the marker tagged
// "Followcam" on the player's aircraft, matching its heading and pitch and, more slowly, its
// roll; it stops turning with a target that spins faster than m_SpinTurnLimit.
#pragma once

#include "flight/aeroplane_controller.h"
#include "platform/core/component_type.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

class PlaneCamera : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<PlaneCamera>& type);

    /// Targets the object tagged "Followcam" when one is active; otherwise changes nothing.
    void FindAndTargetPlayer();
    /// Moves and turns the rig one step of `deltaTime` seconds towards the target.
    void FollowTarget(float deltaTime);

    /// The physics body on the target object, taken on the first frame; used for velocity
    /// following.
    engine::Ref<engine::physics::Rigidbody> targetBody() const { return targetRigidbody_; }

    /// @name Fields
    /// Find the target by the tag "Followcam".
    bool m_AutoTargetPlayer = true;
    /// The flight model found from the target upwards; held only.
    engine::Ref<AeroplaneController> aeroplaneController;
    /// The followed marker.
    engine::Ref<engine::SceneObject> m_Target;
    /// Position catch-up rate per second.
    float m_MoveSpeed = 3.0f;
    /// Orientation catch-up rate per second.
    float m_TurnSpeed = 1.0f;
    /// Rate per second at which the rig's up direction follows the target's.
    float m_RollSpeed = 0.2f;
    /// Point along the target's velocity instead of its nose.
    bool m_FollowVelocity = false;
    /// Follow the target's pitch.
    bool m_FollowTilt = true;
    /// Heading change in degrees per second above which the rig stops turning with the target;
    /// 0 or less: no limit.
    float m_SpinTurnLimit = 90.0f;
    /// Speed above which velocity following uses the velocity's direction.
    float m_TargetVelocityLowerLimit = 4.0f;
    /// Smoothing time in seconds of the turn amount in velocity following.
    float m_SmoothTurnTime = 0.2f;
    /// Target heading in degrees at the last tick.
    float m_LastFlatAngle = 0.0f;
    /// 0..1, scales the orientation catch-up.
    float m_CurrentTurnAmount = 0.0f;
    /// Smoothing state of m_CurrentTurnAmount.
    float m_TurnSpeedVelocityChange = 0.0f;
    /// The up direction the rig currently turns towards.
    engine::Vec3 m_RollUp = engine::axis::up;

  protected:
    void onEnabled() override;
    void onFirstFrame() override;
    void onPhysicsTick() override;

  private:
    engine::Ref<engine::physics::Rigidbody> targetRigidbody_;
};

}  // namespace contrail
