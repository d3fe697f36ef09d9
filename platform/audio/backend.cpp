/*
 * Owns the OpenAL device and context, a pool of voices (one OpenAL source each) and a cache of one
 * buffer per clip. Callers hold a VoiceId, an index with a serial, and find() turns it into a
 * voice or null, so calls with an outdated id do nothing. Clip voices belong to a caller from
 * acquire() to release(); one-shot voices are a separate group that playOneShot() recycles. Each
 * voice has its own state beside OpenAL's, and refresh() brings in the end of a sound. The global
 * pause is laid over that state without changing it.
 */
#include "platform/audio/backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine::audio::detail {

namespace {

// The engine's axes are left-handed (z forward); OpenAL's are right-handed with the listener
// looking down -z. Flipping z maps one onto the other, so "right" stays right in the speakers.
ALfloat alVector(const Vec3& v, int i) {
    // For example (1, 2, 3) becomes (1, 2, -3).
    return i == 2 ? -v.z : v[i];
}
void setVector(ALuint source, ALenum what, const Vec3& v) {
    alSource3f(source, what, alVector(v, 0), alVector(v, 1), alVector(v, 2));
}

// OpenAL Soft accepts any pitch above 0, but its resampler stops following past a few octaves.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;

// OpenAL's clamped model holds a source at its farthest level forever, so a distant engine
// would still drone over the near sounds. Past its maximum distance a source fades on to
// silence over as much distance again.
float beyondRangeGain(float distance, float maxDistance) {
    // With a maximum of 500 the gain is 1 up to 500, 0.5 at 750 (2 - 1.5) and 0 from 1000 on. The
    // caller keeps maxDistance above zero.
    if (distance <= maxDistance) {
        return 1.0f;
    }
    return std::clamp(2.0f - distance / maxDistance, 0.0f, 1.0f);
}

}  // namespace

Backend& Backend::get() {
    // Never destroyed: sources held by static objects may release voices after main returns.
    static Backend* backend = new Backend();
    return *backend;
}

// Takes over the device: it is stored in device_ on success and closed here on failure, so callers
// must not close it themselves. Call it after close(), since it overwrites the stored handles.
bool Backend::makeContext(ALCdevice* device, const ALCint* attributes) {
    context_ = alcCreateContext(device, attributes);
    if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
        if (context_ != nullptr) {
            alcDestroyContext(context_);
            context_ = nullptr;
        }
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    ALCint frequency = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
    sampleRate_ = frequency;
    // Extension and listener calls act on the current context, so they come after it has been made
    // current.
    hasFloatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A new context starts at full gain, so the stored volume is sent again.
    alListenerf(AL_GAIN, masterVolume_);
    // Stays at zero: the listener's motion is already subtracted from each source's velocity in
    // applyTo(), and sending it here as well would count it twice.
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    return true;
}

bool Backend::openDevice(const char* deviceName) {
    // Voices and buffers belong to the old context and cannot be carried over.
    close();
    ALCdevice* device = alcOpenDevice(deviceName);
    if (device == nullptr) {
        log::info("audio", "no sound device opened; the game runs silent");
        return false;
    }
    // Many sounds at once (a burst of blasts over the engine) add up past full scale; the
    // limiter turns the whole mix down for a moment instead of letting it clip.
    // A device without the limiter (the browser's) refuses the attribute and gives no context,
    // so it is asked for only where the device offers it.
    const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool hasLimiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    if (!makeContext(device, hasLimiter ? limited : nullptr)) {
        log::info("audio", "the sound device gave no context; the game runs silent");
        return false;
    }
    output_ = Output::Device;
    log::info("audio", "sound device \"{}\" at {} Hz", alcGetString(device_, ALC_DEVICE_SPECIFIER),
              sampleRate_);
    return true;
}

bool Backend::openLoopback(int sampleRate, bool limited) {
    close();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        log::warning("audio", "the OpenAL library has no loopback renderer; running silent");
        return false;
    }
    // Extension functions are looked up by name at run time, and the lookup gives null where one
    // is missing.
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopbackDevice != nullptr ? openLoopbackDevice(nullptr) : nullptr;
    // The format is queried last because that needs an open device. A failure here closes the
    // device directly, as makeContext() has not taken it over yet.
    if (device == nullptr || renderSamples_ == nullptr ||
        isFormatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        log::warning("audio", "cannot open a loopback renderer at {} Hz; running silent",
                     sampleRate);
        return false;
    }
    // No head-related filtering and, unless asked, no limiter: what is rendered is the plain
    // mix, so tests can reason about levels.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 limited ? ALC_TRUE : ALC_FALSE,
                                 0};
    // No alcCloseDevice on failure: makeContext() has already closed the device.
    if (!makeContext(device, attributes)) {
        log::warning("audio", "the loopback renderer gave no context; running silent");
        return false;
    }
    output_ = Output::Loopback;
    return true;
}

// The order matters. Sources let go of their buffers first, because OpenAL refuses to delete a
// buffer still attached; both go while the context is current; the context goes before its device.
// The pause flag, master volume, listener values and serial counter are kept, so settings carry
// over to the next device and an old VoiceId cannot match a new voice.
void Backend::close() {
    if (device_ == nullptr) {
        return;
    }
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }
    voices_.clear();
    for (auto& [clip, entry] : buffers_) {
        alDeleteBuffers(1, &entry.second);
    }
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    output_ = Output::None;
    sampleRate_ = 0;
    renderSamples_ = nullptr;
    // Lets the next device log its own warning once.
    warnedOutOfVoices_ = false;
}

std::vector<float> Backend::render(int frames) {
    if (output_ != Output::Loopback || frames <= 0) {
        return {};
    }
    // Two floats per frame, so 100 frames give 200 values. The cast comes before the
    // multiplication so that a large count does not overflow int.
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    renderSamples_(device_, samples.data(), frames);
    return samples;
}

void Backend::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    for (Voice& voice : voices_) {
        if (voice.inUse) {
            // Sounds that ended since the last look become Idle first, so the pause acts on
            // up-to-date states.
            refresh(voice);
            applyPauseState(voice);
        }
    }
}

// Brings the OpenAL source in line with the global pause for a voice whose own state is Playing.
// Voices paused by their owner are skipped, which is why the end of the global pause does not
// start them.
void Backend::applyPauseState(Voice& voice) {
    if (voice.state != State::Playing) {
        return;
    }
    if (paused_) {
        alSourcePause(voice.source);
        return;
    }
    // The state is checked because alSourcePlay on a source that is already playing would restart
    // it from the beginning.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // A voice started while the output was paused waits at its start (initial).
    if (state == AL_PAUSED || state == AL_INITIAL) {
        alSourcePlay(voice.source);
    }
}

void Backend::setMasterVolume(float volume) {
    // Stored even without a context; makeContext() applies it later.
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (context_ != nullptr) {
        alListenerf(AL_GAIN, masterVolume_);
    }
}

void Backend::setListener(const Vec3& position, const Vec3& velocity, const Vec3& forward,
                          const Vec3& up) {
    // Kept even without a context, since applyTo() uses both values for distance and relative
    // velocity. The velocity is not passed on to OpenAL.
    listenerPosition_ = position;
    listenerVelocity_ = velocity;
    if (context_ == nullptr) {
        return;
    }
    alListener3f(AL_POSITION, alVector(position, 0), alVector(position, 1), alVector(position, 2));
    const ALfloat orientation[] = {alVector(forward, 0), alVector(forward, 1), alVector(forward, 2),
                                   alVector(up, 0),      alVector(up, 1),      alVector(up, 2)};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Returns the index of the new voice, or voices_.size() when OpenAL has no source left, so callers
// compare the result with the size. Growing the vector may move its elements: pointers and
// references into voices_ must be taken again after a success.
std::size_t Backend::newVoice() {
    Voice voice;
    // Clears any earlier error, so the check below sees the result of alGenSources alone.
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        if (!warnedOutOfVoices_) {
            log::warning("audio", "out of OpenAL sources ({} in use); further sounds are silent",
                         voices_.size());
            warnedOutOfVoices_ = true;
        }
        return voices_.size();
    }
    voices_.push_back(voice);
    return voices_.size() - 1;
}

VoiceId Backend::acquire(const void* owner) {
    if (context_ == nullptr) {
        return {};
    }
    std::size_t index = 0;
    // One-shot voices are passed over even when idle; they stay reserved for playOneShot().
    while (index < voices_.size() && (voices_[index].inUse || voices_[index].oneShot)) {
        ++index;
    }
    if (index == voices_.size()) {
        index = newVoice();
        if (index == voices_.size()) {
            return {};
        }
    }
    Voice& voice = voices_[index];
    voice.inUse = true;
    voice.owner = owner;
    // A fresh serial for each use is what outdates old ids: if slot 3 was released with serial 7
    // and now gets 12, the id {3, 7} no longer finds it.
    voice.serial = nextSerial_++;
    voice.state = State::Idle;
    return VoiceId{index, voice.serial};
}

// The gate for every call that takes a VoiceId. Serial 0 marks the empty id, and a voice must be
// in use with the same serial to match. The pointer holds until voices_ next grows or is cleared.
Backend::Voice* Backend::find(VoiceId id) {
    if (id.serial == 0 || id.index >= voices_.size()) {
        return nullptr;
    }
    Voice& voice = voices_[id.index];
    return voice.inUse && voice.serial == id.serial ? &voice : nullptr;
}

bool Backend::valid(VoiceId id) const {
    return const_cast<Backend*>(this)->find(id) != nullptr;
}

// The OpenAL source stays in the pool for the next acquire(). Its gain, pitch and position also
// stay as they were, so a new owner applies its own before starting.
void Backend::release(VoiceId id) {
    if (Voice* voice = find(id)) {
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, 0);
        voice->inUse = false;
        voice->owner = nullptr;
        voice->state = State::Idle;
        voice->clip.reset();
    }
}

// Uploads a clip on first use and reuses that buffer until close(), looked up by the clip's
// address. Returns 0, OpenAL's value for no buffer, when the clip is empty, has no valid rate or
// cannot get a buffer.
ALuint Backend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto found = buffers_.find(clip.get()); found != buffers_.end()) {
        return found->second.second;
    }
    if (clip->frameCount() == 0 || clip->sampleRate <= 0) {
        return 0;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        log::error("audio", "cannot make a buffer for clip \"{}\"", clip->name);
        return 0;
    }
    if (const auto* floats = std::get_if<std::vector<float>>(&clip->samples)) {
        if (hasFloatBuffers_) {
            alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, floats->data(),
                         static_cast<ALsizei>(floats->size() * sizeof(float)), clip->sampleRate);
        } else {
            // Without float support samples become 16-bit: 0.5 gives 16384 (16383.5 rounded) and
            // -1 gives -32767. Clamping first keeps values beyond full scale from overflowing the
            // integer.
            std::vector<std::int16_t> converted(floats->size());
            std::transform(floats->begin(), floats->end(), converted.begin(), [](float x) {
                return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767));
            });
            alBufferData(buffer, AL_FORMAT_MONO16, converted.data(),
                         static_cast<ALsizei>(converted.size() * sizeof(std::int16_t)),
                         clip->sampleRate);
        }
    } else {
        // Uploaded as mono like the float samples; OpenAL places only mono buffers in 3D.
        const auto& shorts = std::get<std::vector<std::int16_t>>(clip->samples);
        alBufferData(buffer, AL_FORMAT_MONO16, shorts.data(),
                     static_cast<ALsizei>(shorts.size() * sizeof(std::int16_t)), clip->sampleRate);
    }
    buffers_.emplace(clip.get(), std::make_pair(clip, buffer));
    return buffer;
}

void Backend::start(VoiceId id, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    Voice* voice = find(id);
    if (voice == nullptr || clip == nullptr) {
        return;
    }
    // OpenAL rejects a new buffer on a playing or paused source, so it is stopped first. The voice
    // is marked Idle at once, so if no buffer can be had it correctly counts as silent.
    alSourceStop(voice->source);
    voice->state = State::Idle;
    const ALuint buffer = bufferFor(clip);
    if (buffer == 0) {
        return;
    }
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Puts the source in the initial state instead of stopped. Under the global pause this
    // matters: refresh() would take a stopped source for a finished one, while an initial one
    // waits for applyPauseState() to play it.
    alSourceRewind(voice->source);
    voice->clip = clip;
    voice->state = State::Playing;
    // The order of starts decides which one-shot is the oldest when the pool is full.
    voice->startOrder = nextStart_++;
    if (!paused_) {
        alSourcePlay(voice->source);
    }
}

// OpenAL's state is polled here to learn that a sound has ended. Only a stopped source makes the
// voice Idle; paused and initial ones are still waiting to go on.
void Backend::refresh(Voice& voice) {
    if (voice.state == State::Idle) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        voice.state = State::Idle;
    }
}

void Backend::pause(VoiceId id) {
    if (Voice* voice = find(id)) {
        // Without this a sound that has just ended would be marked Paused and seem to be waiting.
        refresh(*voice);
        if (voice->state == State::Playing) {
            voice->state = State::Paused;
            alSourcePause(voice->source);
        }
    }
}

void Backend::resume(VoiceId id) {
    if (Voice* voice = find(id); voice != nullptr && voice->state == State::Paused) {
        voice->state = State::Playing;
        // Goes through the global pause: while that is on, the voice is only marked Playing and
        // sounds once the output resumes.
        applyPauseState(*voice);
    }
}

void Backend::stop(VoiceId id) {
    if (Voice* voice = find(id)) {
        alSourceStop(voice->source);
        // The voice remains in use, so its owner's id stays valid for another start().
        voice->state = State::Idle;
    }
}

bool Backend::sounding(VoiceId id) {
    Voice* voice = find(id);
    if (voice == nullptr) {
        return false;
    }
    refresh(*voice);
    // True for a paused voice as well: it asks whether the sound has an end still to come, not
    // whether it can be heard.
    return voice->state != State::Idle;
}

// Sends every setting that its branch relies on, so a source can switch between 2D and 3D while
// playing. The gain is separate from params because one-shots scale it.
void Backend::applyTo(Voice& voice, const VoiceParams& params, float gain) {
    const ALuint source = voice.source;
    alSourcef(source, AL_PITCH, std::clamp(params.pitch, kMinPitch, kMaxPitch));
    if (!params.spatial) {
        alSourcef(source, AL_GAIN, std::max(0.0f, gain));
        // A relative source at the origin sits on the listener, so it has no direction or distance
        // fade, and zero velocity leaves out Doppler.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        return;
    }
    // OpenAL has one Doppler factor for all sources; scaling the velocity relative to the
    // listener gives each source its own level, with the listener's own speed included.
    const Vec3 relative =
        (params.velocity - listenerVelocity_) * std::max(0.0f, params.dopplerLevel);
    // Keeps the distances above zero and in order, so neither the fade here nor OpenAL's model
    // divides by zero.
    const float minDistance = std::max(params.minDistance, 0.001f);
    const float maxDistance = std::max(params.maxDistance, minDistance);
    const float distance = glm::length(params.position - listenerPosition_);
    // Multiplied with OpenAL's own fade of minDistance / distance. With gain 0.8 and a maximum of
    // 500, a source at 750 is sent 0.4, while OpenAL holds its part at the level for 500.
    alSourcef(source, AL_GAIN, std::max(0.0f, gain) * beyondRangeGain(distance, maxDistance));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    setVector(source, AL_POSITION, params.position);
    // With the source at 30 units per second, the listener at 10 along the same line and a Doppler
    // level of 0.5, this is 10.
    setVector(source, AL_VELOCITY, relative);
    alSourcef(source, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(source, AL_MAX_DISTANCE, maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
}

void Backend::apply(VoiceId id, const VoiceParams& params) {
    if (Voice* voice = find(id)) {
        applyTo(*voice, params, params.gain);
    }
}

// Silences an earlier take of the same clip, then picks a voice: an idle one, else a new one while
// the pool has room, else the one that gives way first. start() then cuts whatever that voice was
// playing.
void Backend::playOneShot(const void* owner, const std::shared_ptr<const AudioClip>& clip,
                          float volumeScale, VoiceParams params) {
    if (context_ == nullptr) {
        return;
    }
    // The same clip again from the same owner starts afresh: the earlier take fades out over
    // the next mix instead of stacking on top (a burst of takes would clip), and its voice is
    // the first to give way, cut only once it is silent.
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner && voice.clip == clip && !voice.fadingOut) {
            refresh(voice);
            if (voice.state != State::Idle) {
                voice.fadingOut = true;
                alSourcef(voice.source, AL_GAIN, 0.0f);
            }
        }
    }
    Voice* chosen = nullptr;
    int poolSize = 0;
    const auto givesWayBefore = [](const Voice& a, const Voice& b) {
        // Fading voices go first, then the lowest start order. Of A started 5th, B started 3rd and
        // fading, and C started 2nd, B is taken first, then C, then A.
        return a.fadingOut != b.fadingOut ? a.fadingOut : a.startOrder < b.startOrder;
    };
    for (Voice& voice : voices_) {
        if (!voice.oneShot) {
            continue;
        }
        ++poolSize;
        refresh(voice);
        if (voice.state == State::Idle) {
            chosen = &voice;
            // The early exit leaves poolSize short, which does no harm: the size is looked at only
            // when no idle voice was found.
            break;
        }
        if (chosen == nullptr || givesWayBefore(voice, *chosen)) {
            chosen = &voice;
        }
    }
    if ((chosen == nullptr || chosen->state != State::Idle) &&
        poolSize < AudioSource::kOneShotVoices) {
        const std::size_t index = newVoice();
        // If OpenAL has no source left, nothing was added, so chosen still points at the voice
        // that gives way and that one is used.
        if (index < voices_.size()) {
            voices_[index].oneShot = true;
            chosen = &voices_[index];
        }
    }
    if (chosen == nullptr) {
        return;
    }
    chosen->inUse = true;
    chosen->fadingOut = false;
    chosen->owner = owner;
    chosen->volumeScale = volumeScale;
    // Ids from the voice's earlier sound stop matching.
    chosen->serial = nextSerial_++;
    // Settings go in before the start, as in AudioSource::play(), so the first samples already
    // have the right gain and pitch.
    applyTo(*chosen, params, params.gain * volumeScale);
    start(VoiceId{static_cast<std::size_t>(chosen - voices_.data()), chosen->serial}, clip, false);
}

void Backend::pauseOneShots(const void* owner) {
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner) {
            // The id is rebuilt from the position in the vector, so pausing goes through the same
            // checks as for a clip voice.
            pause(VoiceId{static_cast<std::size_t>(&voice - voices_.data()), voice.serial});
        }
    }
}

void Backend::resumeOneShots(const void* owner) {
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner) {
            resume(VoiceId{static_cast<std::size_t>(&voice - voices_.data()), voice.serial});
        }
    }
}

void Backend::stopOneShots(const void* owner) {
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner) {
            alSourceStop(voice.source);
            // Idle makes the voice the first choice of the next playOneShot(); it stays in the
            // one-shot pool.
            voice.state = State::Idle;
            voice.owner = nullptr;
        }
    }
}

// The sounds play on with their last settings but no longer follow a source, and the calls made
// per owner pass them by. The global pause still holds them.
void Backend::detachOneShots(const void* owner) {
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner) {
            voice.owner = nullptr;
        }
    }
}

void Backend::applyOneShots(const void* owner, const VoiceParams& params) {
    for (Voice& voice : voices_) {
        // A fading voice is skipped because applying the settings would raise its gain from zero
        // again.
        if (voice.oneShot && voice.owner == owner && voice.state != State::Idle &&
            !voice.fadingOut) {
            // The scale given at the start is kept per voice: a source volume of 0.5 with a scale
            // of 0.4 gives 0.2, and a later volume change keeps that proportion.
            applyTo(voice, params, params.gain * voice.volumeScale);
        }
    }
}

// Refreshes as it counts, so finished sounds drop out. Paused ones count, and so do fading ones
// until their clip ends or their voice is taken.
int Backend::oneShotCount(const void* owner) {
    int count = 0;
    for (Voice& voice : voices_) {
        if (voice.oneShot && voice.owner == owner) {
            refresh(voice);
            count += voice.state != State::Idle ? 1 : 0;
        }
    }
    return count;
}

}  // namespace engine::audio::detail
