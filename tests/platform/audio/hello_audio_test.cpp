// The audio module in one go: a loopback renderer stands in for the speakers, the generated
// engine clip loops on a source, and the rendered samples are what the player would hear.
#include "tests/platform/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

using HelloAudio = LoopbackTest;

TEST_F(HelloAudio, ALoopingEngineSoundsAndPitchTwoRaisesItsNoteAnOctave) {
    // A source added by code: set the clip, then play (it was enabled with no clip, so it
    // stayed quiet until now).
    Ref<AudioSource> engine = world.createObject("Aircraft")->addComponent<AudioSource>();
    engine->clip = kEngineDroneClip;
    engine->loop = true;
    engine->play();

    std::vector<float> atPitchOne = channel(frameThenRender(0.5f), 0);
    EXPECT_GT(rms(atPitchOne), 0.05f);

    // Changed fields reach the output at the end of the next frame.
    engine->pitch = 2.0f;
    std::vector<float> atPitchTwo = channel(frameThenRender(0.5f), 0);
    EXPECT_GT(rms(atPitchTwo), 0.05f);

    const float low = fundamentalHz(atPitchOne, kRate);
    const float high = fundamentalHz(atPitchTwo, kRate);
    ASSERT_GT(low, 0.0f);
    EXPECT_NEAR(high / low, 2.0f, 0.05f);
    EXPECT_TRUE(engine->isPlaying());

    // Written out, a developer can listen to the same samples:
    //   writeWav("engine.wav", renderSamples(kRate), kRate, 2);
}

}  // namespace
}  // namespace engine::audio::testing
