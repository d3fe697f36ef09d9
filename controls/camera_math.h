// Small maths the cameras share: critically damped smoothing, the shortest difference between
// two headings, and spherical interpolation of directions. Plain functions, no state.
#pragma once

#include "platform/core/math.h"

namespace contrail::camera_math {

/// Moves `current` towards `target` like a critically damped spring that settles in about
/// `smoothTime` seconds; `velocity` is the spring's state, kept by the caller between calls.
/// Never overshoots the target. `deltaSeconds` above 0.
float smoothDamp(float current, float target, float& velocity, float smoothTime,
                 float deltaSeconds);

/// Shortest signed difference from heading `from` to heading `to`, degrees in [-180, 180].
float deltaAngle(float from, float to);

/// Spherical interpolation between two vectors by t (clamped to 0..1): the direction turns at a
/// steady rate and the length changes linearly.
engine::Vec3 slerpVector(const engine::Vec3& from, const engine::Vec3& to, float t);

/// Normalised linear interpolation between rotations by t (clamped to 0..1), the short way round.
engine::Quat nlerp(const engine::Quat& from, const engine::Quat& to, float t);

}  // namespace contrail::camera_math
