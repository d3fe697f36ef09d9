#include <emscripten.h>

#include "app/window/accelerometer.h"

// The page keeps the latest device-motion reading in Module.contrailMotion as [x, y, z], turned
// from the device's axes to the screen's by the screen's orientation angle (web/shell.js).
EM_JS(int, contrail_read_motion, (float* out), {
    const motion = Module["contrailMotion"];
    if (!motion) {
        return 0;
    }
    HEAPF32[(out >> 2) + 0] = motion[0];
    HEAPF32[(out >> 2) + 1] = motion[1];
    HEAPF32[(out >> 2) + 2] = motion[2];
    return 1;
});

namespace engine::window {

std::unique_ptr<Accelerometer> Accelerometer::open() {
    return std::unique_ptr<Accelerometer>(new Accelerometer(nullptr));
}

Accelerometer::~Accelerometer() = default;

std::optional<glm::vec3> Accelerometer::read() const {
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (contrail_read_motion(data) == 0) {
        return std::nullopt;
    }
    return glm::vec3(data[0], data[1], data[2]);
}

}  // namespace engine::window
