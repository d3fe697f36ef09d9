#include "controls/aeroplane_user_control.h"

#include "controls/mission_hooks.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "state/keys.h"

namespace contrail {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

}  // namespace

void AeroplaneUserControl4Axis::describe(engine::TypeBuilder<AeroplaneUserControl4Axis>& type) {
    using P = AeroplaneUserControl4Axis;
    type.field("maxRollAngle", &P::maxRollAngle)
        .field("maxPitchAngle", &P::maxPitchAngle)
        .field("m_Aeroplane", &P::m_Aeroplane)
        .field("m_Throttle", &P::m_Throttle)
        .field("m_AirBrakes", &P::m_AirBrakes)
        .field("m_Yaw", &P::m_Yaw)
        .field("buttonscontroller", &P::buttonscontroller);
}

void AeroplaneUserControl4Axis::onCreated() {
    // The flight model first: a HUD reference the scene fills in late must not leave the pilot
    // without an aircraft for good.
    m_Aeroplane = object().component<AeroplaneController>();
    // An AI pilot flies this one: the player's buttons are not its business.
    if (m_Aeroplane && m_Aeroplane->aiPilot) {
        return;
    }
    buttonscontroller->uppress = false;
    buttonscontroller->uppressRollRight = false;
    buttonscontroller->uppressRollLeft = false;
}

void AeroplaneUserControl4Axis::onFirstFrame() {
    // An aircraft of the template flown by its AI pilot must not touch the player's throttle.
    if (m_Aeroplane && m_Aeroplane->aiPilot) {
        return;
    }
    engine::input().virtualInput().setAxis("Vertical", runningLevel().startingThrottle);
}

void AeroplaneUserControl4Axis::onPhysicsTick() {
    if (m_Aeroplane && m_Aeroplane->aiPilot) {
        return;
    }
    engine::VirtualInput& axes = engine::input().virtualInput();
    float roll = axes.axis("Mouse X");
    float pitch = axes.axis("Mouse Y");
    m_AirBrakes = axes.button("Fire1");
    m_Yaw = axes.axis("Horizontal");
    m_Throttle = axes.axis("Vertical");

    const contrail::buttonscontroller& buttons = *buttonscontroller;
    if (state::get(state::keys::ButtonControls) == state::controls::Buttons && buttons.Controls) {
        if (buttons.up) {
            pitch = 1.0f;
        } else if (buttons.Low) {
            pitch = -1.0f;
        } else if (buttons.uppress) {
            pitch = -0.3f;
        }
        if (buttons.Left || buttons.Right) {
            roll = buttons.Left ? -1.0f : 1.0f;
            pitch = -0.6f;
        } else {
            roll = 0.0f;
        }
    }
    // Said once per switch to tilt rather than every tick, which would flood the log file.
    if (!buttons.Controls && !saidTilt_) {
        engine::log::info("AeroplaneUserControl4Axis", "for tilt");
    }
    saidTilt_ = !buttons.Controls;

    // A request is a target attitude; the input is what steers the aircraft towards it.
    roll =
        std::clamp(roll * maxRollAngle * kRadiansPerDegree - m_Aeroplane->RollAngle(), -1.0f, 1.0f);
    pitch = std::clamp(pitch * maxPitchAngle * kRadiansPerDegree - m_Aeroplane->PitchAngle(), -1.0f,
                       1.0f);
    m_Aeroplane->Move(roll, pitch, m_Yaw, m_Throttle, false);
}

}  // namespace contrail
