#include "controls/tilt_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"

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

void TiltInput::resetTiltAngle_SidewayAxis() {
    newAngleUpDown = calibrate(AxisOptions::SidewaysAxis);
}

void TiltInput::resetTiltAngle_ForwardAxis() {
    newAngleLeftRight = calibrate(AxisOptions::ForwardAxis);
}

void TiltInput::onFrameTick() {
    if (!isReadyUpdate) {
        return;
    }
    float angle = 0.0f;
    if (engine::input().acceleration() != glm::vec3(0.0f)) {
        if (tiltAroundAxis == AxisOptions::ForwardAxis) {
            angle = isLeftRightEnable ? measuredAngle(tiltAroundAxis) : newAngleLeftRight;
        } else if (tiltAroundAxis == AxisOptions::SidewaysAxis) {
            angle = isUpDownEnable ? measuredAngle(tiltAroundAxis) : newAngleUpDown;
        }
    }
    const float value =
        std::clamp((angle + fullTiltAngle) / (2.0f * fullTiltAngle), 0.0f, 1.0f) * 2.0f - 1.0f;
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
