/*
 * Holds the arithmetic behind the HUD texts, flight model, propeller blur and aircraft sound. The
 * functions keep no state between calls: results depend on the arguments alone, so callers store
 * values such as the throttle and pass them back in. Divisors that may be zero are mostly tested
 * first, and shares are clamped to 0..1.
 */
#include "flight/flight_math.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace contrail::flight {

namespace {

// Digits padded with zeros to at least `digits`, the sign kept in front of them (the HUD reads
// "-00080", not "000-80" or "-0080").
std::string padded(double value, int digits) {
    // Rounding here sends halves away from zero, so 2.5 gives 3; formatting alone would give 2.
    // The width is a minimum, so 12345 at four digits stays whole.
    double rounded = std::isfinite(value) ? std::round(value) : 0.0;
    if (rounded == 0.0) {
        rounded = 0.0;  // no "-0000" for a value just below zero
    }
    std::string text = fmt::format("{:0{}.0f}", std::fabs(rounded), digits);
    return rounded < 0.0 ? "-" + text : text;
}

}  // namespace

std::string speedText(float displayedSpeed) {
    return padded(displayedSpeed, 4) + " Km/Hr";
}

std::string altitudeText(float height) {
    return padded(height, 5) + " Ft";
}

// A NaN fails the comparison and so gives 0.5, as does backward flight.
float forwardSpeedFrom(float noseVelocity) {
    return noseVelocity >= 0.5f ? noseVelocity : 0.5f;
}

float zeroLiftFactor(float forwardSpeed, float zeroLiftSpeed) {
    if (zeroLiftSpeed == 0.0f) {
        return 0.0f;
    }
    return std::clamp((zeroLiftSpeed - forwardSpeed) / zeroLiftSpeed, 0.0f, 1.0f);
}

// Lift grows with the square of speed but fades towards zeroLiftSpeed, so it peaks at two thirds
// of it. With lift 0.002, zero-lift speed 300 and aero factor 1, speed 200 gives about 26.7 and
// speed 300 gives 0.
float liftForce(float forwardSpeed, float lift, float zeroLiftSpeed, float aeroFactor) {
    return forwardSpeed * forwardSpeed * lift * zeroLiftFactor(forwardSpeed, zeroLiftSpeed) *
           aeroFactor;
}

// At full input and a change speed of 0.3, a 0.02 s step adds 0.006, so idle to full takes about
// 3.3 s.
float nextThrottle(float throttle, float throttleInput, float dt, float changeSpeed) {
    return std::clamp(throttle + throttleInput * dt * changeSpeed, 0.0f, 1.0f);
}

float linearDrag(float originalDrag, float speed, float increaseFactor, bool airBrakes,
                 float airBrakesEffect) {
    float drag = originalDrag + speed * increaseFactor;
    return airBrakes ? drag * airBrakesEffect : drag;
}

// Moves one step per call, without regard to time: 45 becomes 44.8 and 315 becomes 315.2. A bank
// of 20 comes back unchanged but still as a value; 0, 50 to 310, and 359 upwards give none.
std::optional<float> limitedBank(float bank) {
    if (bank > 0.0f && bank < 50.0f) {
        return bank + (std::min(bank, 35.0f) - bank) * 0.02f;
    }
    if (bank > 310.0f && bank < 359.0f) {
        return bank + (std::max(bank, 325.0f) - bank) * 0.02f;
    }
    return std::nullopt;
}

bool throttleAboveTenth(float throttleInput) {
    return static_cast<double>(throttleInput) > 0.1;
}

float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

int propellerBlurState(float throttle, float start, float end, int textureCount) {
    if (throttle <= start) {
        return 0;
    }
    // With start 0.25, end 0.5 and four textures, throttle 0.4 gives share 0.6, then 1.8, floored
    // to 1. Throttle 0.3 still gives 0.
    float share = std::clamp((throttle - start) / (end - start), 0.0f, 1.0f);
    return static_cast<int>(std::floor(share * static_cast<float>(std::max(textureCount - 1, 0))));
}

SoundLevels soundLevels(const SoundTuning& tuning, float enginePower, float maxEnginePower,
                        float forwardSpeed, float speed) {
    SoundLevels levels;
    float share =
        maxEnginePower == 0.0f ? 0.0f : std::clamp(enginePower / maxEnginePower, 0.0f, 1.0f);
    levels.enginePitch = tuning.engineMinThrottlePitch +
                         (tuning.engineMaxThrottlePitch - tuning.engineMinThrottlePitch) * share +
                         forwardSpeed * tuning.engineFwdSpeedMultiplier;
    // Engine volume reaches 1 at this power, not at maximum: with maximum 40 and master volume
    // 0.5, power 10 gives 0.5 and 20 or more gives 1.
    float fullVolumePower = maxEnginePower * tuning.engineMasterVolume;
    levels.engineVolume =
        fullVolumePower == 0.0f ? 0.0f : std::clamp(enginePower / fullVolumePower, 0.0f, 1.0f);
    levels.windPitch = tuning.windBasePitch + speed * tuning.windSpeedPitchFactor;
    levels.windVolume =
        tuning.windMaxSpeedVolume == 0.0f
            ? tuning.windMasterVolume
            : std::clamp(speed / tuning.windMaxSpeedVolume, 0.0f, 1.0f) * tuning.windMasterVolume;
    return levels;
}

}  // namespace contrail::flight
