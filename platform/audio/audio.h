// The audio output: one OpenAL device (real or a loopback renderer), the global pause and the
// master volume. Without a device the game runs silent: every source call still works and does
// nothing audible. The loopback renders on request, the same samples on every run.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "platform/core/result.h"

namespace engine::audio {

enum class Output {
    None,      ///< silent: no device opened, or it failed
    Device,    ///< the system's sound output
    Loopback,  ///< rendered on request by renderSamples, no hardware
};

/// @name Device
/// Opens the default output device (or the named one). When none opens the game goes on
/// silent, with one info line in the log, and this returns false.
bool openDevice(const char* deviceName = nullptr);
/// Opens a loopback renderer: stereo 32-bit float at `sampleRate` Hz. `limited` turns the mix
/// down where it would pass full scale, as the sound device always does; without it the mix
/// is rendered plain. False when the OpenAL library lacks the loopback extension (logged).
bool openLoopback(int sampleRate = 44100, bool limited = false);
/// Closes whatever is open; sources go silent until they are played again.
void closeDevice();
Output output();
/// Frames per second of the open output; 0 when silent.
int sampleRate();
/// Channels of the open output: 2, or 0 when silent.
int channelCount();

/// Renders `frames` frames from the loopback renderer as interleaved stereo floats (left,
/// right). Empty when the output is not a loopback. Sources advance by exactly this much.
std::vector<float> renderSamples(int frames);

/// @name Global output
/// Pauses every sound, or resumes exactly the sounds that were playing. Sources started while
/// paused begin when output resumes. The state outlives scenes and device changes.
void setPaused(bool paused);
bool isPaused();
/// Gain of the whole output, 0..1 (clamped).
void setMasterVolume(float volume);
float masterVolume();

/// Writes interleaved float samples (-1..1) as a 16-bit PCM WAV file.
Result<void> writeWav(const std::filesystem::path& path, std::span<const float> samples,
                      int sampleRate, int channels);

/// Registers AudioSource and AudioListener in the component registry.
void registerComponents();

}  // namespace engine::audio
