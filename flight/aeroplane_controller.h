// AeroplaneController: the aircraft's arcade flight model. A pilot component calls Move once per
// physics tick; Move turns four inputs into throttle, engine force, lift, drag and torque on the
// aircraft's body and keeps the derived values (speed, attitude, altitude) the rest reads.
#pragma once

#include "platform/core/component_type.h"
#include "platform/core/routine.h"

namespace engine::physics {
class Rigidbody;
}

namespace contrail {

class AeroplaneController : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AeroplaneController>& type);

    /// @name Operations
    /// Runs the flight pipeline for one physics tick. Inputs are clamped to [-1, 1]; a NaN or
    /// infinite input counts as 0. `airBrakes` is accepted and ignored: the throttle slider
    /// drives AirBrakes.
    void Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
              bool airBrakes);
    /// Wrecks the aircraft (effect shown, wreck swapped in, mass 100, air brakes set) and tells
    /// the mission manager of the stored mode, which starts the mission's failure.
    void Explosion();
    /// Starts the resetPlane routine: parks the aircraft, frozen for 0.1 s.
    void reset();
    void Immobilize() { m_Immobilized = true; }
    void Reset() { m_Immobilized = false; }

    /// The first live AeroplaneController of the running world that no AI pilot flies, searched
    /// again on every call and stored in Instance; empty when there is none.
    static engine::Ref<AeroplaneController> instance();
    /// The aircraft the last instance() call found.
    static engine::Ref<AeroplaneController> Instance;

    /// @name Read-only properties, written by the model only
    /// World height (y) of the aircraft, as of the last physics tick.
    float Altitude() const { return altitude_; }
    /// 0..1.
    float Throttle() const { return throttle_; }
    /// Speed along the nose axis in units per second, never below 0.5.
    float ForwardSpeed() const { return forwardSpeed_; }
    /// Throttle × m_MaxEnginePower.
    float EnginePower() const { return enginePower_; }
    float MaxEnginePower() const { return m_MaxEnginePower; }
    /// Bank in radians, positive with the right wing down.
    float RollAngle() const { return rollAngle_; }
    /// Pitch in radians, negative with the nose above the horizon.
    float PitchAngle() const { return pitchAngle_; }
    /// This tick's inputs after clamping and auto-levelling.
    float RollInput() const { return rollInput_; }
    float PitchInput() const { return pitchInput_; }
    float YawInput() const { return yawInput_; }
    float ThrottleInput() const { return throttleInput_; }

    /// The aircraft's physics body, taken on the first frame; empty before.
    engine::Ref<engine::physics::Rigidbody> body() const { return m_Rigidbody; }

    /// The AI pilot flying this aircraft, set by it (not a scene field); the player's pilot
    /// component leaves such an aircraft alone.
    engine::Ref<engine::Behaviour> aiPilot;

    /// @name Fields, in the order scenes list them
    bool isAI = false;
    bool IsSeaplane = false;
    engine::Ref<engine::SceneObject> SeaSplash;
    float m_MaxEnginePower = 40.0f;
    float m_Lift = 0.002f;
    float m_ZeroLiftSpeed = 300.0f;
    float m_RollEffect = 1.0f;
    float m_PitchEffect = 1.0f;
    float m_YawEffect = 0.2f;
    float m_BankedTurnEffect = 0.5f;
    float m_AerodynamicEffect = 0.02f;
    float m_AutoTurnPitch = 0.5f;
    float m_AutoRollLevel = 0.2f;
    float m_AutoPitchLevel = 0.2f;
    float m_AirBrakesEffect = 3.0f;
    float m_ThrottleChangeSpeed = 0.3f;
    float m_DragIncreaseFactor = 0.001f;
    bool AirBrakes = false;
    /// Taken from the body on the first frame.
    float m_OriginalDrag = 0.0f;
    float m_OriginalAngularDrag = 0.0f;
    /// Squared cosine between nose and velocity; refreshed only above a speed of 50.
    float m_AeroFactor = 0.0f;
    bool m_Immobilized = false;
    float m_BankedTurnAmount = 0.0f;
    engine::Ref<engine::SceneObject> planeRotatingBody;
    float valX = 0.0f;
    float valY = 0.0f;
    float lastValX = 0.0f;
    float lastValY = 0.0f;
    engine::Ref<engine::SceneObject> speedeffect;
    engine::Ref<engine::SceneObject> Explosioneffect;
    engine::Ref<engine::SceneObject> PlaneBody;
    engine::Ref<engine::SceneObject> ExplodedBody;
    engine::Wait zeroPointOne{0.1f};
    bool PropellerPlane = false;
    bool IsF16 = false;
    engine::Ref<engine::SceneObject> F16Combustion;
    /// The follow camera, held only; any behaviour fits, so this layer needs no camera class.
    engine::Ref<engine::Behaviour> planeCamera;
    engine::Ref<engine::SceneObject> GearCamera;
    /// Displayed speed, ForwardSpeed × 8, refreshed each frame tick of the player's aircraft.
    float tempSpeed = 0.0f;

  protected:
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    /// @name The steps of Move, in order
    void ClampInputs();
    void FanSpeed();
    void CalculateRollAndPitchAngles();
    void AutoLevel();
    void CalculateForwardSpeed();
    void ControlThrottle();
    void CalculateDrag();
    void CaluclateAerodynamicEffect();
    void CalculateLinearForces();
    void CalculateTorque();
    void CalculateAltitude();

    engine::Routine resetPlane();
    void driveWheels();

    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
    float altitude_ = 0.0f;
    float throttle_ = 0.0f;
    float forwardSpeed_ = 0.0f;
    float enginePower_ = 0.0f;
    float rollAngle_ = 0.0f;
    float pitchAngle_ = 0.0f;
    float rollInput_ = 0.0f;
    float pitchInput_ = 0.0f;
    float yawInput_ = 0.0f;
    float throttleInput_ = 0.0f;
};

}  // namespace contrail
