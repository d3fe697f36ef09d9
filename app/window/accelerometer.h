// The device's accelerometer: SDL's sensor on desktop and phones; in the browser the page's
// device-motion events, which SDL's web sensor does not read (accelerometer.cpp,
// accelerometer_web.cpp).
#pragma once

#include <memory>
#include <optional>

#include <glm/vec3.hpp>

struct _SDL_Sensor;

namespace engine::window {

class Accelerometer {
  public:
    /// The device's first accelerometer, or null when it has none. In the browser there is
    /// always one; it reads nothing until the page has had a motion event.
    static std::unique_ptr<Accelerometer> open();
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    /// The push that holds the device up (+z face up), m/s², along the device's natural axes
    /// (in the browser the page has already turned them to the screen's); nothing when no
    /// reading is ready.
    std::optional<glm::vec3> read() const;

  private:
    explicit Accelerometer(_SDL_Sensor* sensor) : sensor_(sensor) {}
    [[maybe_unused]] _SDL_Sensor* sensor_ = nullptr;  ///< none in the browser
};

}  // namespace engine::window
