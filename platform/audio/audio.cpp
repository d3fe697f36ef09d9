/*
 * A plain layer of free functions over the one Backend: each device, pause and volume call goes
 * straight to Backend::get(), so the state lives there and outlasts any caller, while writeWav()
 * goes to WavStream instead and touches no device.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/backend.h"
#include "platform/audio/recording.h"
#include "platform/core/component_type.h"

namespace engine::audio {

using detail::Backend;

bool openDevice(const char* deviceName) {
    return Backend::get().openDevice(deviceName);
}

bool openLoopback(int sampleRate, bool limited) {
    return Backend::get().openLoopback(sampleRate, limited);
}

void closeDevice() {
    Backend::get().close();
}

Output output() {
    return Backend::get().output();
}

int sampleRate() {
    return Backend::get().sampleRate();
}

int channelCount() {
    // Both kinds of output count as stereo, matching the interleaved pairs that render() returns.
    return Backend::get().output() == Output::None ? 0 : 2;
}

std::vector<float> renderSamples(int frames) {
    return Backend::get().render(frames);
}

void setPaused(bool paused) {
    Backend::get().setPaused(paused);
}

bool isPaused() {
    return Backend::get().paused();
}

void setMasterVolume(float volume) {
    Backend::get().setMasterVolume(volume);
}

float masterVolume() {
    return Backend::get().masterVolume();
}

// Creates the stream, appends all the samples in one call, then finishes it. The first step that
// fails ends the write and its error is returned, so finish() is not reached after a failed
// append.
Result<void> writeWav(const std::filesystem::path& path, std::span<const float> samples,
                      int sampleRate, int channels) {
    auto file = WavStream::create(path, sampleRate, channels);
    if (!file) {
        return Error{file.error()};
    }
    if (Result<void> written = file.value()->append(samples); !written) {
        return written;
    }
    return file.value()->finish();
}

void registerComponents() {
    componentRegistry().add<AudioSource>("AudioSource");
    componentRegistry().add<AudioListener>("AudioListener");
}

}  // namespace engine::audio
