// Vectors, quaternions and the game's rotation convention.
// Axes are x right, y up, z forward (left-handed). Euler angles are degrees in [0, 360); a triple
// (x, y, z) applies bank (z) first, then pitch (x), then heading (y), about the world axes.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour as red, green, blue, alpha, each 0..1.
using Color = glm::vec4;

namespace axis {
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
}  // namespace axis

/// Rotation from Euler angles in degrees: q = qy * qx * qz.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), such that quatFromEuler gives the rotation back.
Vec3 eulerFromQuat(const Quat& rotation);
/// An angle in degrees brought into [0, 360).
float wrapDegrees(float degrees);
/// Rotation whose forward axis points along `direction` and whose up axis leans towards `up`.
Quat lookRotation(const Vec3& direction, const Vec3& up = axis::up);

}  // namespace engine
