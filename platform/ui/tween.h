// Scale tweens: an object's local scale eased to a target over a duration, on game time (so a
// paused game, time scale 0.0001, runs them 10000 times slower) or on real time when asked,
// with a completion call. One scale tween per object: a new one replaces the running one.
#pragma once

#include <functional>

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace engine::ui {

enum class Ease {
    Linear,
    /// Quadratic, fast start and gentle settle; the default, it reads as a pop.
    QuadOut,
    /// Quadratic, slow at both ends.
    QuadInOut,
};

/// The eased fraction for a linear progress t in 0..1.
float ease(Ease curve, float t);

struct TweenOptions {
    Ease ease = Ease::QuadOut;
    /// Ignore the time scale: for menus that animate while the game is paused.
    bool realTime = false;
    /// Called once when the target is reached; not when the tween is replaced or cancelled.
    std::function<void()> onComplete = nullptr;
};

/// The tween's runner on its object, added by tweenScale. It advances in the frame ticks while
/// its object is active in the hierarchy; while the object is hidden it waits. Registered so
/// that copying an object copies an idle runner.
class ScaleTween : public Behaviour {
  public:
    void start(Vec3 target, float durationSeconds, TweenOptions options);
    void cancel() { running_ = false; }
    bool running() const { return running_; }
    Vec3 target() const { return target_; }

  protected:
    void onFrameTick() override;

  private:
    Vec3 from_{1.0f};
    Vec3 target_{1.0f};
    double elapsed_ = 0.0;
    float duration_ = 0.0f;
    TweenOptions options_;
    bool running_ = false;
};

/// Eases the object's local scale from its current value to `target` over `durationSeconds`,
/// replacing any scale tween running on it. A duration of 0 or less sets the scale and calls
/// onComplete at once.
void tweenScale(SceneObject& object, Vec3 target, float durationSeconds, TweenOptions options = {});
/// Stops the object's scale tween where it is, without the completion call.
void cancelScaleTween(SceneObject& object);
bool isScaleTweening(const SceneObject& object);

}  // namespace engine::ui
