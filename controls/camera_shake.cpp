/*
 * Jitters the camera around a rest position recorded on the first frame. Shake only raises
 * isshake; the frame tick does the moving, and once shaketime is no longer above zero it puts the
 * camera back and lowers the flag.
 */
#include "controls/camera_shake.h"

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "state/run_values.h"

namespace contrail {

namespace {

// Far enough for the runways and the sea, near enough to spare a small device's memory.
constexpr float kLowMemoryFarClip = 8000.0f;

}  // namespace

void CameraShake::describe(engine::TypeBuilder<CameraShake>& type) {
    using S = CameraShake;
    type.field("isshake", &S::isshake)
        .field("NormalPos", &S::NormalPos)
        .field("shakeamount", &S::shakeamount)
        .field("shaketime", &S::shaketime)
        .method("Shake", &S::Shake);
}

void CameraShake::Shake() {
    isshake = true;
}

void CameraShake::onFirstFrame() {
    NormalPos = placement().localPosition();
    if (RunValues::islowmemory) {
        object().component<engine::render::Camera>()->farClip = kLowMemoryFarClip;
    }
}

void CameraShake::onFrameTick() {
    if (!isshake) {
        return;
    }
    if (shaketime > 0.0f) {
        // The offset is added to NormalPos, not to the current position, so offsets never add up
        // and the camera stays within shakeamount of its rest.
        placement().setLocalPosition(NormalPos + randomInsideUnitSphere() * shakeamount);
        shaketime -= engine::time().delta() * shaketime;
    } else {
        isshake = false;
        placement().setLocalPosition(NormalPos);
    }
}

engine::Vec3 CameraShake::randomInsideUnitSphere() {
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    for (;;) {
        // Points are drawn from a cube and redrawn until one lies in the unit ball, which keeps
        // the spread even: (0.5, 0.5, 0.5) gives 0.75 and is kept, (0.9, 0.9, 0.9) gives 2.43 and
        // is not.
        const engine::Vec3 point(coordinate(random_), coordinate(random_), coordinate(random_));
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

}  // namespace contrail
