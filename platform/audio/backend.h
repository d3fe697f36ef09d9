// The OpenAL side of the audio module, shared by its files only: the device and context, one
// buffer per clip, and voices (OpenAL sources) that sources and one-shots play on.
// Every call is harmless without a device: voices simply cannot be had.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip.h"
#include "platform/core/math.h"

namespace engine::audio::detail {

/// A placement that moves faster than this in one frame was set, not flown: a respawn or a
/// camera cut. Its Doppler shift would be a one-frame squeal, so it counts as standing still.
inline constexpr float kTeleportSpeed = 1000.0f;

/// A voice as its user holds it; stale once the voice is released or the device closes.
struct VoiceId {
    std::size_t index = 0;
    std::uint64_t serial = 0;  ///< 0 means none
};

/// What a voice sounds like this frame, in world terms.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool spatial = false;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;
};

class Backend {
  public:
    static Backend& get();

    bool openDevice(const char* deviceName);
    bool openLoopback(int sampleRate, bool limited);
    void close();
    Output output() const { return output_; }
    int sampleRate() const { return output_ == Output::None ? 0 : sampleRate_; }
    std::vector<float> render(int frames);

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    void setListener(const Vec3& position, const Vec3& velocity, const Vec3& forward,
                     const Vec3& up);
    Vec3 listenerVelocity() const { return listenerVelocity_; }

    /// @name Voices
    /// A fresh voice, or none (no device, or every OpenAL source in use).
    VoiceId acquire(const void* owner);
    void release(VoiceId id);
    bool valid(VoiceId id) const;
    /// Plays the clip from its start; held back while the output is paused.
    void start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, bool loop);
    void pause(VoiceId id);
    void resume(VoiceId id);
    void stop(VoiceId id);
    /// Started and not yet at the end of a clip that does not loop (paused counts).
    bool sounding(VoiceId id);
    void apply(VoiceId id, const VoiceParams& params);

    /// @name One-shots, on a shared pool, grouped by owner
    void playOneShot(const void* owner, const std::shared_ptr<const AudioClip>& clip,
                     float volumeScale, VoiceParams params);
    void pauseOneShots(const void* owner);
    void resumeOneShots(const void* owner);
    void stopOneShots(const void* owner);
    /// Lets the owner's one-shots play out where they are, owned by no one.
    void detachOneShots(const void* owner);
    /// Applies the owner's parameters to its one-shots, each with its own volume scale.
    void applyOneShots(const void* owner, const VoiceParams& params);
    /// One-shots of the owner still sounding.
    int oneShotCount(const void* owner);

  private:
    enum class State { Idle, Playing, Paused };
    struct Voice {
        ALuint source = 0;
        std::uint64_t serial = 0;
        const void* owner = nullptr;
        bool inUse = false;
        bool oneShot = false;
        float volumeScale = 1.0f;
        bool fadingOut = false;  ///< a one-shot replaced by a new take of its clip: silent soon
        std::uint64_t startOrder = 0;  ///< for the pool: the oldest one-shot gives way
        State state = State::Idle;
        std::shared_ptr<const AudioClip> clip;
    };

    Backend() = default;
    bool makeContext(ALCdevice* device, const ALCint* attributes);
    Voice* find(VoiceId id);
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void applyTo(Voice& voice, const VoiceParams& params, float gain);
    /// Reads the OpenAL state back: a finished voice becomes idle.
    void refresh(Voice& voice);
    void applyPauseState(Voice& voice);
    std::size_t newVoice();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    Output output_ = Output::None;
    int sampleRate_ = 0;
    bool hasFloatBuffers_ = false;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
    Vec3 listenerPosition_{0.0f};
    Vec3 listenerVelocity_{0.0f};
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextStart_ = 1;
    std::vector<Voice> voices_;
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, ALuint>> buffers_;
    bool warnedOutOfVoices_ = false;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
};

}  // namespace engine::audio::detail
