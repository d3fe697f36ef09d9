#include "platform/core/math.h"

#include <cmath>

namespace engine {

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, axis::up) * glm::angleAxis(r.x, axis::right) *
           glm::angleAxis(r.z, axis::forward);
}

float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vec3 eulerFromQuat(const Quat& rotation) {
    // R = Ry * Rx * Rz, so row 1 column 2 is -sin(pitch); GLM indexes m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float heading = 0.0f;
    float bank = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        heading = std::atan2(m[2][0], m[2][2]);
        bank = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: heading and bank turn about the same axis; keep bank 0.
        heading = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(heading)),
                wrapDegrees(glm::degrees(bank)));
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
    const float length = glm::length(direction);
    if (length < 1e-6f) {
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const Vec3 forward = direction / length;
    Vec3 right = glm::cross(up, forward);
    if (glm::length(right) < 1e-6f) {
        // Up and forward are parallel: any right axis perpendicular to forward will do.
        right = glm::cross(std::abs(forward.y) < 0.9f ? axis::up : axis::right, forward);
    }
    right = glm::normalize(right);
    const Vec3 trueUp = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

}  // namespace engine
