#include "controls/camera_math.h"

#include <algorithm>
#include <cmath>

namespace contrail::camera_math {

float smoothDamp(float current, float target, float& velocity, float smoothTime,
                 float deltaSeconds) {
    // The closed-form critically damped spring with the exponential approximated by its Padé
    // fit, after T. Lowe, "Critically Damped Ease-In/Ease-Out Smoothing", Game Programming
    // Gems 4, 1.10.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaSeconds;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaSeconds;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // The approximation can carry past the target on a large step; stop there instead.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaSeconds > 0.0f ? (result - target) / deltaSeconds : 0.0f;
    }
    return result;
}

float deltaAngle(float from, float to) {
    float difference = std::fmod(to - from, 360.0f);
    if (difference > 180.0f) {
        difference -= 360.0f;
    } else if (difference < -180.0f) {
        difference += 360.0f;
    }
    return difference;
}

engine::Vec3 slerpVector(const engine::Vec3& from, const engine::Vec3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (fromLength == 0.0f || toLength == 0.0f) {
        return from + (to - from) * t;
    }
    const engine::Vec3 a = from / fromLength;
    const engine::Vec3 b = to / toLength;
    const float length = fromLength + (toLength - fromLength) * t;
    const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-5f) {
        return glm::normalize(a + (b - a) * t) * length;
    }
    engine::Vec3 turnAxis = glm::cross(a, b);
    if (glm::dot(turnAxis, turnAxis) < 1e-12f) {
        // Opposite directions: any axis at right angles to them is a shortest way.
        turnAxis = glm::cross(a, std::abs(a.x) < 0.9f ? engine::axis::right : engine::axis::up);
    }
    return glm::angleAxis(angle * t, glm::normalize(turnAxis)) * a * length;
}

engine::Quat nlerp(const engine::Quat& from, const engine::Quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Quat target = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(from * (1.0f - t) + target * t);
}

}  // namespace contrail::camera_math
