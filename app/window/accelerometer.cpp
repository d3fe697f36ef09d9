/*
 * Opens the first usable SDL accelerometer and reads it; an object made by open holds an opened
 * sensor, which read relies on and the destructor closes.
 */
#include "app/window/accelerometer.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace engine::window {

std::unique_ptr<Accelerometer> Accelerometer::open() {
    // The caller has to initialise SDL's sensor subsystem beforehand, or no sensor is looked for.
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0) {
        return nullptr;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            // One that fails to open is passed over and the search continues.
            if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
                log::info("input", "accelerometer: {}", SDL_SensorGetName(sensor));
                return std::unique_ptr<Accelerometer>(new Accelerometer(sensor));
            }
        }
    }
    return nullptr;
}

Accelerometer::~Accelerometer() {
    if (sensor_ != nullptr) {
        SDL_SensorClose(sensor_);
    }
}

std::optional<glm::vec3> Accelerometer::read() const {
    float data[3] = {0.0f, 0.0f, 0.0f};
    if (SDL_SensorGetData(sensor_, data, 3) != 0) {
        return std::nullopt;
    }
    return glm::vec3(data[0], data[1], data[2]);
}

}  // namespace engine::window
