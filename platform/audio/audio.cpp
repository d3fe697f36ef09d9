#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/backend.h"
#include "platform/core/component_type.h"

namespace engine::audio {

using detail::Backend;

bool openDevice(const char* deviceName) {
    return Backend::get().openDevice(deviceName);
}

bool openLoopback(int sampleRate) {
    return Backend::get().openLoopback(sampleRate);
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

namespace {

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

}  // namespace

Result<void> writeWav(const std::filesystem::path& path, std::span<const float> samples,
                      int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) {
        return Error{"a WAV file needs a positive sample rate and channel count"};
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Error{"cannot write " + path.string()};
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);  // size of the format chunk
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, count, 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * count * 2, 4);  // bytes per second
    putLittleEndian(out, count * 2, 2);         // bytes per frame
    putLittleEndian(out, 16, 2);                // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (float sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        putLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
    out.flush();
    if (!out) {
        return Error{"cannot write " + path.string()};
    }
    return {};
}

void registerComponents() {
    componentRegistry().add<AudioSource>("AudioSource");
    componentRegistry().add<AudioListener>("AudioListener");
}

}  // namespace engine::audio
