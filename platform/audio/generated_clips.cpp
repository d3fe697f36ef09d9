#include "platform/audio/generated_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::audio {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Our own generator, not <random>'s distributions: those differ between standard libraries,
// and a clip must sound the same on every build.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1u : seed) {}
    /// Uniform in -1..1.
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    std::uint32_t state_;
};

// A two-pole band-pass (state-variable form). Run over a loop twice, keeping only the second
// pass, its output at the last sample leads into the first: the loop seam is inaudible.
class BandPass {
  public:
    BandPass(double centreHz, double q) {
        f_ = 2.0 * std::sin(std::numbers::pi * centreHz / kRate);
        damping_ = 1.0 / q;
    }
    float process(float input) {
        low_ += f_ * band_;
        const double high = input - low_ - damping_ * band_;
        band_ += f_ * high;
        return static_cast<float>(band_);
    }
    float lowOutput() const { return static_cast<float>(low_); }

  private:
    double f_ = 0.0;
    double damping_ = 1.0;
    double low_ = 0.0;
    double band_ = 0.0;
};

std::vector<float> loopedNoise(std::size_t frames, std::uint32_t seed, double centreHz, double q,
                               bool lowPass) {
    Noise noise(seed);
    std::vector<float> white(frames);
    for (float& sample : white) {
        sample = noise.next();
    }
    BandPass filter(centreHz, q);
    std::vector<float> out(frames);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float band = filter.process(white[i]);
            out[i] = lowPass ? filter.lowOutput() : band;
        }
    }
    return out;
}

void normalise(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float sample : samples) {
        largest = std::max(largest, std::abs(sample));
    }
    if (largest > 0.0f) {
        for (float& sample : samples) {
            sample *= peak / largest;
        }
    }
}

// Raised-cosine ramps at both ends, so a one-time clip starts and ends at rest.
void fadeEnds(std::vector<float>& samples, double inSeconds, double outSeconds) {
    const auto ramp = [&](std::size_t length, auto index) {
        for (std::size_t i = 0; i < length && i < samples.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                                  static_cast<double>(length));
            samples[index(i)] *= static_cast<float>(w);
        }
    };
    const auto inLength = static_cast<std::size_t>(inSeconds * kRate);
    const auto outLength = static_cast<std::size_t>(outSeconds * kRate);
    ramp(inLength, [](std::size_t i) { return i; });
    ramp(outLength, [&](std::size_t i) { return samples.size() - 1 - i; });
}

AudioClip clipOf(const char* name, std::vector<float> samples) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.samples = std::move(samples);
    return clip;
}

struct Generator {
    const char* name;
    AudioClip (*make)();
};

// Every clip the engine makes by code. A new one is a generator above and a line here.
constexpr Generator kGenerators[] = {
    {kEngineDroneClip, makeEngineDrone},
    {kWindClip, makeWind},
    {kGearMotorClip, makeGearMotor},
    {kClickClip, makeClick},
    {kMusicClip, makeMusic},
    {kBlastClip, makeBlast},
    {kChimeClip, makeChime},
    {kApplauseClip, makeApplause},
    {kMenuMusicClip, makeMenuMusic},
};

}  // namespace

AudioClip makeEngineDrone() {
    // A piston engine's note is its firing rate with a buzz of harmonics. 50 Hz at pitch 1 puts
    // the fundamental at 20 Hz at idle (pitch 0.4, a throb carried by the harmonics) and at
    // 120 Hz flat out (pitch 2.4). Two seconds hold exactly 100 periods, and every partial and
    // the slow wobble complete whole cycles, so the loop point lands mid-waveform unbroken.
    constexpr double kSeconds = 2.0;
    constexpr double kFundamental = 50.0;
    constexpr int kHarmonics = 60;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);

    double amplitude[kHarmonics + 1] = {};
    double phase[kHarmonics + 1] = {};
    Noise phases(7);
    for (int n = 1; n <= kHarmonics; ++n) {
        const double hz = n * kFundamental;
        // Falling like a pulse train, with a broad exhaust resonance near 600 Hz.
        const double formant = 1.0 + 1.5 * std::exp(-std::pow((hz - 600.0) / 250.0, 2.0));
        amplitude[n] = formant / std::pow(n, 0.9);
        phase[n] = kTwoPi * (0.5 + 0.5 * phases.next());
    }
    std::vector<float> hiss = loopedNoise(frames, 11, 1800.0, 0.8, false);
    normalise(hiss, 1.0f);

    // The harmonic part repeats every period, so one period is summed and then repeated.
    constexpr int kPeriod = static_cast<int>(kRate / kFundamental);
    static_assert(kPeriod * kFundamental == kRate, "the fundamental must divide the rate");
    std::vector<double> period(kPeriod);
    for (int i = 0; i < kPeriod; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int n = 1; n <= kHarmonics; ++n) {
            period[i] += amplitude[n] * std::sin(kTwoPi * n * kFundamental * t + phase[n]);
        }
    }

    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = period[i % kPeriod];
        // The exhaust puffs at each firing: noise gated by the firing rate.
        const double puff = std::pow(0.5 + 0.5 * std::cos(kTwoPi * kFundamental * t), 4.0);
        const double wobble = 1.0 + 0.05 * std::sin(kTwoPi * 1.5 * t);
        samples[i] = static_cast<float>(wobble * (tone / 6.0 + 0.25 * puff * hiss[i]));
    }
    normalise(samples, 0.7f);
    return clipOf(kEngineDroneClip, std::move(samples));
}

AudioClip makeWind() {
    // Rushing air: broad band noise around 500 Hz over a low rumble, swelling in gusts whose
    // periods divide the four seconds of the loop.
    constexpr double kSeconds = 4.0;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> rush = loopedNoise(frames, 23, 500.0, 0.6, false);
    std::vector<float> rumble = loopedNoise(frames, 29, 120.0, 0.7, true);
    normalise(rush, 1.0f);
    normalise(rumble, 1.0f);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double gust =
            0.75 + 0.15 * std::sin(kTwoPi * 0.25 * t) + 0.1 * std::sin(kTwoPi * 0.75 * t + 1.0);
        samples[i] = static_cast<float>(gust * (0.7 * rush[i] + 0.5 * rumble[i]));
    }
    normalise(samples, 0.7f);
    return clipOf(kWindClip, std::move(samples));
}

AudioClip makeGearMotor() {
    // An electric motor spinning up (a buzz from 90 to 130 Hz with a gear whine eight times
    // higher), then the leg locking: a falling thump, a burst of rattle and a short ping.
    constexpr double kSeconds = 1.2;
    constexpr double kClunkAt = 0.98;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> samples(frames);
    Noise noise(41);
    double motorPhase = 0.0;
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        if (t < kClunkAt) {
            const double progress = t / kClunkAt;
            const double hz = 90.0 + 40.0 * progress;
            motorPhase += kTwoPi * hz / kRate;
            double buzz = 0.0;
            for (int n = 1; n <= 12; ++n) {
                buzz += std::sin(n * motorPhase) / n;
            }
            const double whine = 0.3 * std::sin(8.0 * motorPhase);
            const double envelope = std::min(1.0, t / 0.06) * std::min(1.0, (kClunkAt - t) / 0.04);
            value += envelope * (0.35 * buzz + whine + 0.05 * noise.next());
        }
        if (t >= kClunkAt) {
            const double since = t - kClunkAt;
            const double hz = 50.0 + 70.0 * std::exp(-since / 0.02);
            thumpPhase += kTwoPi * hz / kRate;
            value += 1.2 * std::exp(-since / 0.06) * std::sin(thumpPhase);
            value += 0.5 * std::exp(-since / 0.012) * noise.next();
            value += 0.2 * std::exp(-since / 0.04) * std::sin(kTwoPi * 1700.0 * since);
        }
        samples[i] = static_cast<float>(value);
    }
    normalise(samples, 0.8f);
    fadeEnds(samples, 0.005, 0.02);
    return clipOf(kGearMotorClip, std::move(samples));
}

AudioClip makeClick() {
    // A short bright tick: two high partials dying in a few milliseconds over a noise snap.
    constexpr double kSeconds = 0.03;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> samples(frames);
    Noise noise(53);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double ring =
            std::sin(kTwoPi * 2200.0 * t) + 0.5 * std::sin(kTwoPi * 3300.0 * t + 0.7);
        samples[i] = static_cast<float>(std::exp(-t / 0.004) * ring +
                                        0.4 * std::exp(-t / 0.001) * noise.next());
    }
    normalise(samples, 0.6f);
    fadeEnds(samples, 0.0005, 0.005);
    return clipOf(kClickClip, std::move(samples));
}

AudioClip makeMusic() {
    // A calm pad for flying: four bars of two seconds (I - vi - IV - V in C), each chord three
    // soft sine voices with a slow swell, over a plucked bass on the beat. Every note lasts a
    // whole number of its own periods per bar, and the loop ends on the chord it starts from.
    constexpr double kBar = 2.0;
    constexpr int kBars = 4;
    const auto frames = static_cast<std::size_t>(kBar * kBars * kRate);
    constexpr double kChords[kBars][3] = {{261.63, 329.63, 392.00},
                                          {220.00, 261.63, 329.63},
                                          {174.61, 220.00, 261.63},
                                          {196.00, 246.94, 293.66}};
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int bar = static_cast<int>(t / kBar) % kBars;
        const double inBar = t - bar * kBar;
        // Each bar swells in and out, so chord changes never click.
        const double swell = std::sin(std::numbers::pi * inBar / kBar);
        double value = 0.0;
        for (double hz : kChords[bar]) {
            value += swell * std::sin(kTwoPi * hz * t) / 3.0;
        }
        const double beat = std::fmod(inBar, 0.5);
        const double bassHz = kChords[bar][0] / 2.0;
        value += 0.5 * std::exp(-beat / 0.1) * std::sin(kTwoPi * bassHz * t) *
                 std::min(1.0, beat / 0.005);
        samples[i] = static_cast<float>(value);
    }
    normalise(samples, 0.5f);
    return clipOf(kMusicClip, std::move(samples));
}

AudioClip makeBlast() {
    // An explosion: a sharp crack, a low boom falling from 90 to 30 Hz, and a long rumble of
    // low-passed noise that dies away over two seconds.
    constexpr double kSeconds = 2.5;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> rumble = loopedNoise(frames, 61, 80.0, 0.8, true);
    normalise(rumble, 1.0f);
    Noise noise(67);
    std::vector<float> samples(frames);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (30.0 + 60.0 * std::exp(-t / 0.25)) / kRate;
        const double crack = std::exp(-t / 0.015) * noise.next();
        const double boom = std::exp(-t / 0.35) * std::sin(phase);
        samples[i] = static_cast<float>(0.8 * crack + boom + 0.9 * std::exp(-t / 0.8) * rumble[i]);
    }
    // Loud, but with room for the engine, wind and music it plays over.
    normalise(samples, 0.7f);
    fadeEnds(samples, 0.001, 0.3);
    return clipOf(kBlastClip, std::move(samples));
}

AudioClip makeChime() {
    // A bright two-note chime (E6 then B6) with a bell's inharmonic partial, for a ring passed.
    constexpr double kSeconds = 0.8;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = std::exp(-t / 0.25) *
                       (std::sin(kTwoPi * 1318.5 * t) + 0.3 * std::sin(kTwoPi * 1318.5 * 2.76 * t));
        if (t >= 0.09) {
            const double s = t - 0.09;
            value += std::exp(-s / 0.3) *
                     (std::sin(kTwoPi * 1975.5 * s) + 0.3 * std::sin(kTwoPi * 1975.5 * 2.76 * s));
        }
        samples[i] = static_cast<float>(value);
    }
    normalise(samples, 0.6f);
    fadeEnds(samples, 0.002, 0.05);
    return clipOf(kChimeClip, std::move(samples));
}

AudioClip makeApplause() {
    // A crowd clapping: many claps (short bursts of band-passed noise) at random moments,
    // thickest in the first second, fading out over the last.
    constexpr double kSeconds = 3.0;
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<float> texture = loopedNoise(frames, 71, 1500.0, 1.2, false);
    normalise(texture, 1.0f);
    std::vector<float> envelope(frames, 0.0f);
    Noise timing(73);
    constexpr int kClaps = 420;
    const auto clapLength = static_cast<std::size_t>(0.012 * kRate);
    for (int c = 0; c < kClaps; ++c) {
        const double u = 0.5 + 0.5 * timing.next();
        // Squared, so the claps crowd towards the start.
        const auto start = static_cast<std::size_t>(u * u * (kSeconds - 0.05) * kRate);
        const double loudness = 0.6 + 0.4 * (0.5 + 0.5 * timing.next());
        for (std::size_t k = 0; k < clapLength && start + k < frames; ++k) {
            envelope[start + k] +=
                static_cast<float>(loudness * std::exp(-static_cast<double>(k) / (0.003 * kRate)));
        }
    }
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = envelope[i] * texture[i];
    }
    normalise(samples, 0.7f);
    fadeEnds(samples, 0.005, 1.0);
    return clipOf(kApplauseClip, std::move(samples));
}

AudioClip makeMenuMusic() {
    // Four bars at 96 beats a minute over C, G, A minor and F: a soft pad per bar, whose swell
    // rises from and falls to silence inside its bar, and a plucked arpeggio in eighths that
    // rings out before the bar ends, so the loop seam is silent.
    constexpr double kBeat = 60.0 / 96.0;
    constexpr double kBar = 4.0 * kBeat;
    constexpr int kBars = 4;
    constexpr double kChords[kBars][3] = {{261.63, 329.63, 392.00},
                                          {246.94, 293.66, 392.00},
                                          {220.00, 261.63, 329.63},
                                          {220.00, 261.63, 349.23}};
    constexpr double kBass[kBars] = {130.81, 98.00, 110.00, 87.31};
    constexpr int kArpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    const auto frames = static_cast<std::size_t>(kBars * kBar * kRate);
    std::vector<float> samples(frames, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int bar = std::min(kBars - 1, static_cast<int>(t / kBar));
        const double inBar = t - bar * kBar;
        const double swell = std::pow(std::sin(std::numbers::pi * inBar / kBar), 2.0);
        double value = 0.0;
        for (double note : kChords[bar]) {
            value += 0.18 * swell *
                     (std::sin(kTwoPi * note * t) + 0.3 * std::sin(kTwoPi * 2.0 * note * t));
        }
        value += 0.22 * swell * std::sin(kTwoPi * kBass[bar] * t);
        const int step = std::min(7, static_cast<int>(inBar / (kBeat * 0.5)));
        const double since = inBar - step * kBeat * 0.5;
        const double pluckNote = 2.0 * kChords[bar][kArpeggio[step]];
        // The last eighth of a bar is cut short so it has died away at the bar line.
        const double decay = step == 7 ? 0.05 : 0.18;
        value += 0.16 * std::exp(-since / decay) * std::sin(kTwoPi * pluckNote * t) *
                 std::min(1.0, since / 0.004);
        samples[i] = static_cast<float>(value);
    }
    normalise(samples, 0.5f);
    fadeEnds(samples, 0.01, 0.05);
    return clipOf(kMenuMusicClip, std::move(samples));
}

void addGeneratedClips() {
    for (const Generator& generator : kGenerators) {
        if (clips().contains(generator.name)) {
            continue;
        }
        AudioClip clip = generator.make();
        clip.name = generator.name;
        clips().add(std::move(clip));
    }
}

std::vector<std::string> generatedClipNames() {
    std::vector<std::string> names;
    for (const Generator& generator : kGenerators) {
        names.emplace_back(generator.name);
    }
    return names;
}

}  // namespace engine::audio
