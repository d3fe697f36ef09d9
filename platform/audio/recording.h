// Recording what the player hears: the output rendered through the loopback renderer as game
// frames pass, streamed into a 16-bit PCM WAV file, with a window or headless alike. WavStream
// is the file on its own, for anything that makes samples a piece at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>

#include "platform/core/result.h"

namespace engine::audio {

/// A WAV file written as the samples come; the header's sizes are set when it is finished.
class WavStream {
  public:
    /// Opens (and truncates) the file; an error names it.
    static Result<std::unique_ptr<WavStream>> create(const std::filesystem::path& path,
                                                     int sampleRate, int channels);
    /// Finishes the file if that was not done.
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    /// Interleaved floats, -1..1 (clamped). Samples beyond what a WAV file can hold (about 4 GB
    /// of data, six hours of stereo at 44100 Hz) are dropped, and the file stays valid.
    Result<void> append(std::span<const float> samples);
    /// Writes the sizes into the header and closes the file; harmless twice.
    Result<void> finish();

    std::uint64_t samplesWritten() const { return samples_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    WavStream(std::filesystem::path path, std::ofstream out, int channels);

    std::filesystem::path path_;
    std::ofstream out_;
    int channels_;
    std::uint64_t samples_ = 0;
    bool finished_ = false;
};

/// The output rendered into a WAV file. Starting it replaces the open output (a sound device)
/// with the loopback renderer, so the take is exactly what the game plays, independent of the
/// machine's sound hardware; nothing reaches the speakers meanwhile.
class AudioRecording {
  public:
    /// Opens the loopback renderer and the file. Fails, naming the file, when either cannot be
    /// had (an OpenAL library without the loopback extension, a folder that cannot be written).
    static Result<std::unique_ptr<AudioRecording>> start(const std::filesystem::path& path,
                                                         int sampleRate = 44100);
    /// Finishes the file and closes the renderer.
    ~AudioRecording();
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    /// Renders `seconds` more of the output into the file: a game frame's real duration. The
    /// fractions of a sample frame carry over, so many short frames add up exactly.
    Result<void> advance(double seconds);
    /// Finishes the file and closes the renderer; harmless twice.
    Result<void> finish();

    /// Seconds recorded so far.
    double seconds() const;

  private:
    AudioRecording(std::unique_ptr<WavStream> file, int sampleRate);

    std::unique_ptr<WavStream> file_;
    int sampleRate_;
    double pendingFrames_ = 0.0;
    std::uint64_t frames_ = 0;
    bool open_ = true;
};

}  // namespace engine::audio
