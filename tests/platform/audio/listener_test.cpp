// Space: distance fade, left and right, the listener following its object, Doppler.
#include "tests/platform/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

using Spatial = LoopbackTest;

// The pose is set before the component is attached, so the listener is already in position when it
// starts to hear. A heading of 0 looks along +z, and the heading turns it about the y axis.
Ref<AudioListener> makeListener(World& world, const Vec3& position, float headingDegrees = 0.0f) {
    Ref<SceneObject> camera = world.createObject("Camera");
    camera->placement().setPosition(position);
    camera->placement().setRotation(quatFromEuler(Vec3(0.0f, headingDegrees, 0.0f)));
    return camera->addComponent<AudioListener>();
}

TEST_F(Spatial, FadesAsMinimumOverDistanceThenToSilenceBeyondTheMaximum) {
    struct Case {
        float distance;
        float expectedGain;
    };
    // Minimum 2, maximum 20: the level halves when the distance doubles down to 2/20 at the
    // maximum, then fades on to nothing at twice the maximum.
    const Case cases[] = {{1.0f, 1.0f},  {2.0f, 1.0f},   {4.0f, 0.5f},  {10.0f, 0.2f},
                          {20.0f, 0.1f}, {30.0f, 0.05f}, {40.0f, 0.0f}, {500.0f, 0.0f}};
    makeListener(world, Vec3(0.0f));
    Ref<AudioSource> flat = makeSource(kToneClip);
    flat->play();
    // This source is not spatial, so its level is the gain of 1 against which every case below is
    // divided.
    const float full = rms(frameThenRender(0.25f));
    flat->stop();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // At distance 10 the gain is 2/10 = 0.2. At 30, halfway between the maximum of 20 and
        // twice that, the 0.1 reached at the maximum has halved to 0.05. At distance 1, inside the
        // minimum, the gain stays at 1 instead of rising to 2.
        Ref<AudioSource> source = makeSource(kToneClip, true, Vec3(0.0f, 0.0f, c.distance));
        source->spatial = true;
        source->minDistance = 2.0f;
        source->maxDistance = 20.0f;
        source->play();
        const std::vector<float> heard = frameThenRender(0.25f);
        EXPECT_NEAR(rms(heard) / full, c.expectedGain, 0.03f);
        // The tolerance above would let a faint remainder through, so the silent cases must give
        // samples of exactly zero.
        if (c.expectedGain == 0.0f) {
            EXPECT_EQ(peak(heard), 0.0f);
        }
        // The source stays in the world after its case, and being looped it would add to the next
        // measurement if it kept playing.
        source->stop();
    }
}

TEST_F(Spatial, ASoundOnTheRightIsLouderOnTheRightUntilTheListenerTurnsAround) {
    Ref<AudioListener> listener = makeListener(world, Vec3(0.0f));
    Ref<AudioSource> source = makeSource(kToneClip, true, Vec3(10.0f, 0.0f, 0.0f));
    source->spatial = true;
    source->play();
    std::vector<float> facingForward = frameThenRender(0.25f);
    EXPECT_GT(rms(channel(facingForward, 1)), 2.0f * rms(channel(facingForward, 0)));

    // Only the listener turns while the source plays on at x = 10, so the louder side must swap
    // from channel 1 (right) to channel 0 (left).
    listener->placement().setRotation(quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
    std::vector<float> facingBack = frameThenRender(0.25f);
    EXPECT_GT(rms(channel(facingBack, 0)), 2.0f * rms(channel(facingBack, 1)));
}

TEST_F(Spatial, TheLastEnabledListenerHearsAndTheOneBeforeTakesOverWhenItGoes) {
    Ref<AudioSource> source = makeSource(kToneClip);
    source->spatial = true;
    // The listener at z = -100 stays well inside this maximum, so its low level comes from the
    // distance falloff and not from the silence beyond the range.
    source->maxDistance = 1000.0f;
    source->play();

    Ref<AudioListener> near = makeListener(world, Vec3(0.0f, 0.0f, -0.5f));
    const float nearLevel = rms(frameThenRender(0.2f));
    Ref<AudioListener> far = makeListener(world, Vec3(0.0f, 0.0f, -100.0f));
    // The newest listener takes over as soon as it is attached, before another frame has run.
    EXPECT_TRUE(far->isCurrent());
    EXPECT_FALSE(near->isCurrent());
    EXPECT_LT(rms(frameThenRender(0.2f)), 0.05f * nearLevel);

    // Disabling the current listener hands hearing back at once to the earlier one, which must
    // then measure the same level as before.
    far->setEnabled(false);
    EXPECT_TRUE(near->isCurrent());
    EXPECT_NEAR(rms(frameThenRender(0.2f)) / nearLevel, 1.0f, 0.05f);

    // The listener follows its object.
    near->placement().setPosition(Vec3(0.0f, 0.0f, -100.0f));
    EXPECT_LT(rms(frameThenRender(0.2f)), 0.05f * nearLevel);
}

TEST_F(Spatial, DopplerFollowsTheSpeedBetweenSourceAndListener) {
    struct Case {
        const char* name;
        float sourceSpeed;    // along +z; the listener sits ahead at z = 0
        float listenerSpeed;  // along +z
        float dopplerLevel;
        float expectedRatio;  // 343.3 / (343.3 - closing speed)
    };
    const Case cases[] = {
        {"approaching", 100.0f, 0.0f, 1.0f, 343.3f / 243.3f},
        {"receding", -100.0f, 0.0f, 1.0f, 343.3f / 443.3f},
        {"Doppler off", 100.0f, 0.0f, 0.0f, 1.0f},
        {"camera flying along", 100.0f, 100.0f, 1.0f, 1.0f},
    };
    // The resting pitch comes from a source that is not spatial, so neither distance nor motion
    // affects the divisor of the ratios.
    Ref<AudioSource> still = makeSource(kEngineDroneClip);
    still->play();
    const float restHz = fundamentalHz(channel(frameThenRender(0.3f), 0), kRate);
    still->stop();
    ASSERT_GT(restHz, 0.0f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AudioListener> listener = makeListener(world, Vec3(0.0f));
        Ref<AudioSource> source = makeSource(kEngineDroneClip, true, Vec3(0.0f, 0.0f, -50.0f));
        source->spatial = true;
        // The distance stays between 10 and 90 units in all cases, under this minimum, so the
        // level holds steady while the pitch is measured.
        source->minDistance = 200.0f;
        source->dopplerLevel = c.dopplerLevel;
        source->play();
        std::vector<float> heard;
        constexpr float kFrame = 1.0f / 60.0f;
        for (int frame = 0; frame < 24; ++frame) {
            // At speed 100 the source moves about 1.67 units a frame, or 40 over 24 frames. It
            // goes from z = -50 to -10 and never passes the listener, which would flip the sign of
            // the shift.
            source->placement().translate(Vec3(0.0f, 0.0f, c.sourceSpeed * kFrame));
            listener->placement().translate(Vec3(0.0f, 0.0f, c.listenerSpeed * kFrame));
            world.runFrame(kFrame);
            // One frame's worth of samples is rendered after each game frame, so the sound
            // advances in step with the movement.
            std::vector<float> part = channel(renderSamples(kRate / 60), 0);
            // The first two frames only learn the speed.
            if (frame >= 2) {
                heard.insert(heard.end(), part.begin(), part.end());
            }
        }
        EXPECT_NEAR(fundamentalHz(heard, kRate) / restHz, c.expectedRatio, 0.04f);
        source->stop();
        // Each case brings its own listener, so this one goes before the next is made.
        world.destroyNow(listener->object());
    }
}

}  // namespace
}  // namespace engine::audio::testing
