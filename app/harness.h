// Test harness: plays the game through a Runner as a player would. Taps, presses and drags go
// through input() as finger 0 and the primary pointer, and reach controls through the
// interface's own pointer handling; keys, axes and tilt are fed the same way. It also reads
// what a player sees (texts, visibility) and what the game stored.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/runner.h"
#include "platform/core/ref.h"
#include "platform/core/result.h"
#include "platform/core/scene_object.h"
#include "platform/input/keys.h"

namespace engine::app {

class Harness {
  public:
    explicit Harness(Runner& runner) : runner_(runner) {}

    Runner& runner() { return runner_; }

    /// @name Finding
    /// An object by path from a root ("Canvas/Panel/Play", active or not), else the first
    /// active object of that name. The error names the target and the scene.
    Result<Ref<SceneObject>> find(std::string_view target) const;

    /// @name The finger: each call runs its frames before it returns
    /// Finger down at the control's centre, one frame; finger up there, one frame.
    Result<void> tap(std::string_view target);
    /// Finger down at the control's centre, one frame; it stays down.
    Result<void> press(std::string_view target);
    /// Finger up at the control's centre (where a press left it), one frame.
    Result<void> release(std::string_view target);
    /// Finger down at the control's centre (one frame), moved by `offset` pixels in `frames`
    /// equal steps (one frame each), then up at the end point (one frame). Pixels, y up.
    Result<void> drag(std::string_view target, glm::vec2 offset, int frames = 10);
    /// True while a press holds the finger down.
    bool fingerDown() const { return fingerDown_; }

    /// @name Keys, axes and tilt: they take effect from the next frame on
    void setKey(Key key, bool down);
    void setAxis(std::string_view name, float value);
    /// In g, device axes: x right, y up, z out of the screen.
    void setAcceleration(glm::vec3 acceleration);

    /// @name Reading
    /// The text of the object's Text component; an error when there is none.
    Result<std::string> text(std::string_view target) const;
    /// Active in the hierarchy: the object and all its parents shown.
    Result<bool> visible(std::string_view target) const;
    /// A stored key as a script prints it: its text when it holds a non-empty text, else its
    /// integer (0 when missing).
    std::string storedValue(std::string_view key) const;

  private:
    Result<glm::vec2> centreOf(std::string_view target) const;
    void fingerDownAt(glm::vec2 position);
    void fingerMoveTo(glm::vec2 position);
    void fingerUpAt(glm::vec2 position);

    Runner& runner_;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
};

}  // namespace engine::app
