// WheelTrigger: a wheel's ground contact. Touching a landing runway freezes the aircraft's
// rotation, levels its pitch and frees all but roll 3 s later; a wheel lifted more than
// maxheight above the last ground it touched frees a body left frozen, until a runway is touched.
#pragma once

#include "platform/core/component_type.h"
#include "platform/physics/wheel_collider.h"

namespace contrail {

class AeroplaneController;

class WheelTrigger : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<WheelTrigger>& type);

    /// Frees the body step by step until only roll stays frozen; scheduled 3 s after a touch.
    void LateCall();

    /// A wheel touched a landing runway since the scene started; shared by every wheel.
    static bool GroundTouch;

    /// @name Fields
    /// The wheel on this object; taken when enabled.
    engine::Ref<engine::physics::WheelCollider> wheel;
    engine::physics::WheelHit hit;
    /// The object the wheel touched last, runway or not.
    engine::Ref<engine::SceneObject> runway;
    /// Vertical distance between the wheel and `runway`.
    float height = 0.0f;
    /// The aircraft's forward speed, copied with `height`; held only.
    float speed = 0.0f;
    float maxheight = 5.0f;
    float maxspeed = 100.0f;
    engine::Ref<AeroplaneController> planeController;
    /// Pitch effect the aircraft gets once a wheel is enabled.
    float PitchEffect_min = 0.5f;
    float PitchEffect_max = 1.0f;

    /// The part of a runway object's name that makes it a landing runway.
    static constexpr std::string_view kRunwayName = "LandingRunways";
    /// Seconds from a runway touch to LateCall.
    static constexpr float kReleaseDelay = 3.0f;

  protected:
    void onEnabled() override;
    void onFirstFrame() override;
    void onFrameTick() override;
    void onCollisionEntered(const engine::Contact& other) override;

  private:
    void levelAircraft();

    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
};

}  // namespace contrail
