// LandingGear: the automatic gear of an aircraft. It opens below openAtAltitude within 3000 of
// the runway marker and closes above closeAtAltitude farther than 3000, drives the aircraft's
// animator ("GearState") and, from 5 s after enabling on, a close-up camera and a gear sound.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/render/animation.h"

namespace engine::physics {
class Rigidbody;
}

namespace contrail {

class AeroplaneController;

/// The numbers the animator receives.
enum class GearState { Open = -1, Close = 1 };

class LandingGear : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<LandingGear>& type);

    /// Ends of the gear animations: each hides the camera only in its own state.
    void hide_tyreCamera_open();
    void hide_tyreCamera_close();

    /// @name Fields
    float openAtAltitude = 40.0f;
    float closeAtAltitude = 40.0f;
    GearState m_State = GearState::Open;
    /// The aircraft's animator; taken on the first frame.
    engine::Ref<engine::render::Animator> m_Animator;
    /// The flight model on the same aircraft; taken on the first frame.
    engine::Ref<AeroplaneController> m_Plane;
    engine::Ref<engine::SceneObject> tyreOpenCamera;
    engine::Ref<engine::audio::AudioSource> audioSource;
    /// Clip name in the audio library.
    std::string tyreOpenClip;
    /// Marker of the runway to land on.
    engine::Ref<engine::SceneObject> runwayLanding;
    /// Seconds since last enabled; the camera and sound wait for 5.
    float timeForLevelStart = 0.0f;

    /// Distance from the runway marker within which the gear opens and beyond which it closes.
    static constexpr float kRunwayRange = 3000.0f;
    /// Seconds after enabling during which transitions stay silent.
    static constexpr float kQuietStart = 5.0f;

  protected:
    void onEnabled() override { timeForLevelStart = 0.0f; }
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    float runwayDistance() const;
    void announce();

    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
};

}  // namespace contrail
