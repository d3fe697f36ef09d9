// The input backend: turns SDL events into engine::input() — fingers (each its own touch, the
// first also echoed as the primary pointer, as a phone does), the mouse, keys (Escape and the
// phone's back key alike), the accelerometer, and gamepads. Without an accelerometer the tilt
// is played with keys or a gamepad's left stick, easing back to level when let go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/window/accelerometer.h"
#include "platform/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine::window {

struct InputBackendDef {
    /// Degrees of emulated tilt at a full key press or stick deflection.
    float maxTiltDegrees = 30.0f;
    /// Seconds the emulated tilt takes to cover about two thirds of the way to its target.
    float tiltEaseSeconds = 0.12f;
    /// Stick deflection below this fraction reads as centred.
    float stickDeadZone = 0.15f;
    /// Open controllers and the accelerometer (off in tests that must not see the machine's).
    bool useDevices = true;
};

/// The keys that tilt the virtual device when it has no accelerometer.
inline constexpr Key kTiltNoseDown = Key::I;
inline constexpr Key kTiltNoseUp = Key::K;
inline constexpr Key kTiltLeft = Key::J;
inline constexpr Key kTiltRight = Key::L;

/// The engine key of an SDL key code; empty for keys the game does not use.
std::optional<Key> keyFromSdl(std::int32_t keycode);

class InputBackend {
  public:
    explicit InputBackend(InputBackendDef def = {});
    ~InputBackend();
    InputBackend(const InputBackend&) = delete;
    InputBackend& operator=(const InputBackend&) = delete;

    /// Feeds one event. `windowSize` is in SDL's screen coordinates and `drawableSize` in
    /// pixels; positions go to the input in drawable pixels, origin bottom-left.
    void handle(const SDL_Event& event, Input& input, glm::ivec2 windowSize,
                glm::ivec2 drawableSize);
    /// Once per frame after the events: the acceleration from the sensor, or the emulated tilt.
    void update(Input& input, float seconds);
    /// The window lost focus: lets go of every key, button and finger it holds, so none
    /// sticks while the player is elsewhere.
    void releaseAll(Input& input);

    bool hasAccelerometer() const { return accelerometer_ != nullptr; }
    /// Emulated roll (right positive) and pitch (nose down positive), degrees.
    glm::vec2 tiltDegrees() const { return tilt_; }
    std::size_t controllerCount() const { return controllers_.size(); }

  private:
    int fingerId(std::int64_t touch, std::int64_t finger, bool create);
    void forgetFinger(int id);
    void openController(int deviceIndex);
    void closeController(std::int32_t instanceId);
    void setTrigger(Input& input, const char* name, float value);

    InputBackendDef def_;
    struct Finger {
        std::int64_t touch = 0;
        std::int64_t finger = 0;
        int id = 0;
    };
    std::vector<Finger> fingers_;
    /// The finger echoed as the primary pointer, or −1.
    int echoed_ = -1;
    bool mouseHeld_ = false;
    std::vector<Key> keysHeld_;
    std::vector<std::pair<std::int32_t, _SDL_GameController*>> controllers_;
    std::unique_ptr<Accelerometer> accelerometer_;
    glm::vec2 stick_{0.0f};
    glm::vec2 tilt_{0.0f};
    bool restWritten_ = false;
    bool triggerHeld_[2] = {false, false};
};

}  // namespace engine::window
