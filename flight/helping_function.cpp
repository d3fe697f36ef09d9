/*
 * Gives an object a role by searching its name when it is enabled: a fan gets a repeating turn
 * routine, a front wheel gets its flag and collider. Disabling searches the name again to undo the
 * role, so the name must keep its matching part while the object is enabled.
 */
#include "flight/helping_function.h"

#include "platform/core/scene_object.h"

namespace contrail {

void helpingFunction::describe(engine::TypeBuilder<helpingFunction>& type) {
    type.field("isRotateFan", &helpingFunction::isRotateFan)
        .field("isPlaneFrontTyre", &helpingFunction::isPlaneFrontTyre)
        .field("wheel", &helpingFunction::wheel)
        .field("isTouchGround", &helpingFunction::isTouchGround)
        .method("touchRunwayCheck", &helpingFunction::touchRunwayCheck)
        .method("frontWheelGroundHitCheck", &helpingFunction::startFrontWheelGroundHitCheck)
        .method("hideObject", &helpingFunction::hideObject);
}

bool helpingFunction::isFan() const {
    return object().name().find("Fan") != std::string::npos;
}

bool helpingFunction::isFrontWheel() const {
    return object().name().find("WheelFront") != std::string::npos;
}

// The fan test comes first, so a name holding both words is treated as a fan.
void helpingFunction::onEnabled() {
    if (isFan()) {
        isRotateFan = true;
        // A second routine would double the rate; the old one ends first.
        stopRoutine(fan_);
        fan_ = startRoutine(rotateFan());
    } else if (isFrontWheel()) {
        isPlaneFrontTyre = true;
        wheel = object().component<engine::physics::WheelCollider>();
    }
}

void helpingFunction::onDisabled() {
    if (isFan()) {
        isRotateFan = false;
        // Stopping the handle is what ends the turning; the loop never reads isRotateFan.
        stopRoutine(fan_);
    } else if (isFrontWheel()) {
        isPlaneFrontTyre = false;
    }
}

engine::Routine helpingFunction::rotateFan() {
    // The wait comes first, so nothing turns on enabling. Twelve steps make a full turn, about 0.6
    // s.
    for (;;) {
        co_await zeroPointZeroFive;
        placement().rotate({0.0f, 0.0f, kFanStep}, engine::Space::Self);
    }
}

engine::Routine helpingFunction::frontWheelGroundHitCheck() {
    co_await OneSec;
}

void helpingFunction::startFrontWheelGroundHitCheck() {
    startRoutine(frontWheelGroundHitCheck());
}

void helpingFunction::hideObject() {
    object().hide();
}

}  // namespace contrail
