// AeroplaneAudio: the aircraft's engine and wind loops. Each enabling adds a pair of 3D sources
// to the aircraft; each frame tick sets their pitch and volume from engine power, forward speed
// and the body's speed. stop_Sound and play_Sound pause and resume the engine loop only.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"

namespace engine::physics {
class Rigidbody;
}

namespace contrail {

class AeroplaneController;

/// Distances, Doppler levels and master volumes of the two loops. Scenes set them as the record
/// field "m_AdvancedSetttings": {"engineMinDistance": 50, ...}.
struct AdvancedSetttings {
    float engineMinDistance = 50.0f;
    float engineMaxDistance = 1000.0f;
    float engineDopplerLevel = 1.0f;
    /// Share of full engine power at which the engine reaches full volume.
    float engineMasterVolume = 0.5f;
    float windMinDistance = 10.0f;
    float windMaxDistance = 100.0f;
    float windDopplerLevel = 1.0f;
    float windMasterVolume = 0.5f;

    static void describe(engine::RecordBuilder<AdvancedSetttings>& record);
};

class AeroplaneAudio : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<AeroplaneAudio>& type);

    /// Pauses the engine loop; the wind goes on.
    void stop_Sound();
    /// Resumes the engine loop after stop_Sound.
    void play_Sound();

    /// @name Fields
    /// Clip names in the audio library.
    std::string m_EngineSound;
    float m_EngineMinThrottlePitch = 0.4f;
    float m_EngineMaxThrottlePitch = 2.0f;
    float m_EngineFwdSpeedMultiplier = 0.002f;
    std::string m_WindSound;
    float m_WindBasePitch = 0.2f;
    float m_WindSpeedPitchFactor = 0.004f;
    /// Speed at which the wind reaches its full volume.
    float m_WindMaxSpeedVolume = 100.0f;
    AdvancedSetttings m_AdvancedSetttings;
    /// The pair made by the last enabling.
    engine::Ref<engine::audio::AudioSource> m_EngineSoundSource;
    engine::Ref<engine::audio::AudioSource> m_WindSoundSource;
    /// Taken when enabled.
    engine::Ref<AeroplaneController> m_Plane;

  protected:
    void onEnabled() override;
    void onFrameTick() override;

  private:
    engine::Ref<engine::audio::AudioSource> addLoop(const std::string& clip, float minDistance,
                                                    float maxDistance, float dopplerLevel);

    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
};

}  // namespace contrail
