// Output devices: a machine with no sound runs silent, and sources survive device changes.
#include "tests/platform/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

std::size_t audioLines(log::Level level) {
    std::size_t count = 0;
    for (const log::Line& line : log::lines()) {
        count += line.level == level && line.module == "audio" ? 1 : 0;
    }
    return count;
}

TEST(NoDevice, TheGameRunsSilentWithOneInfoLineAndEveryCallIsHarmless) {
    log::clear();
    addGeneratedClips();
    World world;
    // A device name that cannot exist fails as a machine without sound hardware does.
    EXPECT_FALSE(openDevice("no such sound device"));
    EXPECT_EQ(output(), Output::None);
    EXPECT_EQ(sampleRate(), 0);
    EXPECT_EQ(channelCount(), 0);
    EXPECT_EQ(audioLines(log::Level::Info), 1u);

    Ref<SceneObject> aircraft = world.createObject("Aircraft");
    aircraft->addComponent<AudioListener>();
    Ref<AudioSource> engine = aircraft->addComponent<AudioSource>();
    engine->clip = kEngineDroneClip;
    engine->loop = true;
    engine->spatial = true;
    engine->play();
    Ref<AudioSource> gear = aircraft->addComponent<AudioSource>();
    gear->clip = kGearMotorClip;
    gear->play();
    gear->playOneShot(kClickClip);
    setPaused(true);
    world.runFrame(1.0f / 60.0f);
    setPaused(false);
    engine->pause();
    engine->unPause();
    world.runFrame(1.0f / 60.0f);

    // A loop plays on as far as the game can tell; a one-time clip is over at once.
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_TRUE(renderSamples(1024).empty());
    EXPECT_EQ(audioLines(log::Level::Info), 1u);
    EXPECT_EQ(audioLines(log::Level::Warning), 0u);
    EXPECT_EQ(audioLines(log::Level::Error), 0u);
    world.destroyNow(*aircraft);
}

using DeviceChange = LoopbackTest;

TEST_F(DeviceChange, ASourceGoesQuietWithItsDeviceAndPlaysAgainOnTheNextOne) {
    Ref<AudioSource> first = makeSource(kWindClip);
    first->play();
    ASSERT_GT(rms(frameThenRender(0.1f)), 0.01f);

    closeDevice();
    ASSERT_TRUE(openLoopback(kRate));
    // A new source must not pick up the old one's voice, nor the old one a new voice.
    Ref<AudioSource> second = makeSource(kGearMotorClip, false);
    second->volume = 0.0f;
    second->play();
    EXPECT_LT(rms(frameThenRender(0.1f)), 1e-6f);

    first->play();
    EXPECT_GT(rms(frameThenRender(0.1f)), 0.01f);
}

}  // namespace
}  // namespace engine::audio::testing
