// AeroplaneUserControl4Axis: the player's pilot. Each physics tick it reads the virtual axes and,
// in button mode, the HUD's button flags, turns the roll and pitch requests into target attitudes
// and steers the flight model towards them through Move.
#pragma once

#include "controls/buttons_controller.h"
#include "flight/aeroplane_controller.h"
#include "platform/core/component_type.h"

namespace contrail {

class AeroplaneUserControl4Axis : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AeroplaneUserControl4Axis>& type);

    /// @name Fields
    /// Bank in degrees that a full roll request asks for.
    float maxRollAngle = 80.0f;
    /// Pitch in degrees that a full pitch request asks for.
    float maxPitchAngle = 80.0f;
    /// The flight model on the same aircraft, taken on creation.
    engine::Ref<AeroplaneController> m_Aeroplane;
    /// Throttle input of the last tick.
    float m_Throttle = 0.0f;
    /// "Fire1" of the last tick; read and never passed on.
    bool m_AirBrakes = false;
    /// Yaw input of the last tick.
    float m_Yaw = 0.0f;
    /// The HUD's control buttons.
    engine::Ref<contrail::buttonscontroller> buttonscontroller;

  protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onPhysicsTick() override;

  private:
    bool saidTilt_ = false;
};

}  // namespace contrail
