// Key shortcuts: a desktop key or a gamepad button that works an interface control as a finger
// would. While the key is held the control's handlers have a pointer down at its centre; on
// release they get up and then click. On a slider the keys move the value instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/input/keys.h"

namespace engine::ui {

/// The pointer id of presses made by a shortcut; fingers are 0 and up, the mouse −1.
inline constexpr int kShortcutPointerId = -2;

/// The virtual-input name under which the window backend reports a gamepad input: a button
/// ("a", "b", "x", "y", "leftshoulder", "start", "dpup" ...) as a virtual button, and the
/// triggers ("lefttrigger", "righttrigger") also as a virtual axis of their travel 0..1.
std::string gamepadInputName(std::string_view button);

class KeyShortcut : public Behaviour {
  public:
    static void describe(TypeBuilder<KeyShortcut>& type);

    /// True while this shortcut holds its control down (or, on a slider, moves it).
    bool held() const { return held_; }
    /// The control this shortcut holds down now (its object, or the control above it), for
    /// the pressed look; null when not held.
    SceneObject* heldControl() const;
    /// What the help lists: `label`, else the object's name.
    std::string displayLabel() const;
    /// The bindings as a player reads them: "Space", "Space / pad A", "W / pad RT, S / pad LT".
    std::string bindingText() const;
    /// The key parsed from `key`; empty when none or unknown.
    std::optional<Key> parsedKey() const;

    /// @name Fields
    /// A key name as in keyName(): "space", "g", "up", "f2"; empty: no key.
    std::string key;
    /// A gamepad input name as in gamepadInputName(): "a", "righttrigger"; empty: none.
    std::string gamepadButton;
    /// Sliders: `key` and `gamepadButton` raise the value, these lower it.
    std::string lowerKey;
    std::string lowerGamepadButton;
    /// Sliders: fraction of the range per second of real time at a full press (a trigger
    /// pressed halfway moves it half as fast).
    float speed = 0.8f;
    /// What the help overlay calls the control; empty: the object's name.
    std::string label;

  protected:
    void onCreated() override;
    void onFrameTick() override;
    /// A control hidden while held is let go, without a click, as a lost finger is.
    void onDisabled() override;

  private:
    /// How far the key or pad input is pressed, 0..1.
    float amount(const std::string& keyText, const std::string& pad) const;
    void press();
    void release(bool click);

    bool held_ = false;
    /// Slider movement not yet taken up by the value (whole-number sliders step by 1).
    float pending_ = 0.0f;
    std::vector<Ref<Behaviour>> pressed_;
    Ref<SceneObject> receiver_;
};

}  // namespace engine::ui
