/*
 * Turns the fields of a source into calls on a backend voice. play() acquires a voice on first use
 * and keeps it until the source is destroyed or the device closes; pause, stop and disabling act
 * on that same voice. After each frame the current fields and a measured velocity are applied to
 * the voice and to the source's one-shots. The mode kept here records what was asked for, and
 * isPlaying() reconciles it with what the backend reports.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/backend.h"
#include "platform/audio/clip.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace engine::audio {

using detail::Backend;

namespace {

enum class Mode { Stopped, Playing, Paused };

}  // namespace

// The voice id may go stale when the device closes; the backend then no longer finds it, and the
// next play() acquires another. loopedAtStart is the loop field as it was at play(), for answering
// isPlaying() without a voice.
struct AudioSource::State {
    detail::VoiceId voice;
    Mode mode = Mode::Stopped;
    bool loopedAtStart = false;
    bool tracking = false;
    Vec3 lastPosition{0.0f};
    Vec3 velocity{0.0f};
};

AudioSource::AudioSource() : state_(std::make_unique<State>()) {}

AudioSource::~AudioSource() {
    Backend& backend = Backend::get();
    // Does nothing if onDestroyed() has already released the voice.
    backend.release(state_->voice);
    backend.detachOneShots(this);
}

void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("dopplerLevel", &AudioSource::dopplerLevel)
        .field("mute", &AudioSource::mute)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .method("stop", &AudioSource::stop);
}

namespace {

detail::VoiceParams paramsOf(const AudioSource& source, const Vec3& position,
                             const Vec3& velocity) {
    detail::VoiceParams params;
    // Mute sets the gain to zero rather than stopping, so a muted clip keeps its place in time.
    // One-shots are muted too, as their gain is a multiple of this one.
    params.gain = source.mute ? 0.0f : std::max(0.0f, source.volume);
    params.pitch = source.pitch;
    params.spatial = source.spatial;
    params.position = position;
    params.velocity = velocity;
    params.minDistance = source.minDistance;
    params.maxDistance = source.maxDistance;
    params.dopplerLevel = source.dopplerLevel;
    return params;
}

std::shared_ptr<const AudioClip> findClip(const AudioSource& source, const std::string& name) {
    std::shared_ptr<const AudioClip> found = clips().find(name);
    if (found == nullptr) {
        log::error("audio", "{}: no clip named \"{}\"", source.object().path(), name);
    }
    return found;
}

}  // namespace

// Without a clip name whatever was playing goes on, while a name missing from the library stops
// the source and its one-shots.
void AudioSource::play() {
    if (clip.empty()) {
        log::warning("audio", "{}: play() on a source without a clip", object().path());
        return;
    }
    std::shared_ptr<const AudioClip> found = findClip(*this, clip);
    if (found == nullptr) {
        stop();
        return;
    }
    Backend& backend = Backend::get();
    // False before the first play(), and again after the device was closed or changed. With no
    // output acquire() returns an empty id, and the backend calls below then do nothing.
    if (!backend.valid(state_->voice)) {
        state_->voice = backend.acquire(this);
    }
    const Vec3 position = placement().position();
    // Starts the velocity measurement from here. If the source is already tracked, because a clip
    // or one-shot is sounding, its measured velocity is kept.
    if (!state_->tracking) {
        state_->lastPosition = position;
        state_->velocity = Vec3(0.0f);
        state_->tracking = true;
    }
    // Settings go in before the first sample, so a clip never starts at last frame's pitch.
    backend.apply(state_->voice, paramsOf(*this, position, state_->velocity));
    backend.start(state_->voice, found, loop);
    state_->mode = Mode::Playing;
    state_->loopedAtStart = loop;
}

void AudioSource::pause() {
    Backend& backend = Backend::get();
    // The mode guards the clip alone; one-shots are paused even when no clip is playing.
    if (state_->mode == Mode::Playing) {
        state_->mode = Mode::Paused;
        backend.pause(state_->voice);
    }
    backend.pauseOneShots(this);
}

void AudioSource::unPause() {
    Backend& backend = Backend::get();
    if (state_->mode == Mode::Paused) {
        state_->mode = Mode::Playing;
        backend.resume(state_->voice);
    }
    backend.resumeOneShots(this);
}

void AudioSource::stop() {
    Backend& backend = Backend::get();
    state_->mode = Mode::Stopped;
    backend.stop(state_->voice);
    backend.stopOneShots(this);
}

// Const, yet it may set the mode to Stopped: this is where the end of a clip is noticed. With no
// valid voice the answer is loopedAtStart, so a looping clip counts as playing without an output
// and any other ends at once.
bool AudioSource::isPlaying() const {
    if (state_->mode != Mode::Playing) {
        return false;
    }
    Backend& backend = Backend::get();
    const bool playing =
        backend.valid(state_->voice) ? backend.sounding(state_->voice) : state_->loopedAtStart;
    if (!playing) {
        state_->mode = Mode::Stopped;
    }
    return playing;
}

bool AudioSource::isPaused() const {
    return state_->mode == Mode::Paused;
}

// Leaves the mode and the source's own voice alone, so a one-shot does not make isPlaying() true.
void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    std::shared_ptr<const AudioClip> found = findClip(*this, clipName);
    if (found == nullptr) {
        return;
    }
    const Vec3 position = placement().position();
    Backend::get().playOneShot(this, found, volumeScale,
                               paramsOf(*this, position, state_->velocity));
}

void AudioSource::onEnabled() {
    // Distance covered while disabled must not be read as one frame's movement.
    state_->tracking = false;
    if (playOnAwake && !clip.empty()) {
        play();
    }
}

void AudioSource::onDisabled() {
    // One-shots play out: a hit sound should not be cut by the object that made it going away.
    state_->mode = Mode::Stopped;
    // The voice is stopped but not released, so enabling and playing again reuses it.
    Backend::get().stop(state_->voice);
}

void AudioSource::onDestroyed() {
    Backend& backend = Backend::get();
    backend.release(state_->voice);
    state_->voice = {};
    // One-shots play on without an owner. Owners are matched by address, so a later source at the
    // same address must not find them.
    backend.detachOneShots(this);
}

void AudioSource::onAfterFrame() {
    Backend& backend = Backend::get();
    // A clip that has run out still counts as busy until isPlaying() is called, since the mode
    // changes there.
    const bool busy = state_->mode != Mode::Stopped || backend.oneShotCount(this) > 0;
    if (!busy || backend.output() == Output::None) {
        state_->tracking = false;
        return;
    }
    const Vec3 position = placement().position();
    // Real seconds: sound plays in real time, so a world slowed by the pause must not sound as
    // if it still flew at full speed.
    const float seconds = time().unscaledDelta();
    // When no time has passed the last velocity is kept, which also avoids a division by zero.
    if (state_->tracking && seconds > 0.0f) {
        const Vec3 velocity = (position - state_->lastPosition) / seconds;
        state_->velocity = glm::length(velocity) > detail::kTeleportSpeed ? Vec3(0.0f) : velocity;
    }
    state_->lastPosition = position;
    state_->tracking = true;
    const detail::VoiceParams params = paramsOf(*this, position, state_->velocity);
    backend.apply(state_->voice, params);
    backend.applyOneShots(this, params);
}

}  // namespace engine::audio
