/*
 * Moves objects from named parameters and elapsed time, with poses computed in code. Values
 * written into an Animator are read each frame by a PoseDriver, which compares one with its
 * threshold, advances a linear progress toward the matching end, and writes the eased pose to its
 * target. LegacyAnimation uses no Animator: it records the object's pose when enabled and derives
 * every later frame from that base and its own clock.
 */
#include "platform/render/animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace engine::render {

// ---------------------------------------------------------------------------------------------
// Animator

Animator::Parameter& Animator::slot(std::string_view name) {
    for (Parameter& parameter : parameters_) {
        if (parameter.name == name) {
            return parameter;
        }
    }
    // Reached only when no entry has this name, which keeps names unique. Growing the vector can
    // move its entries, so the setters write through the returned reference at once and don't keep
    // it.
    parameters_.push_back({std::string(name), 0.0f});
    return parameters_.back();
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& parameter : parameters_) {
        if (parameter.name == name) {
            return &parameter;
        }
    }
    return nullptr;
}

void Animator::setInteger(std::string_view name, int value) {
    slot(name).value = static_cast<float>(value);
}

void Animator::setBool(std::string_view name, bool value) {
    slot(name).value = value ? 1.0f : 0.0f;
}

void Animator::setFloat(std::string_view name, float value) {
    slot(name).value = value;
}

int Animator::integer(std::string_view name) const {
    // Rounds to nearest, halves away from zero: a stored 2.5 reads as 3 and -2.5 as -3.
    return static_cast<int>(std::lround(number(name)));
}

bool Animator::boolean(std::string_view name) const {
    // Any nonzero value is true, so 0.2 is true here although integer() reads it as 0.
    return number(name) != 0.0f;
}

float Animator::floatValue(std::string_view name) const {
    return number(name);
}

float Animator::number(std::string_view name) const {
    const Parameter* parameter = find(name);
    return parameter != nullptr ? parameter->value : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    return find(name) != nullptr;
}

void Animator::describe(TypeBuilder<Animator>& type) {
    type.field("speed", &Animator::speed);
}

// ---------------------------------------------------------------------------------------------
// PoseDriver

SceneObject& PoseDriver::target() {
    SceneObject* moved = part.get();
    return moved != nullptr ? *moved : object();
}

void PoseDriver::apply() {
    // Smoothstep eases the start and the end, as a hydraulic gear leg moves.
    const float t = progress_ * progress_ * (3.0f - 2.0f * progress_);
    Placement& at = target().placement();
    // Progress 0.25 gives t = 0.0625 * 2.5 = 0.156. Only the pose is eased; progress_ itself stays
    // linear in time.
    at.setLocalPosition(glm::mix(offPosition, onPosition, t));
    at.setLocalRotation(glm::slerp(quatFromEuler(offRotation), quatFromEuler(onRotation), t));
}

void PoseDriver::snapTo(bool on) {
    // Progress and heading change together, so the next tick finds nothing to do if the parameter
    // agrees. If it disagrees, that tick starts travelling back.
    headingOn_ = on;
    progress_ = on ? 1.0f : 0.0f;
    moving_ = false;
    apply();
}

void PoseDriver::onCreated() {
    snapTo(startOn);
}

void PoseDriver::onFrameTick() {
    Animator* driver = animator.get();
    if (driver == nullptr) {
        Ref<Animator> found = object().componentInParent<Animator>();
        driver = found.get();
        if (driver == nullptr) {
            return;
        }
        // Kept so that later ticks skip the search; until one is found, the search repeats every
        // frame.
        animator = found;
    }
    // Strictly above: a value equal to the threshold, or an unset parameter with threshold 0,
    // heads off.
    headingOn_ = driver->number(parameter) > threshold;
    const float goal = headingOn_ ? 1.0f : 0.0f;
    // Exact comparison works because the clamping below lands on precisely 0 or 1.
    if (progress_ == goal) {
        moving_ = false;
        return;
    }
    moving_ = true;
    // Speed 0.5, animator speed 1 and a 0.02 s frame give a step of 0.01. Negative speeds count as
    // 0, which holds the part in place.
    const float step = std::max(speed, 0.0f) * std::max(driver->speed, 0.0f) * time().delta();
    progress_ = headingOn_ ? std::min(progress_ + step, 1.0f) : std::max(progress_ - step, 0.0f);
    apply();
    if (progress_ == goal) {
        // Cleared before the event runs, so handlers already see moving() as false and the final
        // pose applied.
        moving_ = false;
        (headingOn_ ? reachedOn : reachedOff).invoke();
    }
}

void PoseDriver::describe(TypeBuilder<PoseDriver>& type) {
    using P = PoseDriver;
    type.field("animator", &P::animator)
        .field("parameter", &P::parameter)
        .field("threshold", &P::threshold)
        .field("part", &P::part)
        .field("offPosition", &P::offPosition)
        .field("offRotation", &P::offRotation)
        .field("onPosition", &P::onPosition)
        .field("onRotation", &P::onRotation)
        .field("speed", &P::speed)
        .field("startOn", &P::startOn)
        .field("reachedOn", &P::reachedOn)
        .field("reachedOff", &P::reachedOff);
}

// ---------------------------------------------------------------------------------------------
// LegacyAnimation

void LegacyAnimation::onEnabled() {
    const Placement& at = object().placement();
    basePosition_ = at.localPosition();
    baseRotation_ = at.localRotation();
    baseScale_ = at.localScale();
    time_ = 0.0f;
}

void LegacyAnimation::onFrameTick() {
    time_ += time().delta();
    Placement& at = object().placement();
    const float length = glm::length(axis);
    // A near-zero axis has no direction to normalize, so up replaces it.
    const Vec3 unit = length > 1e-6f ? axis / length : axis::up;
    const float wave = std::sin(2.0f * std::numbers::pi_v<float> * speed * time_);
    switch (motion) {
        // Here speed is in degrees: 90 per second after 5 s is 450, wrapped to 90.
        case LegacyMotion::Spin:
            // From the base pose each frame, so long runs do not drift.
            at.setLocalRotation(
                baseRotation_ *
                glm::angleAxis(glm::radians(std::fmod(speed * time_, 360.0f)), unit));
            break;
        case LegacyMotion::Bob:
            // The base rotation turns the local axis into the parent's space, where local
            // positions are measured.
            at.setLocalPosition(basePosition_ + baseRotation_ * unit * (amplitude * wave));
            break;
        case LegacyMotion::Pulse:
            // Amplitude 0.1 swings the scale between 0.9 and 1.1 times the base.
            at.setLocalScale(baseScale_ * (1.0f + amplitude * wave));
            break;
    }
}

void LegacyAnimation::describe(TypeBuilder<LegacyAnimation>& type) {
    using L = LegacyAnimation;
    type.field("clip", &L::clip)
        .field("motion", &L::motion)
        .field("axis", &L::axis)
        .field("speed", &L::speed)
        .field("amplitude", &L::amplitude);
}

}  // namespace engine::render
