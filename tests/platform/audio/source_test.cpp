// Sources: what reaches the output for each volume, pause and stop, the global pause, one-shots
// and scene-set fields.
#include "platform/core/component_type.h"
#include "tests/platform/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

constexpr float kSilent = 1e-6f;
constexpr float kAudible = 0.01f;

using SourceVolume = LoopbackTest;

TEST_F(SourceVolume, SilentForZeroNegativeOrMutedAndScaledOtherwise) {
    struct Case {
        const char* name;
        float volume;
        bool mute;
        float expectedGain;  // relative to volume 1
    };
    const Case cases[] = {
        {"full", 1.0f, false, 1.0f}, {"music on", 0.2f, false, 0.2f},
        {"zero", 0.0f, false, 0.0f}, {"music off, stored 0 minus 0.8", -0.8f, false, 0.0f},
        {"muted", 1.0f, true, 0.0f}, {"above one plays at one", 3.0f, false, 1.0f},
    };
    Ref<AudioSource> reference = makeSource(kToneClip);
    reference->play();
    const float full = rms(frameThenRender(0.25f));
    reference->stop();
    ASSERT_GT(full, kAudible);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AudioSource> source = makeSource(kToneClip);
        source->volume = c.volume;
        source->mute = c.mute;
        source->play();
        EXPECT_NEAR(rms(frameThenRender(0.25f)) / full, c.expectedGain, 0.02f);
        source->stop();
    }
}

TEST_F(SourceVolume, AVolumeChangeTakesEffectNextFrameWithoutRestarting) {
    // The mission music: silent at "stored 0 minus 0.8", back to 0.2 when music is switched on.
    Ref<AudioSource> music = makeSource(kWindClip);
    music->volume = -0.8f;
    music->play();
    EXPECT_LT(rms(frameThenRender(0.2f)), kSilent);
    EXPECT_TRUE(music->isPlaying());

    music->volume = 0.2f;
    EXPECT_GT(rms(frameThenRender(0.2f)), kAudible);
    EXPECT_TRUE(music->isPlaying());
}

using SourcePlayback = LoopbackTest;

TEST_F(SourcePlayback, PauseHoldsTheClipWhereItIsAndUnPauseGoesOnFromThere) {
    // The gear clip lasts 1.2 s. Paused after 0.5 s, it must need only 0.7 s more once resumed.
    Ref<AudioSource> gear = makeSource(kGearMotorClip, false);
    gear->play();
    EXPECT_GT(rms(frameThenRender(0.5f)), kAudible);

    gear->pause();
    EXPECT_TRUE(gear->isPaused());
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_LT(rms(frameThenRender(1.0f)), kSilent);

    gear->unPause();
    EXPECT_TRUE(gear->isPlaying());
    EXPECT_GT(rms(frameThenRender(0.5f)), kAudible);
    renderSamples(kRate / 5);
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_LT(rms(frameThenRender(0.2f)), kSilent);
}

TEST_F(SourcePlayback, StopSilencesAndOnlyPlayStartsAgainFromTheBeginning) {
    Ref<AudioSource> gear = makeSource(kGearMotorClip, false);
    gear->play();
    renderSamples(kRate);
    gear->stop();
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);

    gear->unPause();
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);

    // A fresh start runs the whole 1.2 s again.
    gear->play();
    renderSamples(kRate);
    EXPECT_TRUE(gear->isPlaying());
    renderSamples(kRate / 4);
    EXPECT_FALSE(gear->isPlaying());
}

TEST_F(SourcePlayback, PlayOnAwakeStartsASceneSetSourceWhenItIsEnabled) {
    // The scene loader's path: a registered instance, fields set by name, then attached.
    registerComponents();
    const ComponentType* type = componentRegistry().find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatial",
                              "minDistance", "maxDistance", "dopplerLevel", "mute"}) {
        EXPECT_NE(type->field(field), nullptr) << field;
    }
    std::shared_ptr<Behaviour> created = type->create();
    ASSERT_TRUE(type->field("clip")->set(*created, FieldValue{std::string(kWindClip)}));
    ASSERT_TRUE(type->field("loop")->set(*created, FieldValue{true}));
    ASSERT_TRUE(type->field("volume")->set(*created, FieldValue{0.5f}));

    Ref<SceneObject> music = world.createObject("Music");
    music->hide();
    music->addBehaviour(created);
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);
    music->show();
    EXPECT_GT(rms(frameThenRender(0.2f)), kAudible);

    // Hiding the object stops its sound; showing it plays from the start again.
    music->hide();
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);
    music->show();
    EXPECT_TRUE(music->component<AudioSource>()->isPlaying());
}

TEST_F(SourcePlayback, AMissingClipLogsAnErrorAndStaysSilent) {
    Ref<AudioSource> source = makeSource("no_such_clip");
    source->play();
    source->playOneShot("also_missing");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);
    EXPECT_EQ(log::count(log::Level::Error), 2u);
    EXPECT_TRUE(log::contains(log::Level::Error, "no_such_clip"));
    EXPECT_TRUE(log::contains(log::Level::Error, "also_missing"));
}

using GlobalPause = LoopbackTest;

TEST_F(GlobalPause, SilencesEverythingAndResumesOnlyWhatWasPlaying) {
    Ref<AudioSource> engine = makeSource(kEngineDroneClip);
    Ref<AudioSource> held = makeSource(kWindClip);
    engine->play();
    held->play();
    held->pause();
    const float before = rms(frameThenRender(0.2f));
    ASSERT_GT(before, kAudible);

    setPaused(true);
    EXPECT_TRUE(isPaused());
    EXPECT_LT(rms(frameThenRender(0.2f)), kSilent);
    EXPECT_TRUE(engine->isPlaying());

    // A sound started while the output is off waits for it, as does a one-shot.
    Ref<AudioSource> late = makeSource(kGearMotorClip, false);
    late->play();
    late->playOneShot(kClickClip);
    EXPECT_LT(rms(frameThenRender(0.2f)), kSilent);

    setPaused(false);
    EXPECT_GT(rms(frameThenRender(0.2f)), kAudible);

    // What waited for the output now sounds on its own; the source held by its own pause
    // stays quiet.
    engine->stop();
    EXPECT_GT(rms(frameThenRender(0.2f)), kAudible);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_TRUE(held->isPaused());
    late->stop();
    EXPECT_LT(rms(frameThenRender(0.2f)), kSilent);
}

TEST_F(GlobalPause, MasterVolumeScalesTheWholeOutput) {
    Ref<AudioSource> tone = makeSource(kToneClip);
    tone->play();
    const float full = rms(frameThenRender(0.25f));
    setMasterVolume(0.5f);
    const float half = rms(frameThenRender(0.25f));
    EXPECT_NEAR(half / full, 0.5f, 0.02f);
    setMasterVolume(-1.0f);
    EXPECT_EQ(masterVolume(), 0.0f);
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);
}

using OneShots = LoopbackTest;

TEST_F(OneShots, OverlapOnAPoolWhereTheOldestGivesWay) {
    // Identical one-shots started together from different sources add up in phase: n copies
    // give n times the level, a copy that cut off the one before would give no more than one.
    const auto levelOf = [&](int count, float volumeScale) {
        std::vector<Ref<AudioSource>> sources;
        for (int i = 0; i < count; ++i) {
            sources.push_back(makeSource(""));
            sources.back()->playOneShot(kGearMotorClip, volumeScale);
        }
        const float level = rms(renderSamples(kRate / 4));
        for (Ref<AudioSource>& source : sources) {
            source->stop();
        }
        return level;
    };
    const float one = levelOf(1, 1.0f);
    ASSERT_GT(one, kAudible);
    EXPECT_NEAR(levelOf(2, 1.0f) / one, 2.0f, 0.05f);
    EXPECT_NEAR(levelOf(1, 0.5f) / one, 0.5f, 0.02f);
    const float pool = static_cast<float>(AudioSource::kOneShotVoices);
    EXPECT_NEAR(levelOf(AudioSource::kOneShotVoices + 3, 1.0f) / one, pool, 0.05f * pool);
}

TEST_F(OneShots, ANewTakeOfTheSameClipFadesTheLastOutWithoutAClickOrAPileUp) {
    // The largest step between neighbouring samples: a take cut dead in mid-wave jumps.
    const auto steepestStep = [](const std::vector<float>& left) {
        float steepest = 0.0f;
        for (std::size_t i = 1; i < left.size(); ++i) {
            steepest = std::max(steepest, std::abs(left[i] - left[i - 1]));
        }
        return steepest;
    };
    Ref<AudioSource> source = makeSource("");
    source->playOneShot(kToneClip);
    world.runFrame(1.0f / 60.0f);
    // Not a whole number of cycles, so the first take is in mid-wave when the next starts.
    const std::vector<float> first = channel(renderSamples(kRate / 10 + 37), 0);
    float last = first.back();
    for (int take = 0; take < 20; ++take) {
        SCOPED_TRACE(take);
        source->playOneShot(kToneClip);
        world.runFrame(1.0f / 60.0f);
        std::vector<float> next{last};
        const std::vector<float> rendered = channel(renderSamples(kRate / 60 + 13), 0);
        next.insert(next.end(), rendered.begin(), rendered.end());
        EXPECT_LT(steepestStep(next), 1.2f * steepestStep(first));
        last = next.back();
        EXPECT_LT(peak(next), 1.1f * peak(first));
    }
    EXPECT_GT(rms(renderSamples(kRate / 10)), kAudible);
}

TEST_F(OneShots, AWreckBlastingOnEveryContactOverItsEngineNeverReachesFullScale) {
    // As a recording runs: a frame, then that frame's samples, with the limiter on.
    ASSERT_TRUE(openLoopback(kRate, true));
    Ref<AudioSource> engine = makeSource(kEngineDroneClip);
    engine->play();
    Ref<AudioSource> wreck = makeSource("");
    float loudest = 0.0f;
    float level = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 3 == 0) {
            wreck->playOneShot(kBlastClip);
        }
        world.runFrame(1.0f / 60.0f);
        const std::vector<float> heard = renderSamples(kRate / 60);
        loudest = std::max(loudest, peak(heard));
        level = std::max(level, rms(heard));
    }
    EXPECT_GT(level, 0.1f);
    EXPECT_LT(loudest, 32767.0f / 32768.0f);
}

TEST_F(OneShots, LeaveTheMainClipPlayingHoldWithTheirSourceAndOutliveIt) {
    Ref<AudioSource> source = makeSource(kEngineDroneClip);
    source->play();
    source->playOneShot(kGearMotorClip);
    frameThenRender(0.1f);
    EXPECT_TRUE(source->isPlaying());
    source->pause();
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);

    // An explosion's sound goes on after the missile that played it is gone.
    source->stop();
    source->playOneShot(kGearMotorClip);
    world.destroyNow(source->object());
    EXPECT_GT(rms(frameThenRender(0.3f)), kAudible);
    renderSamples(kRate);
    EXPECT_LT(rms(frameThenRender(0.1f)), kSilent);
}

}  // namespace
}  // namespace engine::audio::testing
