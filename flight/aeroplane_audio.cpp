/*
 * Creates two looping 3D sources when the component is enabled and retunes them every frame from
 * the state of the flight model and the physics body. onEnabled finds both components, builds the
 * sources through addLoop, runs one tick by hand and then starts playback. The tick copies the
 * tuning fields into a flight::SoundTuning, so flight::soundLevels does the arithmetic and this
 * class only moves values in and out.
 */
#include "flight/aeroplane_audio.h"

#include <memory>

#include "flight/aeroplane_controller.h"
#include "flight/flight_math.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"

namespace contrail {

void AdvancedSetttings::describe(engine::RecordBuilder<AdvancedSetttings>& record) {
    using R = AdvancedSetttings;
    // These strings are the keys under which scenes store the values, so a renamed member needs
    // its old string kept here.
    record.field("engineMinDistance", &R::engineMinDistance)
        .field("engineMaxDistance", &R::engineMaxDistance)
        .field("engineDopplerLevel", &R::engineDopplerLevel)
        .field("engineMasterVolume", &R::engineMasterVolume)
        .field("windMinDistance", &R::windMinDistance)
        .field("windMaxDistance", &R::windMaxDistance)
        .field("windDopplerLevel", &R::windDopplerLevel)
        .field("windMasterVolume", &R::windMasterVolume);
}

void AeroplaneAudio::describe(engine::TypeBuilder<AeroplaneAudio>& type) {
    using A = AeroplaneAudio;
    type.field("m_EngineSound", &A::m_EngineSound)
        .field("m_EngineMinThrottlePitch", &A::m_EngineMinThrottlePitch)
        .field("m_EngineMaxThrottlePitch", &A::m_EngineMaxThrottlePitch)
        .field("m_EngineFwdSpeedMultiplier", &A::m_EngineFwdSpeedMultiplier)
        .field("m_WindSound", &A::m_WindSound)
        .field("m_WindBasePitch", &A::m_WindBasePitch)
        .field("m_WindSpeedPitchFactor", &A::m_WindSpeedPitchFactor)
        .field("m_WindMaxSpeedVolume", &A::m_WindMaxSpeedVolume)
        .field("m_AdvancedSetttings", &A::m_AdvancedSetttings)
        .field("m_EngineSoundSource", &A::m_EngineSoundSource)
        .field("m_WindSoundSource", &A::m_WindSoundSource)
        .field("m_Plane", &A::m_Plane)
        .method("stop_Sound", &A::stop_Sound)
        .method("play_Sound", &A::play_Sound);
}

void AeroplaneAudio::onEnabled() {
    m_Plane = object().component<AeroplaneController>();
    m_Rigidbody = object().component<engine::physics::Rigidbody>();
    const AdvancedSetttings& settings = m_AdvancedSetttings;
    // Both sources must exist before the tick below, which writes to them and reads m_Plane and
    // m_Rigidbody without checking any of the four.
    m_EngineSoundSource = addLoop(m_EngineSound, settings.engineMinDistance,
                                  settings.engineMaxDistance, settings.engineDopplerLevel);
    m_WindSoundSource = addLoop(m_WindSound, settings.windMinDistance, settings.windMaxDistance,
                                settings.windDopplerLevel);
    // Right pitch and volume before the first sample plays.
    onFrameTick();
    m_EngineSoundSource->play();
    m_WindSoundSource->play();
}

engine::Ref<engine::audio::AudioSource> AeroplaneAudio::addLoop(const std::string& clip,
                                                                float minDistance,
                                                                float maxDistance,
                                                                float dopplerLevel) {
    auto source = std::make_shared<engine::audio::AudioSource>();
    source->clip = clip;
    // Playback is left to onEnabled, which calls play() once the first levels are set.
    source->playOnAwake = false;
    source->spatial = true;
    source->loop = true;
    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->dopplerLevel = dopplerLevel;
    // The reference is taken before the move, because source is empty once it has been handed to
    // the aircraft.
    engine::Ref<engine::audio::AudioSource> added(source);
    object().addBehaviour(std::move(source));
    return added;
}

void AeroplaneAudio::onFrameTick() {
    // The tuning is rebuilt from the fields on each tick, so a field changed during play is heard
    // on the next frame.
    flight::SoundTuning tuning;
    tuning.engineMinThrottlePitch = m_EngineMinThrottlePitch;
    tuning.engineMaxThrottlePitch = m_EngineMaxThrottlePitch;
    tuning.engineFwdSpeedMultiplier = m_EngineFwdSpeedMultiplier;
    tuning.engineMasterVolume = m_AdvancedSetttings.engineMasterVolume;
    tuning.windBasePitch = m_WindBasePitch;
    tuning.windSpeedPitchFactor = m_WindSpeedPitchFactor;
    tuning.windMaxSpeedVolume = m_WindMaxSpeedVolume;
    tuning.windMasterVolume = m_AdvancedSetttings.windMasterVolume;
    // Two speeds go in: the forward speed, along the nose, and the length of the body's whole
    // velocity. They differ in a climb, dive or slip, where part of the motion is not along the
    // nose.
    flight::SoundLevels levels =
        flight::soundLevels(tuning, m_Plane->EnginePower(), m_Plane->MaxEnginePower(),
                            m_Plane->ForwardSpeed(), glm::length(m_Rigidbody->velocity()));
    m_EngineSoundSource->pitch = levels.enginePitch;
    m_EngineSoundSource->volume = levels.engineVolume;
    m_WindSoundSource->pitch = levels.windPitch;
    m_WindSoundSource->volume = levels.windVolume;
}

void AeroplaneAudio::stop_Sound() {
    // A pause, not a stop, so that play_Sound can resume the loop with unPause. The tick goes on
    // setting its pitch and volume meanwhile.
    m_EngineSoundSource->pause();
}

void AeroplaneAudio::play_Sound() {
    m_EngineSoundSource->unPause();
}

}  // namespace contrail
