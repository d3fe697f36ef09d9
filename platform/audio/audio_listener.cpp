/*
 * Keeps the enabled listeners in one static list and feeds the placement of the last one to the
 * backend, along with a velocity measured from frame to frame.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/audio/backend.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace engine::audio {

namespace {

// Enabled listeners, the current one last.
std::vector<AudioListener*>& enabledListeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

void forget(AudioListener* listener) {
    auto& listeners = enabledListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

}  // namespace

AudioListener::~AudioListener() {
    // The list holds raw pointers, so a listener must leave it before its memory goes.
    forget(this);
}

void AudioListener::describe(TypeBuilder<AudioListener>& /*type*/) {}

bool AudioListener::isCurrent() const {
    const auto& listeners = enabledListeners();
    return !listeners.empty() && listeners.back() == this;
}

// Sends lastPosition_, not the placement's position, so callers update lastPosition_ first.
void AudioListener::send(const Vec3& velocity) {
    const Placement& at = placement();
    detail::Backend::get().setListener(lastPosition_, velocity, at.forward(), at.up());
}

void AudioListener::onEnabled() {
    // Removing before adding keeps the list free of duplicates and moves a listener enabled again
    // to the end.
    forget(this);
    enabledListeners().push_back(this);
    lastPosition_ = placement().position();
    tracking_ = true;
    send(Vec3(0.0f));
}

void AudioListener::onDisabled() {
    // Must be read before forget(), after which this listener can no longer be the last.
    const bool wasCurrent = isCurrent();
    forget(this);
    tracking_ = false;
    if (wasCurrent && !enabledListeners().empty()) {
        AudioListener& next = *enabledListeners().back();
        next.lastPosition_ = next.placement().position();
        next.send(Vec3(0.0f));
    }
}

void AudioListener::onAfterFrame() {
    if (!isCurrent()) {
        // A listener that becomes current again then starts with zero velocity instead of a jump
        // from an old position.
        tracking_ = false;
        return;
    }
    const Vec3 position = placement().position();
    const float seconds = time().unscaledDelta();
    Vec3 velocity(0.0f);
    if (tracking_ && seconds > 0.0f) {
        // Moving 0.5 units in 0.02 s gives 25 units per second; a speed above the teleport limit
        // counts as a jump and gives no Doppler.
        velocity = (position - lastPosition_) / seconds;
        if (glm::length(velocity) > detail::kTeleportSpeed) {
            velocity = Vec3(0.0f);
        }
    }
    lastPosition_ = position;
    tracking_ = true;
    send(velocity);
}

}  // namespace engine::audio
