// helpingFunction: small parts chosen by object name. A part named with "Fan" turns 30° about
// its own z axis every 0.05 s while enabled (one routine at a time); one named with "WheelFront"
// marks the front wheel. A few small operations are offered to scenes.
#pragma once

#include "platform/core/component_type.h"
#include "platform/physics/wheel_collider.h"

namespace contrail {

class helpingFunction : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<helpingFunction>& type);

    /// The fan routine: forever, wait zeroPointZeroFive, then turn 30° about the own z axis.
    engine::Routine rotateFan();
    void touchRunwayCheck() { isTouchGround = false; }
    /// A routine that waits OneSec and ends.
    engine::Routine frontWheelGroundHitCheck();
    /// Hides the object this behaviour sits on.
    void hideObject();

    /// @name Fields
    bool isRotateFan = false;
    bool isPlaneFrontTyre = false;
    /// The front wheel's collider, taken when enabled on a "WheelFront" part.
    engine::Ref<engine::physics::WheelCollider> wheel;
    engine::physics::WheelHit hit;
    engine::Wait zeroPointZeroFive{0.05f};
    bool isTouchGround = false;
    engine::Wait OneSec{1.0f};

    /// Degrees per fan step.
    static constexpr float kFanStep = 30.0f;

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    bool isFan() const;
    bool isFrontWheel() const;
    void startFrontWheelGroundHitCheck();

    engine::RoutineHandle fan_;
};

}  // namespace contrail
