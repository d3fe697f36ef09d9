// Animation without clips: Animator keeps parameters by name for game code to set and read;
// PoseDriver swings a part between two local poses by an animator parameter and reports when a
// movement ends; LegacyAnimation plays a simple procedural loop (spin, bob, pulse).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::render {

/// Parameters by name: integers, booleans and floats. No state machine: other components
/// (PoseDriver) read the values. An unknown name reads 0 or false.
class Animator : public Behaviour {
  public:
    /// Playback speed for the components that follow this animator (1 = as authored).
    float speed = 1.0f;

    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    int integer(std::string_view name) const;
    bool boolean(std::string_view name) const;
    float floatValue(std::string_view name) const;
    /// Any parameter as a number (booleans 0 or 1); 0 for an unknown name.
    float number(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    static void describe(TypeBuilder<Animator>& type);

  private:
    struct Parameter {
        std::string name;
        float value = 0.0f;
    };
    Parameter& slot(std::string_view name);
    const Parameter* find(std::string_view name) const;
    std::vector<Parameter> parameters_;
};

/// Moves `part` (or this object) between an "off" and an "on" local pose: towards "on" while
/// the animator's parameter is above the threshold, towards "off" otherwise, at `speed` of the
/// full travel per second, eased at both ends. When the part arrives, the matching event runs
/// once (the landing gear uses it to close its close-up camera).
class PoseDriver : public Behaviour {
  public:
    /// Empty: the first Animator on this object or above it.
    Ref<Animator> animator;
    std::string parameter = "GearState";
    float threshold = 0.0f;
    /// Empty: this object.
    Ref<SceneObject> part;
    Vec3 offPosition{0.0f};
    /// Local Euler degrees.
    Vec3 offRotation{0.0f};
    Vec3 onPosition{0.0f};
    Vec3 onRotation{0.0f};
    /// Fractions of the full travel per second (0.5: two seconds from end to end).
    float speed = 1.0f;
    /// Starts at the "on" pose instead of the "off" one.
    bool startOn = false;
    Event reachedOn;
    Event reachedOff;

    /// 0 at the "off" pose, 1 at "on".
    float progress() const { return progress_; }
    bool moving() const { return moving_; }
    /// Jumps to a pose at once, without events.
    void snapTo(bool on);

    static void describe(TypeBuilder<PoseDriver>& type);

  protected:
    void onCreated() override;
    void onFrameTick() override;

  private:
    void apply();
    SceneObject& target();
    float progress_ = 0.0f;
    bool moving_ = false;
    bool headingOn_ = false;
};

enum class LegacyMotion {
    Spin,   ///< turns about `axis` at `speed` degrees per second
    Bob,    ///< moves along `axis` by ±amplitude, `speed` cycles per second
    Pulse,  ///< scales by 1 ± amplitude, `speed` cycles per second
};

/// A simple looping animation of this object, played while the behaviour is enabled. The
/// motion is measured from the pose the object had when it was enabled; disabling stops it
/// where it is.
class LegacyAnimation : public Behaviour {
  public:
    /// The clip's name, as game code refers to it.
    std::string clip;
    LegacyMotion motion = LegacyMotion::Spin;
    /// Local axis of the motion.
    Vec3 axis{0.0f, 1.0f, 0.0f};
    float speed = 90.0f;
    float amplitude = 0.1f;

    /// Seconds played since last enabled.
    float playTime() const { return time_; }

    static void describe(TypeBuilder<LegacyAnimation>& type);

  protected:
    void onEnabled() override;
    void onFrameTick() override;

  private:
    Vec3 basePosition_{0.0f};
    Quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 baseScale_{1.0f};
    float time_ = 0.0f;
};

}  // namespace engine::render
