#include "art/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace contrail::art {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small linear congruential generator: the same seed gives the same noise on every platform.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    /// Uniform in -1..1.
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

  private:
    std::uint32_t state_;
};

// One-pole low-pass: a coefficient near 1 keeps only the rumble.
struct LowPass {
    double coefficient;
    double state = 0.0;
    double operator()(double in) {
        state += (1.0 - coefficient) * (in - state);
        return state;
    }
};

std::size_t framesOf(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

void finish(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest > 0.0f) {
        for (float& s : samples) {
            s *= peak / loudest;
        }
    }
    // A few milliseconds of fade at both ends, so a clip never starts or stops with a click.
    const std::size_t fade = std::min<std::size_t>(framesOf(0.003), samples.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const auto gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

engine::audio::AudioClip clipOf(const char* name, std::vector<float> samples) {
    engine::audio::AudioClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.samples = std::move(samples);
    return clip;
}

}  // namespace

engine::audio::AudioClip makeGunFire() {
    // A sharp crack of bright noise over a short low thump, gone in a quarter second: two of
    // them a volley, so it must not smear.
    std::vector<float> samples(framesOf(0.25));
    Noise noise(101);
    LowPass body{0.96};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double crack = std::exp(-t / 0.012) * noise.next();
        const double thump = std::exp(-t / 0.05) * std::sin(kTwoPi * 90.0 * t * (1.0 - 2.0 * t));
        samples[i] = static_cast<float>(
            0.7 * crack + 4.0 * body(noise.next()) * std::exp(-t / 0.06) + 0.6 * thump);
    }
    finish(samples, 0.9f);
    return clipOf(kGunFireSound, std::move(samples));
}

engine::audio::AudioClip makeExplosionSound() {
    // A blast is a burst of noise whose brightness falls fast and whose rumble dies slowly;
    // a second smaller burst a moment later reads as debris.
    std::vector<float> samples(framesOf(2.0));
    Noise noise(202);
    LowPass rumble{0.985};
    LowPass mid{0.9};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = noise.next();
        const double low = rumble(n) * 6.0 * std::exp(-t / 0.6);
        const double bright = mid(n) * 2.0 * std::exp(-t / 0.08);
        const double debris =
            t > 0.25 ? mid(noise.next()) * 0.8 * std::exp(-(t - 0.25) / 0.15) : 0.0;
        samples[i] = static_cast<float>(low + bright + debris);
    }
    finish(samples, 0.95f);
    return clipOf(kExplosionSound, std::move(samples));
}

engine::audio::AudioClip makeImpactSound() {
    // Metal struck: a dull thud and two inharmonic ringing partials.
    std::vector<float> samples(framesOf(0.4));
    Noise noise(303);
    LowPass thud{0.95};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double ring =
            std::sin(kTwoPi * 410.0 * t) + 0.6 * std::sin(kTwoPi * 1130.0 * t + 0.4);
        samples[i] = static_cast<float>(3.0 * thud(noise.next()) * std::exp(-t / 0.03) +
                                        0.5 * ring * std::exp(-t / 0.09));
    }
    finish(samples, 0.8f);
    return clipOf(kImpactSound, std::move(samples));
}

engine::audio::AudioClip makeMissileLaunch() {
    // A rocket motor: a whoosh of noise that swells, then fades as it leaves, over a low roar.
    std::vector<float> samples(framesOf(1.2));
    Noise noise(404);
    LowPass roar{0.97};
    LowPass hiss{0.6};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min(1.0, t / 0.08) * std::exp(-t / 0.5);
        samples[i] =
            static_cast<float>(envelope * (4.0 * roar(noise.next()) + 0.5 * hiss(noise.next())));
    }
    finish(samples, 0.8f);
    return clipOf(kMissileSound, std::move(samples));
}

engine::audio::AudioClip makeApplause() {
    // Many hands: short noise claps at random moments, their density rising and falling.
    std::vector<float> samples(framesOf(3.0));
    Noise noise(505);
    Noise when(506);
    LowPass soften{0.5};
    std::vector<double> claps;
    for (double t = 0.0; t < 2.9; t += 0.004 + 0.006 * (0.5 + 0.5 * when.next())) {
        claps.push_back(t);
    }
    for (double start : claps) {
        const std::size_t first = framesOf(start);
        const double gain = std::sin(std::numbers::pi * start / 3.0) * (0.6 + 0.4 * when.next());
        for (std::size_t k = 0; k < framesOf(0.01) && first + k < samples.size(); ++k) {
            const double t = static_cast<double>(k) / kRate;
            samples[first + k] += static_cast<float>(gain * std::exp(-t / 0.002) * noise.next());
        }
    }
    for (float& s : samples) {
        s = static_cast<float>(soften(s));
    }
    finish(samples, 0.7f);
    return clipOf(kApplauseSound, std::move(samples));
}

void addWeaponSounds() {
    for (engine::audio::AudioClip (*make)() :
         {makeGunFire, makeExplosionSound, makeImpactSound, makeMissileLaunch, makeApplause}) {
        engine::audio::clips().add(make());
    }
}

std::vector<std::string> weaponSoundNames() {
    return {kGunFireSound, kExplosionSound, kImpactSound, kMissileSound, kApplauseSound};
}

}  // namespace contrail::art
