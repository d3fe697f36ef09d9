// The flight code's formulas on their own: the figures the aircraft are tuned with.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "flight/flight_math.h"

namespace contrail::flight {
namespace {

TEST(HudTexts, SpeedAndHeightReadAsTheCockpitShowsThem) {
    struct Case {
        float value;
        const char* speed;
        const char* altitude;
    };
    // Each value goes through both functions, which differ in the number of digits and the unit.
    // The 2.5 separates rounding away from zero from rounding to even, which would give 2, and a
    // NaN has to come out as plain zeros.
    const Case cases[] = {
        {4.0f, "0004 Km/Hr", "00004 Ft"},          // standing still: 0.5 × 8
        {62.6f * 8.0f, "0501 Km/Hr", "00501 Ft"},  // 500.8 rounds up
        {-80.0f, "-0080 Km/Hr", "-00080 Ft"},      // the sign stays in front of the digits
        {2.5f, "0003 Km/Hr", "00003 Ft"},          // halves round away from zero
        {-0.3f, "0000 Km/Hr", "00000 Ft"},         // no sign on a rounded zero
        {123456.0f, "123456 Km/Hr", "123456 Ft"},  // more digits than the pattern
        {std::numeric_limits<float>::quiet_NaN(), "0000 Km/Hr", "00000 Ft"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedText(c.value), c.speed) << c.value;
        EXPECT_EQ(altitudeText(c.value), c.altitude) << c.value;
    }
}

TEST(FlightFormulas, LiftFadesToZeroAtTheZeroLiftSpeed) {
    // 0.002 × 100² = 20, and at a third of the zero-lift speed two thirds of it are left.
    EXPECT_NEAR(liftForce(100.0f, 0.002f, 300.0f, 1.0f), 13.333f, 1e-3f);
    EXPECT_EQ(liftForce(300.0f, 0.002f, 300.0f, 1.0f), 0.0f);
    // Past the zero-lift speed the factor stays at 0. If it went on falling, 450 would give a
    // factor of −0.5 and push the aircraft down.
    EXPECT_EQ(liftForce(450.0f, 0.002f, 300.0f, 1.0f), 0.0f);
    EXPECT_EQ(liftForce(100.0f, 0.002f, 300.0f, 0.0f), 0.0f);  // no aero factor yet
    EXPECT_EQ(zeroLiftFactor(100.0f, 0.0f), 0.0f);             // not a division by zero
}

TEST(FlightFormulas, ForwardSpeedNeverDropsBelowHalf) {
    EXPECT_EQ(forwardSpeedFrom(0.0f), 0.5f);
    EXPECT_EQ(forwardSpeedFrom(-30.0f), 0.5f);  // flying backwards
    // Exactly on the floor, and above it the speed passes through unchanged.
    EXPECT_EQ(forwardSpeedFrom(0.5f), 0.5f);
    EXPECT_EQ(forwardSpeedFrom(62.6f), 62.6f);
}

TEST(FlightFormulas, ThrottleAndDrag) {
    float throttle = 0.0f;
    int steps = 0;
    // The limit of 1000 steps makes a throttle that never arrives fail the check below instead of
    // hanging the test.
    while (throttle < 1.0f && steps < 1000) {
        throttle = nextThrottle(throttle, 1.0f, 0.02f, 0.3f);
        ++steps;
    }
    // Whole steps overshoot: 167 × 0.02 = 3.34 against 3.333, so the tolerance is a little over
    // one step.
    EXPECT_NEAR(steps * 0.02f, 1.0f / 0.3f, 0.021f);
    // One step down is 0.006, more than the 0.005 left, and the result stops at zero.
    EXPECT_EQ(nextThrottle(0.005f, -1.0f, 0.02f, 0.3f), 0.0f);

    EXPECT_NEAR(linearDrag(0.2f, 100.0f, 0.001f, false, 3.0f), 0.3f, 1e-6f);
    // The brake factor applies to base and speed part together: (0.2 + 0.1) × 3.
    EXPECT_NEAR(linearDrag(0.2f, 100.0f, 0.001f, true, 3.0f), 0.9f, 1e-6f);
}

TEST(FlightFormulas, BankLimiterEasesOnlyBetween35And50EitherSide) {
    struct Case {
        float bank;
        std::optional<float> eased;
    };
    // An empty result means the limiter does not act at all, while 20 or 35 come back as a value
    // that has not changed. Within the band 2 % of the excess goes: 49.9 − 14.9 × 0.02 = 49.602.
    // The limits themselves, 50 and 310, are already outside.
    const Case cases[] = {
        {40.0f, 39.9f},   {35.0f, 35.0f}, {20.0f, 20.0f}, {49.9f, 49.602f},
        {60.0f, {}},      {50.0f, {}},    {0.0f, {}},     {320.0f, 320.1f},
        {325.0f, 325.0f}, {310.0f, {}},   {359.0f, {}},   {358.5f, 358.5f},
    };
    for (const Case& c : cases) {
        std::optional<float> eased = limitedBank(c.bank);
        // Presence is compared first and ends the test on a mismatch, so neither optional is read
        // while empty.
        ASSERT_EQ(eased.has_value(), c.eased.has_value()) << c.bank;
        if (eased) {
            EXPECT_NEAR(*eased, *c.eased, 1e-3f) << c.bank;
        }
    }
}

TEST(FlightFormulas, SinglePrecisionTenthCountsAsAboveTenth) {
    // Widened to double, 0.1f is about 0.1000000015 and so lies above 0.1. The value in the next
    // check is the nearest float below it.
    EXPECT_TRUE(throttleAboveTenth(0.1f));
    EXPECT_FALSE(throttleAboveTenth(0.099999994f));
    EXPECT_FALSE(throttleAboveTenth(0.0f));
    EXPECT_TRUE(throttleAboveTenth(1.0f));
}

TEST(PropellerBlur, StatesWithFourTextures) {
    struct Case {
        float throttle;
        int state;
    };
    // The stretch from 0.25 to 0.5 is spread over the states and rounded down: 0.3 gives 0.2 × 3 =
    // 0.6, state 0, and 0.45 gives 0.8 × 3 = 2.4, state 2. Above 0.5 it stays at the last state.
    const Case cases[] = {{0.0f, 0}, {0.25f, 0}, {0.3f, 0}, {0.45f, 2}, {0.5f, 3}, {1.0f, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(propellerBlurState(c.throttle, 0.25f, 0.5f, 4), c.state) << c.throttle;
    }
    // Without blur textures there is nothing to swap to.
    EXPECT_EQ(propellerBlurState(1.0f, 0.25f, 0.5f, 0), 0);
    // A single texture has index 0, which is also the solid state, so it too never leads to a
    // swap.
    EXPECT_EQ(propellerBlurState(1.0f, 0.25f, 0.5f, 1), 0);
}

TEST(AircraftSound, PitchAndVolumeFigures) {
    const SoundTuning tuning;
    // The arguments after the tuning are engine power, its maximum, forward speed and overall
    // speed. The first three shape the engine sound, the last one the wind.
    SoundLevels rest = soundLevels(tuning, 0.0f, 40.0f, 0.0f, 0.0f);
    EXPECT_NEAR(rest.enginePitch, 0.4f, 1e-6f);
    EXPECT_EQ(rest.engineVolume, 0.0f);
    EXPECT_NEAR(rest.windPitch, 0.2f, 1e-6f);
    EXPECT_EQ(rest.windVolume, 0.0f);

    SoundLevels full = soundLevels(tuning, 40.0f, 40.0f, 100.0f, 100.0f);
    EXPECT_NEAR(full.enginePitch, 2.2f, 1e-5f);
    EXPECT_EQ(full.engineVolume, 1.0f);
    EXPECT_NEAR(full.windPitch, 0.6f, 1e-5f);
    EXPECT_NEAR(full.windVolume, 0.5f, 1e-6f);

    // The engine is at full volume from half power on; beyond that only its pitch still rises.
    EXPECT_EQ(soundLevels(tuning, 20.0f, 40.0f, 0.0f, 0.0f).engineVolume, 1.0f);  // half power
    // The wind volume has the same 0.5 at 250 as at 100, so it is capped.
    EXPECT_NEAR(soundLevels(tuning, 0.0f, 40.0f, 0.0f, 250.0f).windVolume, 0.5f, 1e-6f);
    // A maximum power of zero counts as no power, which avoids dividing by it and gives the idle
    // pitch and silence.
    SoundLevels noEngine = soundLevels(tuning, 10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(noEngine.enginePitch, 0.4f, 1e-6f);
    EXPECT_EQ(noEngine.engineVolume, 0.0f);
}

}  // namespace
}  // namespace contrail::flight
