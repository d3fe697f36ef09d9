// The flight code's formulas as plain functions: HUD texts, lift, throttle, drag, the bank
// limiter, the afterburner threshold, propeller blur and aircraft sound levels. The behaviours
// call these, so each rule is written once and can be checked without a world.
#pragma once

#include <optional>
#include <string>

namespace contrail::flight {

/// @name HUD texts
/// Displayed speed rounded half away from zero, at least four digits: 4 -> "0004 Km/Hr".
std::string speedText(float displayedSpeed);
/// Height rounded, at least five digits, a minus sign in front when negative: "-00080 Ft".
/// A value that rounds to zero reads without a sign; a non-finite one reads as 0.
std::string altitudeText(float height);

/// @name Flight model
/// Forward speed from the nose component of the velocity: z itself from 0.5 up, else 0.5.
float forwardSpeedFrom(float noseVelocity);
/// 1 at rest, fading linearly to 0 at zeroLiftSpeed and beyond; 0 when zeroLiftSpeed is 0.
float zeroLiftFactor(float forwardSpeed, float zeroLiftSpeed);
/// Lift force magnitude: forwardSpeed² × lift × zero-lift factor × aero factor.
float liftForce(float forwardSpeed, float lift, float zeroLiftSpeed, float aeroFactor);
/// Throttle after one step of `dt` seconds, kept in 0..1.
float nextThrottle(float throttle, float throttleInput, float dt, float changeSpeed);
/// Linear drag: base + speed × increase, times the air-brake effect while the brakes are on.
float linearDrag(float originalDrag, float speed, float increaseFactor, bool airBrakes,
                 float airBrakesEffect);
/// The eased bank, in degrees, for a bank b in [0, 360): banks strictly between 35° and 50° to
/// either side move 2 % of their excess back towards 35°; none when the orientation is left alone.
std::optional<float> limitedBank(float bank);
/// The afterburner and splash threshold: the input widened to double is above the double 0.1,
/// so a single-precision 0.1 (slightly above it) counts as above.
bool throttleAboveTenth(float throttleInput);
/// A NaN or infinite input counts as 0.
float finiteOrZero(float value);

/// @name Propeller
/// Blur texture index for a throttle: 0 up to `start`, then rising to textureCount − 1 at `end`.
/// Fewer than two textures always give 0.
int propellerBlurState(float throttle, float start, float end, int textureCount);

/// @name Aircraft sound
struct SoundLevels {
    float enginePitch = 0.0f;
    float engineVolume = 0.0f;
    float windPitch = 0.0f;
    float windVolume = 0.0f;
};
struct SoundTuning {
    float engineMinThrottlePitch = 0.4f;
    float engineMaxThrottlePitch = 2.0f;
    float engineFwdSpeedMultiplier = 0.002f;
    float engineMasterVolume = 0.5f;
    float windBasePitch = 0.2f;
    float windSpeedPitchFactor = 0.004f;
    float windMaxSpeedVolume = 100.0f;
    float windMasterVolume = 0.5f;
};
/// Pitch and volume of the engine and wind loops; `speed` is the body's speed. A zero
/// maximum power (or master volume) gives the engine no power share and no volume.
SoundLevels soundLevels(const SoundTuning& tuning, float enginePower, float maxEnginePower,
                        float forwardSpeed, float speed);

}  // namespace contrail::flight
