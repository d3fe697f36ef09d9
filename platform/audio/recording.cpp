/*
 * Writes 16-bit PCM WAV files piece by piece and records the module's loopback output into one.
 * Starting a recording creates the file and then opens the loopback; each advance turns elapsed
 * time into whole frames, renders them and appends them. Finishing closes the device and fills in
 * the sizes that the header could not know at first. Both destructors finish what is still open
 * and log a failure, since they cannot return it.
 */
#include "platform/audio/recording.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace engine::audio {

namespace {

// 12 bytes of RIFF and WAVE tags, 24 of format chunk and 8 of data chunk header, whose last 4 hold
// the data size.
constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes, in 32 bits.
constexpr std::uint64_t kMostDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

// Shifting makes the byte order independent of the host: 44100 (0xAC44) in 4 bytes goes out as 44
// AC 00 00.
void putLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

void writeHeader(std::ostream& out, int sampleRate, int channels, std::uint32_t dataBytes) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint32_t>(channels);
    out.write("RIFF", 4);
    // The 36 is the header without its first 8 bytes, which the RIFF size leaves out.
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
}

}  // namespace

WavStream::WavStream(std::filesystem::path path, std::ofstream out, int channels)
    : path_(std::move(path)), out_(std::move(out)), channels_(channels) {}

Result<std::unique_ptr<WavStream>> WavStream::create(const std::filesystem::path& path,
                                                     int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) {
        return Error{"a WAV file needs a positive sample rate and channel count"};
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Error{"cannot write " + path.string()};
    }
    // Sizes of an empty file for now: a run cut short still leaves a file players can open.
    writeHeader(out, sampleRate, channels, 0);
    if (!out) {
        return Error{"cannot write " + path.string()};
    }
    return std::unique_ptr<WavStream>(new WavStream(path, std::move(out), channels));
}

WavStream::~WavStream() {
    if (Result<void> done = finish(); !done) {
        log::error("audio", "{}", done.error());
    }
}

Result<void> WavStream::append(std::span<const float> samples) {
    if (finished_) {
        return Error{path_.string() + " is already finished"};
    }
    // Room is counted in samples of 2 bytes, then rounded down to whole frames: with 5 left and 2
    // channels, at most 4 are taken. This keeps the byte counts within the header's 32-bit fields.
    const std::uint64_t room = kMostDataBytes / 2 - samples_;
    const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(
        samples.size(), room - room % static_cast<std::uint64_t>(channels_)));
    std::vector<char> bytes(taken * 2);
    for (std::size_t i = 0; i < taken; ++i) {
        // Clamping comes first so loud peaks flatten instead of wrapping: 1.5 becomes 32767, and
        // -1 becomes -32767.
        const long value = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        bytes[2 * i] = static_cast<char>(bits & 0xFFu);
        bytes[2 * i + 1] = static_cast<char>(bits >> 8);
    }
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    samples_ += taken;
    if (!out_) {
        return Error{"cannot write " + path_.string()};
    }
    return {};
}

Result<void> WavStream::finish() {
    if (finished_) {
        return {};
    }
    // Set before the writing, so a failed finish is reported once and not tried again by the
    // destructor.
    finished_ = true;
    const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
    out_.seekp(4);
    putLittleEndian(out_, 36 + dataBytes, 4);
    // The data size is the header's last field, at offset 40.
    out_.seekp(kHeaderBytes - 4);
    putLittleEndian(out_, dataBytes, 4);
    out_.close();
    // Checked after closing, because closing flushes the buffer and may be what fails. An error
    // from an earlier write also still shows here.
    if (!out_) {
        return Error{"cannot write " + path_.string()};
    }
    return {};
}

AudioRecording::AudioRecording(std::unique_ptr<WavStream> file, int sampleRate)
    : file_(std::move(file)), sampleRate_(sampleRate) {}

Result<std::unique_ptr<AudioRecording>> AudioRecording::start(const std::filesystem::path& path,
                                                              int sampleRate) {
    // The file comes first: if it cannot be created, the audio output is left as it was.
    auto file = WavStream::create(path, sampleRate, 2);
    if (!file) {
        return Error{file.error()};
    }
    if (!openLoopback(sampleRate, true)) {
        // Closes the file before deleting it, since Windows refuses to remove an open one. The
        // error code overload keeps a failed removal from throwing in place of the error returned
        // below.
        file.value().reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return Error{fmt::format("cannot record {}: the sound library has no loopback renderer",
                                 path.string())};
    }
    log::info("audio", "recording what the player hears into {}", path.string());
    return std::unique_ptr<AudioRecording>(new AudioRecording(std::move(file).value(), sampleRate));
}

AudioRecording::~AudioRecording() {
    if (Result<void> done = finish(); !done) {
        log::error("audio", "{}", done.error());
    }
}

Result<void> AudioRecording::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!open_ || !(seconds > 0.0)) {
        return {};
    }
    // The fraction of a frame is carried over, so rounding does not let sound drift from time: at
    // 44100 Hz, steps of 0.125 s are 5512.5 frames and render 5512, then 5513.
    pendingFrames_ += seconds * sampleRate_;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    const int frames = static_cast<int>(whole);
    if (frames <= 0) {
        return {};
    }
    const std::vector<float> samples = renderSamples(frames);
    frames_ += static_cast<std::uint64_t>(frames);
    return file_->append(samples);
}

Result<void> AudioRecording::finish() {
    if (!open_) {
        return {};
    }
    // Cleared first, so a second call, including the destructor's, does nothing and later advances
    // render nothing.
    open_ = false;
    closeDevice();
    Result<void> done = file_->finish();
    if (done) {
        log::info("audio", "recorded {:.1f} s into {}", seconds(), file_->path().string());
    }
    return done;
}

// Counts rendered frames only, without the fraction still pending. The rate is above zero because
// creating the file rejects any other.
double AudioRecording::seconds() const {
    return static_cast<double>(frames_) / sampleRate_;
}

}  // namespace engine::audio
