// CutScene: a short sequence that moves objects (usually a camera, sometimes the aircraft) along
// keyed poses over game time. It plays whenever its object is shown, from the start, and holds
// still when hidden; the keys are relative to where the cut scene's object (or the object it is
// told to go by) stood when it began, so one sequence serves every start placement of an aircraft.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::sequence {

/// How poses between two keys are found.
enum class Interpolation {
    Linear = 0,  ///< straight lines, rotations turned at an even rate
    Smooth = 1,  ///< a curve through every key, easing in and out at the ends
};

/// A pose at a moment, in the cut scene's own frame.
struct CutSceneKey {
    float time = 0.0f;
    Vec3 position{0.0f};
    /// Euler degrees, as a placement's.
    Vec3 rotation{0.0f};

    static void describe(RecordBuilder<CutSceneKey>& record);
};

/// One object moved by the sequence.
struct CutSceneTrack {
    Ref<SceneObject> target;
    /// In time order; a track without keys leaves its target alone.
    std::vector<CutSceneKey> keys;
    /// When set, the target faces this object instead of turning by the keys' rotations.
    Ref<SceneObject> lookAt;

    static void describe(RecordBuilder<CutSceneTrack>& record);
};

/// A track's pose at `seconds` in the cut scene's frame; before the first key or after the last
/// it holds that key's pose.
struct TrackPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
TrackPose poseAt(const std::vector<CutSceneKey>& keys, float seconds, Interpolation how);

class CutScene : public Behaviour {
  public:
    static void describe(TypeBuilder<CutScene>& type);

    /// From the start again, taking the frame afresh from where the object stands now.
    void Restart();
    /// Holds every target where it is; Restart or showing the object plays again.
    void Stop();

    bool playing() const { return playing_; }
    /// Game seconds since the start.
    float elapsed() const { return elapsed_; }
    /// The time of the last key of any track.
    float duration() const;

    /// @name Fields
    std::vector<CutSceneTrack> tracks;
    /// The object whose placement at the start is the keys' frame; empty: this object. Lets an
    /// intro kept beside the aircraft, rather than under it, follow where the mission put it.
    Ref<SceneObject> relativeTo;
    Interpolation interpolation = Interpolation::Smooth;
    /// Starts again after the last key instead of holding it.
    bool loop = false;
    /// Called once each time the sequence reaches its end (every round when looping).
    Event finished;

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrameTick() override;

  private:
    void apply();

    bool playing_ = false;
    float elapsed_ = 0.0f;
    Vec3 originPosition_{0.0f};
    Quat originRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Registers CutScene. Harmless twice.
void registerComponents();

}  // namespace engine::sequence
