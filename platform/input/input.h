// Input: the raw state of one frame (touches, primary pointer, keys, device acceleration) and
// the virtual axes and buttons of on-screen controls. A window backend or a test feeds events;
// game code reads through engine::input(). Plain data on the main thread, no window needed.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/keys.h"
#include "platform/input/virtual_input.h"

namespace engine {

// Screen positions are in pixels with the origin at the bottom-left corner and y up, so
// "Mouse Y" and a touch's delta are positive when the finger moves up the screen.

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;                ///< finger id, stable while the finger stays down
    glm::vec2 position{0.0f};  ///< screen pixels
    glm::vec2 delta{0.0f};     ///< movement since the last frame boundary, pixels
    TouchPhase phase = TouchPhase::Began;
};

struct Pointer {
    glm::vec2 position{0.0f};  ///< screen pixels
    glm::vec2 delta{0.0f};     ///< movement since the last frame boundary, pixels
    bool held = false;         ///< primary button held now
    bool wentDown = false;     ///< primary button pressed since the last frame boundary
    bool wentUp = false;       ///< primary button released since the last frame boundary
};

class Input {
  public:
    /// Starts a frame: clears went-down and went-up flags, pointer and touch deltas, and drops
    /// touches that ended or were cancelled; held keys, buttons and touches stay. The frame
    /// loop calls it once per frame before feeding that frame's events.
    void beginFrame();

    // --- Feeding: the window backend and tests

    /// A finger touched the screen. A finger id already down starts over as a new touch.
    void touchDown(int id, glm::vec2 position);
    /// Ignored for a finger id that is not down.
    void touchMove(int id, glm::vec2 position);
    /// The touch stays listed, as Ended, until the next frame boundary.
    void touchUp(int id, glm::vec2 position);
    /// The system took the touch away (a call, a gesture); listed as Cancelled until the next
    /// frame boundary.
    void touchCancel(int id);
    void pointerMove(glm::vec2 position);
    void pointerDown(glm::vec2 position);
    void pointerUp(glm::vec2 position);
    /// Repeats while the key is held (auto-repeat) are ignored.
    void keyDown(Key key);
    void keyUp(Key key);
    /// Device acceleration in g units, device axes: x right, y up, z out of the screen;
    /// (0, 0, 0) when the device has no accelerometer.
    void setAcceleration(glm::vec3 acceleration) { acceleration_ = acceleration; }

    // --- Reading: game code

    /// Active touches in the order their fingers went down, with those that ended this frame.
    const std::vector<Touch>& touches() const { return touches_; }
    /// The touch of this finger; null when the finger is not listed.
    const Touch* findTouch(int id) const;
    const Pointer& pointer() const { return pointer_; }
    /// Raw pointer axes "Mouse X" and "Mouse Y": pointer movement this frame in pixels.
    /// Any other name reads 0. These are not the virtual axes of the same names.
    float pointerAxis(std::string_view name) const;
    bool keyHeld(Key key) const { return keys_[index(key)].held; }
    /// Pressed since the last frame boundary.
    bool keyWentDown(Key key) const { return keys_[index(key)].wentDown; }
    /// Released since the last frame boundary.
    bool keyWentUp(Key key) const { return keys_[index(key)].wentUp; }
    /// In g units; (0, 0, 0) when the device has no accelerometer.
    glm::vec3 acceleration() const { return acceleration_; }

    /// The virtual axes, buttons and pointer of on-screen controls.
    VirtualInput& virtualInput() { return virtual_; }
    const VirtualInput& virtualInput() const { return virtual_; }

  private:
    struct KeyState {
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
    };

    static std::size_t index(Key key) {
        assert(key < Key::Count);
        return static_cast<std::size_t>(key);
    }
    Touch* findTouchMutable(int id);
    void movePointerTo(glm::vec2 position);

    std::vector<Touch> touches_;
    Pointer pointer_;
    bool pointerPlaced_ = false;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    glm::vec3 acceleration_{0.0f};
    VirtualInput virtual_;
};

/// The process-wide input that game behaviours read.
Input& input();
/// Replaces the process-wide input with a fresh one and returns it; references taken earlier
/// stay valid and see the fresh state. For tests and scene restarts.
Input& resetInput();

}  // namespace engine
