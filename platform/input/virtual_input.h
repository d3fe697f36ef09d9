// Virtual input: named float axes, named buttons and a virtual pointer that on-screen controls
// set and game code reads by name. Names never fed read 0 and not pressed; an axis comes into
// being, at 0, on its first read or write. A control may register the name it owns; a second
// registration of a taken name is refused and the first owner keeps it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

class VirtualInput {
  public:
    // --- Axes ("Mouse X", "Mouse Y", "Horizontal", "Vertical" in the game)

    /// Value of the axis, creating it at 0 when it does not exist yet.
    float axis(std::string_view name);
    /// Sets the axis, creating it when it does not exist yet.
    void setAxis(std::string_view name, float value);
    /// True once the axis has been read, written or registered (and not unregistered since).
    bool hasAxis(std::string_view name) const;
    /// Claims the axis for one control. False, with a warning, when another control holds it;
    /// claiming an axis that reads or writes already made keeps its value.
    bool registerAxis(std::string_view name);
    /// Drops a registered axis and its value, so a later read starts again at 0.
    /// False when the name is not registered.
    bool unregisterAxis(std::string_view name);
    bool isAxisRegistered(std::string_view name) const;

    // --- Buttons ("Fire1" in the game)

    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    /// Held now.
    bool button(std::string_view name) const;
    /// Pressed since the last frame boundary.
    bool buttonWentDown(std::string_view name) const;
    /// Released since the last frame boundary.
    bool buttonWentUp(std::string_view name) const;
    /// Same ownership rule as registerAxis.
    bool registerButton(std::string_view name);
    /// Drops a registered button, releasing it. False when the name is not registered.
    bool unregisterButton(std::string_view name);

    // --- Virtual pointer, written by tilt sources that map onto a pointer coordinate

    glm::vec3 pointer() const { return pointer_; }
    void setPointerX(float x) { pointer_.x = x; }
    void setPointerY(float y) { pointer_.y = y; }
    void setPointerZ(float z) { pointer_.z = z; }

    /// Clears the went-down and went-up flags; held buttons and axis values stay.
    void beginFrame();

  private:
    struct Axis {
        float value = 0.0f;
        bool registered = false;
    };
    struct Button {
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        bool registered = false;
    };

    Axis& axisEntry(std::string_view name);
    Button& buttonEntry(std::string_view name);
    const Button* findButton(std::string_view name) const;

    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    glm::vec3 pointer_{0.0f};
};

}  // namespace engine
