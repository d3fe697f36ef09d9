#include "controls/tilt_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "state/rules.h"

namespace contrail {

namespace {

// Degrees per radian as the tilt maths has always used it, in single precision.
constexpr float kDegreesPerRadian = 57.29578f;

// A pose more than this many degrees from neutral cannot be reached by whole-degree steps in a
// sane reading (the angle is within ±180); a broken sensor must not hang calibration.
constexpr int kMostCalibrationSteps = 400;

}  // namespace

void AxisMapping::describe(engine::RecordBuilder<AxisMapping>& record) {
    record.field("type", &AxisMapping::type).field("axisName", &AxisMapping::axisName);
}

void TiltInput::describe(engine::TypeBuilder<TiltInput>& type) {
    using T = TiltInput;
    type.field("mapping", &T::mapping)
        .field("tiltAroundAxis", &T::tiltAroundAxis)
        .field("fullTiltAngle", &T::fullTiltAngle)
        .field("centreAngleOffset", &T::centreAngleOffset)
        .field("isLeftRightEnable", &T::isLeftRightEnable)
        .field("isUpDownEnable", &T::isUpDownEnable)
        .field("newAngleLeftRight", &T::newAngleLeftRight)
        .field("newAngleUpDown", &T::newAngleUpDown)
        .field("isReadyUpdate", &T::isReadyUpdate)
        .method("resetTiltAngle_SidewayAxis", &T::resetTiltAngle_SidewayAxis)
        .method("resetTiltAngle_ForwardAxis", &T::resetTiltAngle_ForwardAxis);
}

void TiltInput::onEnabled() {
    // The settings change only in the menu, so reading them when the tilt comes alive is enough.
    sensitivity_ = static_cast<float>(state::tiltSensitivityPercent()) / 100.0f;
    invertedPitch_ = state::pitchInverted();
    if (mapping.type == MappingType::NamedAxis) {
        // Refused when another control owns the name; that owner keeps the axis, and this
        // source then writes nothing into it.
        ownsAxis_ = engine::input().virtualInput().registerAxis(mapping.axisName);
    }
}

void TiltInput::onDisabled() {
    if (ownsAxis_) {
        engine::input().virtualInput().unregisterAxis(mapping.axisName);
        ownsAxis_ = false;
    }
}

float TiltInput::measuredAngle(AxisOptions about) const {
    const glm::vec3 a = engine::input().acceleration();
    const float component = about == AxisOptions::ForwardAxis ? a.x : a.z;
    return std::atan2(component, -a.y) * kDegreesPerRadian + centreAngleOffset;
}

float TiltInput::calibrate(AxisOptions about) {
    centreAngleOffset = 0.0f;
    float angle = measuredAngle(about);
    for (int step = 0; step < kMostCalibrationSteps && !(angle > -1.0f && angle < 1.0f); ++step) {
        if (angle <= -1.0f) {
            centreAngleOffset += 1.0f;
        } else if (angle >= 1.0f) {
            centreAngleOffset -= 1.0f;
        } else {
            break;  // not a number: no offset can help
        }
        angle = measuredAngle(about);
    }
    if (!(angle > -1.0f && angle < 1.0f)) {
        engine::log::warning("TiltInput", "{}: the accelerometer reads no usable angle",
                             object().path());
    }
    isReadyUpdate = true;
    return angle;
}

void TiltInput::calibrateWhenRead(AxisOptions about) {
    bool& pending = about == AxisOptions::ForwardAxis ? pendingForward_ : pendingSideways_;
    float& residual = about == AxisOptions::ForwardAxis ? newAngleLeftRight : newAngleUpDown;
    // A zero reading is no pose: its angle, atan2(0, -0), is 180 degrees, and an offset taken
    // from it pins the axis at full deflection once real samples come.
    if (engine::input().acceleration() == glm::vec3(0.0f)) {
        pending = true;
        centreAngleOffset = 0.0f;
        residual = 0.0f;
        isReadyUpdate = true;
        return;
    }
    pending = false;
    residual = calibrate(about);
}

void TiltInput::resetTiltAngle_SidewayAxis() {
    calibrateWhenRead(AxisOptions::SidewaysAxis);
}

void TiltInput::resetTiltAngle_ForwardAxis() {
    calibrateWhenRead(AxisOptions::ForwardAxis);
}

void TiltInput::onFrameTick() {
    if (!isReadyUpdate) {
        return;
    }
    if (engine::input().acceleration() != glm::vec3(0.0f)) {
        if (pendingSideways_) {
            calibrateWhenRead(AxisOptions::SidewaysAxis);
        }
        if (pendingForward_) {
            calibrateWhenRead(AxisOptions::ForwardAxis);
        }
    }
    float angle = 0.0f;
    if (engine::input().acceleration() != glm::vec3(0.0f)) {
        if (tiltAroundAxis == AxisOptions::ForwardAxis) {
            angle = isLeftRightEnable ? measuredAngle(tiltAroundAxis) : newAngleLeftRight;
        } else if (tiltAroundAxis == AxisOptions::SidewaysAxis) {
            angle = isUpDownEnable ? measuredAngle(tiltAroundAxis) : newAngleUpDown;
        }
    }
    // A higher sensitivity reaches full deflection at a smaller tilt; at 100 % (and not
    // inverted) this is the plain mapping.
    const float fullAngle = fullTiltAngle / sensitivity_;
    float value = std::clamp((angle + fullAngle) / (2.0f * fullAngle), 0.0f, 1.0f) * 2.0f - 1.0f;
    if (invertedPitch_ && tiltAroundAxis == AxisOptions::SidewaysAxis) {
        value = -value;
    }
    lastAngle_ = angle;
    lastValue_ = value;

    engine::VirtualInput& virtualInput = engine::input().virtualInput();
    // The pointer mappings scale by the width on all three coordinates, as they always have.
    const float width = static_cast<float>(engine::device().screenWidth());
    switch (mapping.type) {
        case MappingType::NamedAxis:
            if (ownsAxis_) {
                virtualInput.setAxis(mapping.axisName, value);
            }
            break;
        case MappingType::MousePositionX:
            virtualInput.setPointerX(value * width);
            break;
        case MappingType::MousePositionY:
            virtualInput.setPointerY(value * width);
            break;
        case MappingType::MousePositionZ:
            virtualInput.setPointerZ(value * width);
            break;
    }
}

}  // namespace contrail
