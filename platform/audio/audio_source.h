// AudioSource: plays a clip from the library on its object, in 2D or 3D. Field changes take
// effect in the frame they are made (applied after the frame's ticks); position and velocity
// (for Doppler) come from the object's placement. One-shots overlap on a small shared pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::audio {

class AudioSource : public Behaviour {
  public:
    /// @name Fields a scene may set
    std::string clip;     ///< clip name in clips(); empty plays nothing
    float volume = 1.0f;  ///< 0..1; a negative volume plays silent
    float pitch = 1.0f;   ///< playback speed; 2 is an octave up (clamped to 0.01..8)
    bool loop = false;
    bool playOnAwake = true;     ///< play `clip` each time the source is enabled
    bool spatial = false;        ///< 3D: distance fade and Doppler from the placement; else 2D
    float minDistance = 1.0f;    ///< full volume up to here (3D only)
    float maxDistance = 500.0f;  ///< the fade ends here; silent at twice this (3D only)
    float dopplerLevel = 1.0f;   ///< 0 turns Doppler off for this source (3D only)
    bool mute = false;

    /// One-shots that can sound at once, over all sources together.
    static constexpr int kOneShotVoices = 8;

    AudioSource();
    ~AudioSource() override;

    /// @name Playback
    /// Starts `clip` from its beginning (again, if it was playing). A name missing from the
    /// library logs an error and plays nothing.
    void play();
    /// Holds the clip and this source's one-shots where they are.
    void pause();
    /// Resumes after pause(); does nothing unless paused.
    void unPause();
    /// Stops the clip and this source's one-shots.
    void stop();
    /// True from play() until stop() or the end of a clip that does not loop; true while
    /// paused by the global pause, false while paused by pause(). Without an output, a clip
    /// that does not loop ends at once.
    bool isPlaying() const;
    bool isPaused() const;
    /// Plays a clip once over whatever plays, at volume × volumeScale, with this source's
    /// pitch and position. At most a few one-shots sound at once; the oldest gives way.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);

    static void describe(TypeBuilder<AudioSource>& type);

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onAfterFrame() override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::audio
