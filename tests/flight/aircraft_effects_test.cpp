// What the player hears and sees of the engine: the engine and wind loops, their pause, and the
// propeller's spin and blur swap.
#include <string>
#include <vector>

#include "flight/aeroplane_audio.h"
#include "flight/aeroplane_propeller_animator.h"
#include "platform/audio/generated_clips.h"
#include "platform/core/component_type.h"
#include "platform/render/mesh_renderer.h"
#include "tests/flight/flight_fixture.h"

namespace contrail::testing {
namespace {

using engine::audio::AudioSource;
using engine::render::MeshRenderer;

class AircraftEffects : public FlightWorld {
  protected:
    // The clips are registered before a test makes its aircraft, since the sources start playing
    // as soon as the audio component joins the world.
    AircraftEffects() { engine::audio::addGeneratedClips(); }
};

TEST_F(AircraftEffects, EngineAndWindLoopsFollowPowerAndSpeed) {
    Ref<AeroplaneAudio> audio;
    Aircraft aircraft = addAircraft(Vec3(0.0f), Vec3(0.0f), [&](Aircraft& a) {
        // The component is built by hand and attached last, so that its clips and settings are in
        // place before it is enabled and creates its sources.
        auto made = std::make_shared<AeroplaneAudio>();
        made->m_EngineSound = engine::audio::kEngineDroneClip;
        made->m_WindSound = engine::audio::kWindClip;
        // The scene form of the settings record.
        const engine::ComponentType* type = engine::componentRegistry().find("AeroplaneAudio");
        ASSERT_NE(type, nullptr);
        const engine::FieldInfo* field = type->field("m_AdvancedSetttings");
        ASSERT_NE(field, nullptr);
        // The record names just one of the settings. The distances checked below show that the
        // others keep their defaults: 1000 for the engine, 10 and 100 for the wind.
        engine::FieldRecord part{{{"engineMinDistance", engine::FieldValue{75.0f}}}};
        ASSERT_TRUE(field->set(*made, engine::FieldValue{part}));
        audio = Ref<AeroplaneAudio>(made);
        a.object->addBehaviour(made);
    });
    // No frame has run yet: both sources are made when the component is enabled, which happens
    // while addAircraft puts the aircraft into the world.
    Ref<AudioSource> engine = audio->m_EngineSoundSource;
    Ref<AudioSource> wind = audio->m_WindSoundSource;
    ASSERT_TRUE(engine && wind);
    EXPECT_EQ(engine->clip, engine::audio::kEngineDroneClip);
    EXPECT_TRUE(engine->loop && engine->spatial && wind->loop && wind->spatial);
    EXPECT_EQ(engine->minDistance, 75.0f);
    EXPECT_EQ(engine->maxDistance, 1000.0f);
    EXPECT_EQ(wind->minDistance, 10.0f);
    EXPECT_EQ(wind->maxDistance, 100.0f);
    EXPECT_TRUE(engine->isPlaying() && wind->isPlaying());
    // Set before the first sample, with nothing moving yet.
    EXPECT_EQ(engine->pitch, 0.4f);
    EXPECT_EQ(engine->volume, 0.0f);

    runFrames(1);                                             // at rest
    EXPECT_NEAR(engine->pitch, 0.4f + 0.5f * 0.002f, 1e-5f);  // forward speed never below 0.5
    EXPECT_EQ(engine->volume, 0.0f);
    EXPECT_NEAR(wind->pitch, 0.2f, 1e-5f);
    EXPECT_EQ(wind->volume, 0.0f);

    aircraft.pilot->throttle = 1.0f;
    aircraft.pilot->holdVelocity = Vec3(0.0f, 0.0f, 100.0f);
    // 3.5 seconds is longer than the 3.33 the throttle needs to reach full. The engine pitch is
    // then 0.4 + 1.6 for full power + 100 × 0.002 for the speed = 2.2.
    runSeconds(3.5f);
    EXPECT_NEAR(engine->pitch, 2.2f, 1e-4f);
    EXPECT_EQ(engine->volume, 1.0f);
    EXPECT_NEAR(wind->volume, 0.5f, 1e-6f);

    // The pause of a mission holds the engine only.
    audio->stop_Sound();
    EXPECT_TRUE(engine->isPaused());
    EXPECT_TRUE(wind->isPlaying());
    audio->play_Sound();
    EXPECT_FALSE(engine->isPaused());

    // Each enabling adds a pair; the behaviour drives the newest.
    audio->setEnabled(false);
    // Disabling leaves the old pair on the aircraft, so two pairs are counted afterwards. The
    // local handle still points at the first engine source, while the component's field has moved
    // on to the new one.
    audio->setEnabled(true);
    EXPECT_EQ(aircraft.object->componentsInChildren<AudioSource>().size(), 4u);
    EXPECT_NE(audio->m_EngineSoundSource, engine);
}

class Propeller : public FlightWorld {
  protected:
    // The handles a test needs after the aircraft has been built. They are filled in inside the
    // setup callback, before the animator's first frame.
    struct Spinning {
        Aircraft aircraft;
        Ref<AeroplanePropellerAnimator> animator;
        Ref<SceneObject> model;
        Ref<SceneObject> blur;
    };

    Spinning addPropeller(const std::string& aircraftName, bool withRenderers) {
        Spinning made;
        made.aircraft = addAircraft(
            Vec3(0.0f), Vec3(0.0f),
            [&](Aircraft& a) {
                made.model = FlightWorld::part(*a.object, "Propeller", true);
                // Model and blur disc start as siblings under the aircraft. Moving the disc under
                // the model is the animator's work, so the parent tells whether it has taken the
                // disc over.
                made.blur = FlightWorld::part(*a.object, "PropellerBlur", true);
                if (withRenderers) {
                    made.model->addComponent<MeshRenderer>();
                    made.blur->addComponent<MeshRenderer>();
                }
                made.animator = a.object->addComponent<AeroplanePropellerAnimator>();
                made.animator->m_PropellorModel = made.model;
                made.animator->m_PropellorBlur = made.blur;
                // Four textures give the states 0 to 3. State 0 shows the solid propeller, and a
                // higher state is used directly as the index of the texture.
                made.animator->m_PropellorBlurTextures = {"blur0", "blur1", "blur2", "blur3"};
            },
            aircraftName);
        return made;
    }
};

TEST_F(Propeller, SpinsFastAtAnyThrottleAndSwapsToTheBlurDisc) {
    Spinning prop = addPropeller("Cessna", true);
    Ref<MeshRenderer> solid = prop.model->component<MeshRenderer>();
    Ref<MeshRenderer> disc = prop.blur->component<MeshRenderer>();
    EXPECT_EQ(prop.blur->parent(), prop.model) << "the disc spins with the model";

    runFrames(1);
    // 2000 + throttle 0 + 60 × 0.02 degrees, added: 2001.2° is 201.2° once wrapped.
    EXPECT_NEAR(prop.model->placement().localEulerAngles().y, 201.2f, 0.01f);
    EXPECT_EQ(prop.animator->m_PropellorBlurState, 0);
    EXPECT_TRUE(solid->enabled());
    EXPECT_FALSE(disc->enabled());

    prop.aircraft.pilot->throttle = 1.0f;
    // Forty ticks of 0.006 stay just under the 0.25 where blurring begins. The next fifty bring
    // 0.54, past the 0.5 where the last state is reached.
    runSeconds(0.8f);  // throttle 0.24: still the solid propeller
    EXPECT_EQ(prop.animator->m_PropellorBlurState, 0);
    runSeconds(1.0f);  // throttle 0.54: the last blur texture
    EXPECT_EQ(prop.animator->m_PropellorBlurState, 3);
    // The two renderers are switched as a pair, so that solid blades and disc are not drawn
    // together.
    EXPECT_FALSE(solid->enabled());
    EXPECT_TRUE(disc->enabled());
    EXPECT_EQ(disc->texture(), "blur3");
}

TEST_F(Propeller, TheA8HasNoRenderersAndSwapsNothing) {
    // The aircraft's name is passed along with the missing renderers, and the animator has to
    // accept that combination without an error line.
    Spinning prop = addPropeller("A8", false);
    prop.aircraft.pilot->throttle = 1.0f;
    runSeconds(2.0f);
    // The state is still worked out from the throttle, 0.6 after 100 ticks, although there is no
    // renderer to show it.
    EXPECT_EQ(prop.animator->m_PropellorBlurState, 3);
    EXPECT_NE(prop.blur->parent(), prop.model) << "its disc was never taken over";
    EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace contrail::testing
