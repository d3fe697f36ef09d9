/*
 * Orbits by inertia: a drag adds to a velocity, the velocity is added to the heading after each
 * frame, and it then decays, so the view glides on after release. The static flag
 * rotateArea::isRotating links the two classes, since DragCamera ignores drags until a rotateArea
 * has raised it. rotateArea can also switch the DragCamera off after a delay.
 */
#include "controls/drag_camera.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace contrail {

namespace {

// Degrees of velocity per pixel of drag, per unit of sensitivity.
constexpr float kHeadingPerPixel = 0.05f;
constexpr float kPitchPerPixel = 0.02f;

}  // namespace

void DragCamera::describe(engine::TypeBuilder<DragCamera>& type) {
    using D = DragCamera;
    type.field("target", &D::target)
        .field("xSpeed", &D::xSpeed)
        .field("ySpeed", &D::ySpeed)
        .field("smoothTime", &D::smoothTime)
        .field("rotationYAxis", &D::rotationYAxis)
        .field("rotationXAxis", &D::rotationXAxis)
        .field("velocityX", &D::velocityX)
        .field("velocityY", &D::velocityY)
        .field("startingVelocityX", &D::startingVelocityX);
}

float DragCamera::ClampAngle(float angle, float min, float max) {
    // A single turn is added or removed, not as many as needed: -370 becomes -10, but 800 becomes
    // 440 and is left for the clamp to bring into range.
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, max);
}

void DragCamera::onEnabled() {
    if (!target || !target->activeInHierarchy()) {
        target = engine::world().findByTag("Followcam");
    }
    const engine::Vec3 angles = placement().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    startingVelocityX = angles.x;
}

void DragCamera::onAfterFrame() {
    // The target only acts as a switch here: without one the camera keeps its pose, and its
    // position is never read.
    if (!target) {
        return;
    }
    const engine::Input& in = engine::input();
    engine::Vec2 drag(in.pointerAxis("Mouse X"), in.pointerAxis("Mouse Y"));
    // When a finger is down, its own movement replaces the mouse axes, so the same drag is not
    // counted twice.
    if (!in.touches().empty() && rotateArea::isRotating) {
        drag = in.touches().front().delta;
    }
    if (in.pointer().held && rotateArea::isRotating) {
        // With xSpeed 1, a drag of 10 pixels adds 0.5 degrees per frame to the heading velocity.
        velocityX += xSpeed * drag.x * kHeadingPerPixel;
        velocityY += ySpeed * drag.y * kPitchPerPixel;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    // Clamped to its own starting value: only the heading orbits.
    rotationXAxis = ClampAngle(rotationXAxis, startingVelocityX, startingVelocityX);
    placement().setEulerAngles({rotationXAxis, rotationYAxis, 0.0f});

    // With smoothTime 3 and a frame of 1/60 s the decay is 0.05, so a velocity of 0.5 drops to
    // 0.475. The clamp stops a very long frame from reversing the motion.
    const float decay = std::clamp(engine::time().delta() * smoothTime, 0.0f, 1.0f);
    velocityX *= 1.0f - decay;
    velocityY *= 1.0f - decay;
}

void rotateArea::describe(engine::TypeBuilder<rotateArea>& type) {
    type.field("activePlane", &rotateArea::activePlane)
        .field("Camera", &rotateArea::Camera)
        .method("disableDragCamera", &rotateArea::disableDragCamera);
}

void rotateArea::onDrag(const engine::ui::PointerEventData& /*event*/) {
    if (isRotating) {
        return;
    }
    isRotating = true;
    if (object().name() == "TouchArea" && ienum && isRoutineRunning(ienum)) {
        stopRoutine(ienum);
    }
}

void rotateArea::disableDragCamera() {
    ienum = startRoutine(disableDragCameraRoutine());
}

engine::Routine rotateArea::disableDragCameraRoutine() {
    co_await twoSec;
    // The wait is over, so the handle is dropped and onDrag finds no pending routine to stop.
    ienum = {};
    Camera->component<DragCamera>()->setEnabled(false);
}

}  // namespace contrail
