// Shared set-up of the audio tests: a loopback renderer, the generated clips, a world to put
// sources in, and measurements of rendered stereo samples.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/generated_clips.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine::audio::testing {

inline constexpr int kRate = 44100;
/// A steady 441 Hz sine loop, for comparing levels between windows (the wind gusts).
inline constexpr const char* kToneClip = "test_tone";

/// One channel of interleaved stereo; channel 0 is left.
inline std::vector<float> channel(const std::vector<float>& stereo, int which) {
    std::vector<float> out;
    out.reserve(stereo.size() / 2);
    for (std::size_t i = static_cast<std::size_t>(which); i < stereo.size(); i += 2) {
        out.push_back(stereo[i]);
    }
    return out;
}

inline float rms(const std::vector<float>& samples) {
    if (samples.empty()) {
        return 0.0f;
    }
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

inline float peak(const std::vector<float>& samples) {
    float highest = 0.0f;
    for (float sample : samples) {
        highest = std::max(highest, std::abs(sample));
    }
    return highest;
}

/// The repetition rate of a periodic signal in Hz: the shortest lag whose autocorrelation is
/// close to the best one, so a waveform rich in harmonics still gives its fundamental.
inline float fundamentalHz(const std::vector<float>& samples, int rate, float lowestHz = 15.0f,
                           float highestHz = 1000.0f) {
    const auto minLag = static_cast<std::size_t>(static_cast<float>(rate) / highestHz);
    const auto maxLag = static_cast<std::size_t>(static_cast<float>(rate) / lowestHz);
    if (samples.size() < 2 * maxLag) {
        return 0.0f;
    }
    const std::size_t window = samples.size() - maxLag;
    std::vector<double> correlation(maxLag + 1, 0.0);
    double best = 0.0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < window; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i + lag];
        }
        correlation[lag] = sum;
        best = std::max(best, sum);
    }
    for (std::size_t lag = minLag + 1; lag < maxLag; ++lag) {
        const bool peak =
            correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
        if (peak && correlation[lag] > 0.9 * best) {
            return static_cast<float>(rate) / static_cast<float>(lag);
        }
    }
    return 0.0f;
}

/// A loopback renderer, every generated clip and a fresh world; all undone afterwards.
class LoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log::clear();
        ASSERT_TRUE(openLoopback(kRate));
        addGeneratedClips();
        AudioClip tone{kToneClip, kRate, {}};
        std::vector<float> wave(kRate);
        for (std::size_t i = 0; i < wave.size(); ++i) {
            wave[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 441.0 *
                                                         static_cast<double>(i) / kRate));
        }
        tone.samples = std::move(wave);
        clips().add(std::move(tone));
    }
    void TearDown() override {
        closeDevice();
        setPaused(false);
        setMasterVolume(1.0f);
    }

    /// A source on a new object at `position`, not yet playing.
    Ref<AudioSource> makeSource(const std::string& clipName, bool looping = true,
                                const Vec3& position = Vec3(0.0f)) {
        Ref<SceneObject> object = world.createObject("Speaker");
        object->placement().setPosition(position);
        Ref<AudioSource> source = object->addComponent<AudioSource>();
        source->clip = clipName;
        source->loop = looping;
        return source;
    }

    /// Runs one frame (so field changes reach the output), lets the output glide to the new
    /// settings (OpenAL ramps every change over a few hundred samples, so none clicks), then
    /// renders `seconds` of sound.
    std::vector<float> frameThenRender(float seconds) {
        world.runFrame(1.0f / 60.0f);
        renderSamples(kSettleFrames);
        return renderSamples(static_cast<int>(seconds * kRate));
    }
    static constexpr int kSettleFrames = 1024;

    World world;
};

}  // namespace engine::audio::testing
