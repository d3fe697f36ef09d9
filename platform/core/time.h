// Game time: frame delta, the fixed physics step, game and unscaled time, and the time scale.
// Game time advances by the unscaled frame delta times the time scale; every wait, delayed call
// and physics tick runs on game time, so a scale of 0.0001 slows them all and stops none.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    /// Game seconds of this frame; inside a physics tick, the fixed step.
    float delta() const { return inPhysicsTick_ ? fixedStep_ : delta_; }
    /// Real seconds of this frame, whatever the time scale.
    float unscaledDelta() const { return unscaledDelta_; }
    /// Game seconds of one physics tick (0.02).
    float fixedStep() const { return fixedStep_; }
    /// Game seconds since the world started.
    double now() const { return now_; }
    /// Real seconds since the world started.
    double unscaledNow() const { return unscaledNow_; }
    /// Game time at the current physics tick.
    double physicsNow() const { return physicsNow_; }
    float scale() const { return scale_; }
    /// Negative scales count as 0.
    void setScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun since the world started; the first frame is 1.
    std::uint64_t frame() const { return frame_; }
    bool inPhysicsTick() const { return inPhysicsTick_; }

    /// Longest real frame delta that counts; a longer stall is treated as this long.
    static constexpr float kMaximumDelta = 0.25f;

  private:
    friend class World;

    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float fixedStep_ = 0.02f;
    float scale_ = 1.0f;
    double now_ = 0.0;
    double unscaledNow_ = 0.0;
    double physicsNow_ = 0.0;
    std::uint64_t frame_ = 0;
    bool inPhysicsTick_ = false;
};

/// The current world's clock.
Time& time();

}  // namespace engine
