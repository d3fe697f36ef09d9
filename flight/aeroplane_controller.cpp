/*
 * Flies an aircraft by turning pilot inputs into forces, torque and direct corrections of a rigid
 * body. A pilot component calls Move once per physics tick; it stores the inputs and runs a fixed
 * chain of steps that pass values on through members such as forwardSpeed_, enginePower_ and
 * m_AeroFactor. The frame tick copies speed and altitude to the mission's texts. Explosion and
 * reset act outside that chain, and instance() looks up the aircraft the player flies.
 */
#include "flight/aeroplane_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "flight/flight_math.h"
#include "flight/mission_manager.h"
#include "flight/tilt_steering.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace contrail {

// Holds the result of the latest instance() call; reading it directly can give an outdated
// aircraft or none.
engine::Ref<AeroplaneController> AeroplaneController::Instance;

namespace {

constexpr std::string_view kModule = "AeroplaneController";
// Engine torque every wheel gets, so a parked aircraft rolls a little once freed.
constexpr float kWheelDriveTorque = 0.18f;
// Below this speed the velocity is not steered and the aero factor is not refreshed.
constexpr float kAerodynamicSpeed = 50.0f;
// Displayed speed above which the speed streaks show.
constexpr float kStreakSpeed = 900.0f;
// The seaplane throws spray only while its hull is this low (world units).
constexpr float kSplashHeight = -80.0f;
// 126 is 112 + 2 + 4 + 8, so changing from this mask to kFreezeRotation releases those three bits
// and keeps the rotation ones.
constexpr int kFreezeAll = 126;
constexpr int kFreezeRotation = 112;

// A zero vector stays zero instead of turning into NaNs that would reach the body.
engine::Vec3 normalizedOrZero(const engine::Vec3& v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : engine::Vec3(0.0f);
}

// A step whose errors the pipeline swallows: it keeps its old values and the tick goes on.
template <typename Step>
void guardedStep(Step&& step) {
    // Nothing is rolled back: what the step wrote before it threw stays written. An exception not
    // derived from std::exception still leaves Move.
    try {
        step();
    } catch (const std::exception&) {
    }
}

void setVisible(const engine::Ref<engine::SceneObject>& object, bool visible) {
    if (object->activeSelf() != visible) {
        object->setActive(visible);
    }
}

// The tilt source on a named object of the scene.
engine::Ref<TiltSteering> tiltSource(std::string_view objectName) {
    // Throws instead of returning null, so callers can chain a call on the result; resetPlane
    // catches the exception.
    engine::Ref<engine::SceneObject> holder = engine::world().findByName(objectName);
    if (!holder) {
        throw engine::MissingReference(std::string(objectName));
    }
    engine::Ref<TiltSteering> source = holder->component<TiltSteering>();
    if (!source) {
        throw engine::MissingReference(std::string(objectName) + " has no tilt source");
    }
    return source;
}

}  // namespace

void AeroplaneController::describe(engine::TypeBuilder<AeroplaneController>& type) {
    using C = AeroplaneController;
    // Names here are case-sensitive: "reset" starts the parking routine below, while "Reset" is a
    // different method.
    type.field("isAI", &C::isAI)
        .field("IsSeaplane", &C::IsSeaplane)
        .field("SeaSplash", &C::SeaSplash)
        .field("m_MaxEnginePower", &C::m_MaxEnginePower)
        .field("m_Lift", &C::m_Lift)
        .field("m_ZeroLiftSpeed", &C::m_ZeroLiftSpeed)
        .field("m_RollEffect", &C::m_RollEffect)
        .field("m_PitchEffect", &C::m_PitchEffect)
        .field("m_YawEffect", &C::m_YawEffect)
        .field("m_BankedTurnEffect", &C::m_BankedTurnEffect)
        .field("m_AerodynamicEffect", &C::m_AerodynamicEffect)
        .field("m_AutoTurnPitch", &C::m_AutoTurnPitch)
        .field("m_AutoRollLevel", &C::m_AutoRollLevel)
        .field("m_AutoPitchLevel", &C::m_AutoPitchLevel)
        .field("m_AirBrakesEffect", &C::m_AirBrakesEffect)
        .field("m_ThrottleChangeSpeed", &C::m_ThrottleChangeSpeed)
        .field("m_DragIncreaseFactor", &C::m_DragIncreaseFactor)
        .field("AirBrakes", &C::AirBrakes)
        .field("m_OriginalDrag", &C::m_OriginalDrag)
        .field("m_OriginalAngularDrag", &C::m_OriginalAngularDrag)
        .field("m_AeroFactor", &C::m_AeroFactor)
        .field("m_Immobilized", &C::m_Immobilized)
        .field("m_BankedTurnAmount", &C::m_BankedTurnAmount)
        .field("planeRotatingBody", &C::planeRotatingBody)
        .field("valX", &C::valX)
        .field("valY", &C::valY)
        .field("lastValX", &C::lastValX)
        .field("lastValY", &C::lastValY)
        .field("speedeffect", &C::speedeffect)
        .field("Explosioneffect", &C::Explosioneffect)
        .field("PlaneBody", &C::PlaneBody)
        .field("ExplodedBody", &C::ExplodedBody)
        .field("PropellerPlane", &C::PropellerPlane)
        .field("IsF16", &C::IsF16)
        .field("F16Combustion", &C::F16Combustion)
        .field("planeCamera", &C::planeCamera)
        .field("GearCamera", &C::GearCamera)
        .field("tempSpeed", &C::tempSpeed)
        .method("Explosion", &C::Explosion)
        .method("reset", &C::reset)
        .method("Immobilize", &C::Immobilize)
        .method("Reset", &C::Reset);
}

// ---------------------------------------------------------------------------------------------
// First frame
// ---------------------------------------------------------------------------------------------

void AeroplaneController::onFirstFrame() {
    m_Rigidbody = object().component<engine::physics::Rigidbody>();
    // The drags must be saved before the first CalculateDrag, which overwrites them on the body.
    // Later ticks start from these saved values, so the increases do not pile up from tick to
    // tick.
    m_OriginalDrag = m_Rigidbody->drag;
    m_OriginalAngularDrag = m_Rigidbody->angularDrag;
    driveWheels();
    engine::Vec3 angles = planeRotatingBody->placement().localEulerAngles();
    lastValX = angles.x;
    lastValY = angles.y;
}

void AeroplaneController::driveWheels() {
    // The search starts at the child objects; a wheel collider on the aircraft's own object gets
    // no torque from here.
    for (const auto& child : object().children()) {
        for (const engine::Ref<engine::physics::WheelCollider>& wheel :
             child->componentsInChildren<engine::physics::WheelCollider>()) {
            wheel->motorTorque = kWheelDriveTorque;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The physics tick
// ---------------------------------------------------------------------------------------------

void AeroplaneController::Move(float rollInput, float pitchInput, float yawInput,
                               float throttleInput, bool /*airBrakes*/) {
    // A broken input device or pilot must not put NaNs into the body, where they never leave.
    rollInput_ = flight::finiteOrZero(rollInput);
    pitchInput_ = flight::finiteOrZero(pitchInput);
    yawInput_ = flight::finiteOrZero(yawInput);
    throttleInput_ = flight::finiteOrZero(throttleInput);

    // A missing reference in an unguarded step throws out of Move, which skips every later
    // step of this tick: a seaplane without its splash object gets no forces at all.
    ClampInputs();
    // The order matters. AutoLevel needs this tick's angles; drag and the aerodynamic step need
    // the new forward speed; the forces need the engine power from ControlThrottle and the
    // m_AeroFactor from the aerodynamic step. Altitude comes last, so FanSpeed works with the
    // height of the previous tick.
    CalculateRollAndPitchAngles();
    AutoLevel();
    guardedStep([this] { CalculateForwardSpeed(); });
    ControlThrottle();
    CalculateDrag();
    guardedStep([this] { CaluclateAerodynamicEffect(); });
    CalculateLinearForces();
    CalculateTorque();
    guardedStep([this] { CalculateAltitude(); });
}

void AeroplaneController::ClampInputs() {
    // The inputs have to be finite by now: a NaN would pass through std::clamp, since its
    // comparisons come out false.
    rollInput_ = std::clamp(rollInput_, -1.0f, 1.0f);
    pitchInput_ = std::clamp(pitchInput_, -1.0f, 1.0f);
    yawInput_ = std::clamp(yawInput_, -1.0f, 1.0f);
    throttleInput_ = std::clamp(throttleInput_, -1.0f, 1.0f);
    FanSpeed();
}

void AeroplaneController::FanSpeed() {
    // This looks at the pilot's input, not at throttle_, and runs before ControlThrottle can
    // replace that input on an immobilized aircraft.
    bool aboveTenth = flight::throttleAboveTenth(throttleInput_);
    if (PropellerPlane) {
        if (IsSeaplane) {
            if (aboveTenth) {
                if (altitude_ >= kSplashHeight) {
                    SeaSplash->hide();
                } else if (!SeaSplash->activeSelf()) {
                    SeaSplash->show();
                }
            } else if (SeaSplash->activeSelf()) {
                SeaSplash->hide();
            }
        }
    } else if (IsF16) {
        // Reached only when PropellerPlane is false, so an aircraft with both flags set never
        // touches its combustion effect.
        setVisible(F16Combustion, aboveTenth);
    }
    if (speedeffect) {
        // tempSpeed is eight times the forward speed, so streaks appear above 112.5 units per
        // second. The frame tick refreshes it, and skips that for an aircraft marked isAI.
        setVisible(speedeffect, tempSpeed > kStreakSpeed);
    }
}

void AeroplaneController::CalculateRollAndPitchAngles() {
    engine::Vec3 flatForward = placement().forward();
    flatForward.y = 0.0f;
    if (glm::dot(flatForward, flatForward) <= 0.0f) {
        return;  // nose straight up or down: the angles keep their last values
    }
    flatForward = glm::normalize(flatForward);
    // The level heading is seen from the aircraft's own axes, which gives the angle its sign: with
    // the nose 10° up, the level direction lies below the nose, so pitchAngle_ is about -0.17
    // radians.
    engine::Vec3 local = placement().inverseTransformDirection(flatForward);
    pitchAngle_ = std::atan2(local.y, local.z);
    // Roll works the same way with the level right-hand direction: with the right wing down it
    // lies above the wing, so rollAngle_ is positive.
    engine::Vec3 flatRight = glm::cross(engine::axis::up, flatForward);
    engine::Vec3 localRight = placement().inverseTransformDirection(flatRight);
    rollAngle_ = std::atan2(localRight.y, localRight.x);
}

void AeroplaneController::AutoLevel() {
    // Computed whatever the input, because CalculateTorque also uses it to yaw the aircraft into
    // its bank.
    m_BankedTurnAmount = std::sin(rollAngle_);
    // Exactly zero means the pilot lets go; any other value, however small, is a command.
    if (rollInput_ == 0.0f) {
        rollInput_ = -rollAngle_ * m_AutoRollLevel;
    }
    if (pitchInput_ == 0.0f) {
        // A negative input raises the nose. Squaring makes left and right banks pull up alike: at
        // 30° the sine is 0.5, so 0.25 × m_AutoTurnPitch is subtracted. ClampInputs has already
        // run, so these replacement values are not limited to ±1.
        pitchInput_ = -pitchAngle_ * m_AutoPitchLevel -
                      std::fabs(m_BankedTurnAmount * m_BankedTurnAmount * m_AutoTurnPitch);
    }
}

void AeroplaneController::CalculateForwardSpeed() {
    engine::Vec3 local = placement().inverseTransformDirection(m_Rigidbody->velocity());
    forwardSpeed_ = flight::forwardSpeedFrom(local.z);
}

void AeroplaneController::ControlThrottle() {
    if (m_Immobilized) {
        // Overrides the pilot on every tick while immobilized; throttle_ still moves through
        // nextThrottle and does not jump.
        throttleInput_ = -0.5f;
    }
    throttle_ = flight::nextThrottle(throttle_, throttleInput_, engine::time().delta(),
                                     m_ThrottleChangeSpeed);
    enginePower_ = throttle_ * m_MaxEnginePower;
}

void AeroplaneController::CalculateDrag() {
    engine::physics::Rigidbody& body = *m_Rigidbody;
    body.drag = flight::linearDrag(m_OriginalDrag, glm::length(body.velocity()),
                                   m_DragIncreaseFactor, AirBrakes, m_AirBrakesEffect);
    // Resistance to turning grows with forward speed: none at 0, forty times the saved value at
    // 40.
    body.angularDrag = forwardSpeed_ * m_OriginalAngularDrag;
}

void AeroplaneController::CaluclateAerodynamicEffect() {
    engine::physics::Rigidbody& body = *m_Rigidbody;
    engine::Vec3 velocity = body.velocity();
    float speed = glm::length(velocity);
    // The test also guards the division below and, written as a negation, returns for a NaN speed.
    // On return m_AeroFactor keeps its last value, which lift and torque go on using.
    if (!(speed > kAerodynamicSpeed)) {
        return;
    }
    engine::Vec3 forward = placement().forward();
    float alignment = glm::dot(forward, velocity / speed);
    // 1 when flying straight along the nose, 0.25 at 60° off it, 0 when sliding fully sideways.
    m_AeroFactor = alignment * alignment;
    float dt = engine::time().delta();
    // The share of the gap between the actual velocity and one straight along the nose that is
    // closed this tick. With forward speed 100, factor 1, effect 0.02 and a 0.02 s tick it is
    // 0.04. The upper limit of 1 prevents overshooting.
    float pull = std::clamp(forwardSpeed_ * m_AeroFactor * m_AerodynamicEffect * dt, 0.0f, 1.0f);
    engine::Vec3 steered = velocity + (forward * forwardSpeed_ - velocity) * pull;
    body.setVelocity(steered);
    // A near-zero velocity has no direction to look along. Otherwise the nose turns slightly
    // towards the flight path, while the velocity above turns towards the nose.
    if (glm::length(steered) > 1e-5f) {
        engine::Quat target = engine::lookRotation(steered, placement().up());
        placement().setRotation(
            glm::slerp(placement().rotation(), target, m_AerodynamicEffect * dt));
    }
}

void AeroplaneController::CalculateLinearForces() {
    engine::physics::Rigidbody& body = *m_Rigidbody;
    // Perpendicular to both the motion and the wings, so in level flight it points up. At a
    // standstill it is zero and only the engine pushes.
    engine::Vec3 liftDirection = normalizedOrZero(glm::cross(body.velocity(), placement().right()));
    float lift = flight::liftForce(forwardSpeed_, m_Lift, m_ZeroLiftSpeed, m_AeroFactor);
    body.addForce(enginePower_ * placement().forward() + liftDirection * lift);
}

void AeroplaneController::CalculateTorque() {
    engine::physics::Rigidbody& body = *m_Rigidbody;
    const engine::Placement& at = placement();
    // Roll is subtracted because a positive turn about the forward axis lifts the right wing,
    // while a positive input must lower it. The last term yaws towards the lower wing.
    engine::Vec3 torque = pitchInput_ * m_PitchEffect * at.right() +
                          yawInput_ * m_YawEffect * at.up() -
                          rollInput_ * m_RollEffect * at.forward() +
                          m_BankedTurnAmount * m_BankedTurnEffect * at.up();
    // Without forward speed the controls have no effect, and they weaken as the flight path leaves
    // the nose.
    body.addTorque(torque * forwardSpeed_ * m_AeroFactor);
    valX = pitchInput_ * 20.0f;
    valY = rollInput_ * 15.0f;

    engine::Vec3 angles = placement().localEulerAngles();
    // An empty result leaves the rotation untouched; otherwise just the roll angle is replaced,
    // directly on the placement and not through a torque.
    if (std::optional<float> bank = flight::limitedBank(angles.z)) {
        placement().setLocalEulerAngles({angles.x, angles.y, *bank});
    }
}

void AeroplaneController::CalculateAltitude() {
    altitude_ = placement().position().y;
}

// ---------------------------------------------------------------------------------------------
// The frame tick: HUD texts
// ---------------------------------------------------------------------------------------------

void AeroplaneController::onFrameTick() {
    if (isAI) {
        return;
    }
    // Set before the mission lookup, because FanSpeed needs it for the streaks even in a scene
    // without a mission.
    tempSpeed = forwardSpeed_ * 8.0f;
    // A scene without a mission (a hangar, a test flight without a HUD) has no texts to fill:
    // skipping quietly beats an error line every frame.
    engine::Ref<MissionManager> manager = storedModeManager();
    if (!manager) {
        return;
    }
    manager->SpeedText->text = flight::speedText(tempSpeed);
    manager->altitude = altitude_;
    manager->AltitudeText->text = flight::altitudeText(altitude_);
}

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

void AeroplaneController::Explosion() {
    Explosioneffect->show();
    PlaneBody->hide();
    ExplodedBody->show();
    m_Rigidbody->mass = 100.0f;
    AirBrakes = true;
    // The aircraft's own changes are complete by here, so without a mission it still shows as
    // wrecked and only the two mission calls are skipped.
    engine::Ref<MissionManager> manager = storedModeManager();
    if (!manager) {
        engine::log::warning(kModule, "{} exploded with no mission manager to tell",
                             object().path());
        return;
    }
    manager->BlastFun();
    manager->failcall();
}

void AeroplaneController::reset() {
    startRoutine(resetPlane());
}

engine::Routine AeroplaneController::resetPlane() {
    try {
        if (m_Rigidbody) {
            // The freeze and the drags come before the tilt lookup, so an exception from a missing
            // tilt axis cannot prevent them. Only the vertical axis is checked first; if the
            // horizontal one is missing, tiltSource throws after the vertical one has been held.
            m_Rigidbody->constraints = kFreezeAll;
            m_Rigidbody->drag = m_OriginalDrag;
            m_Rigidbody->angularDrag = m_OriginalAngularDrag;
            if (engine::world().findByName("TiltSteerInputV")) {
                tiltSource("TiltSteerInputV")->holdUpDown();
                tiltSource("TiltSteerInputH")->holdLeftRight();
            }
        }
    } catch (const std::exception&) {
        // The tilt axes belong to the controls of a mission; parking works without them.
    }
    enginePower_ = 0.0f;
    // ControlThrottle recomputes the power from throttle_ in the next Move, so the zero above
    // lasts until then and the engine restarts from about a tenth of its maximum.
    throttle_ = 0.1f;
    driveWheels();
    // The aircraft stays fully frozen during this wait; afterwards it can move again, with its
    // rotation still constrained.
    co_await zeroPointOne;
    m_Rigidbody->constraints = kFreezeRotation;
}

engine::Ref<AeroplaneController> AeroplaneController::instance() {
    // Cleared first, so that a search without a match returns null and not the aircraft of an
    // earlier call. Each call scans the world again and takes the first match. It relies on
    // aiPilot, which an AI pilot sets when it is created.
    Instance.reset();
    for (const engine::Ref<AeroplaneController>& found :
         engine::world().findComponents<AeroplaneController>()) {
        // An escort or tanker flown by its AI pilot is never the player's aircraft.
        if (found->isLive() && !found->aiPilot) {
            Instance = found;
            break;
        }
    }
    return Instance;
}

}  // namespace contrail
