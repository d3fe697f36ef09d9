// The flight behaviours as the aircraft templates and the test-flight scene write them: every
// field set by its documented name, built by the scene loader and flown for a moment.
#include <string_view>

#include "flight/aeroplane_audio.h"
#include "flight/landing_gear.h"
#include "flight/wheel_trigger.h"
#include "platform/audio/audio.h"
#include "platform/audio/generated_clips.h"
#include "platform/render/render.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"
#include "platform/ui/ui.h"
#include "tests/flight/flight_fixture.h"

namespace contrail::testing {
namespace {

// Builds a complete test flight from scene text and checks that the values written there reach the
// running behaviours. The text goes through parseScene, which creates components by class name and
// resolves object paths such as "Trainer/Body"; the resulting roots are added to the world and
// flown for three frames. The checks then read plain fields, a nested settings block, references
// and values that one component passes to another. Component classes have to be registered before
// parsing, since the text knows them by name alone.
constexpr std::string_view kTestFlight = R"({"objects": [
  {"name": "Hud", "components": [{"class": "FlightHud", "fields": {
      "SpeedText": "Hud/Speed", "AltitudeText": "Hud/Altitude", "activeplane": "Trainer"}}],
   "children": [{"name": "Speed", "components": [{"class": "Text"}]},
                {"name": "Altitude", "components": [{"class": "Text"}]}]},
  {"name": "Runway", "placement": {"position": [0, 0, 500]}},
  {"name": "Trainer", "placement": {"position": [0, 250, 0]}, "components": [
    {"class": "Rigidbody", "fields": {"mass": 1, "useGravity": false, "drag": 0.1}},
    {"class": "BoxCollider"},
    {"class": "Animator"},
    {"class": "AudioSource", "fields": {"playOnAwake": false}},
    {"class": "AeroplaneController", "fields": {
      "m_MaxEnginePower": 55, "m_Lift": 0.003, "m_ZeroLiftSpeed": 280, "m_RollEffect": 1.2,
      "m_PitchEffect": 0.9, "m_YawEffect": 0.25, "m_BankedTurnEffect": 0.6,
      "m_AerodynamicEffect": 0.03, "m_AutoTurnPitch": 0.4, "m_AutoRollLevel": 0.3,
      "m_AutoPitchLevel": 0.3, "m_AirBrakesEffect": 2.5, "m_ThrottleChangeSpeed": 0.4,
      "m_DragIncreaseFactor": 0.002, "AirBrakes": false, "isAI": false, "IsSeaplane": false,
      "PropellerPlane": true, "IsF16": false, "planeRotatingBody": "Trainer/Body",
      "speedeffect": "Trainer/Streaks", "Explosioneffect": "Trainer/Blast",
      "PlaneBody": "Trainer/Body", "ExplodedBody": "Trainer/Wreck",
      "planeCamera": {"object": "Hud", "class": "FlightHud"}, "GearCamera": "Trainer/GearCam"}},
    {"class": "LandingGear", "fields": {
      "openAtAltitude": 45, "closeAtAltitude": 50, "m_State": 1,
      "tyreOpenCamera": "Trainer/GearCam", "audioSource": "Trainer", "tyreOpenClip": "gear_motor",
      "runwayLanding": "Runway"}},
    {"class": "AeroplaneAudio", "fields": {
      "m_EngineSound": "engine_prop", "m_WindSound": "wind", "m_WindMaxSpeedVolume": 120,
      "m_AdvancedSetttings": {"engineMaxDistance": 800, "windMinDistance": 12,
                              "windMasterVolume": 0.4}}},
    {"class": "TestPilot", "fields": {"plane": "Trainer"}},
    {"class": "AeroplanePropellerAnimator", "fields": {
      "m_PropellorModel": "Trainer/Prop", "m_PropellorBlur": "Trainer/Prop Blur",
      "m_PropellorBlurTextures": ["", "blur_a", "blur_b"], "m_MaxRpm": 1500}}],
   "children": [
    {"name": "Body"}, {"name": "Streaks", "active": false}, {"name": "Blast", "active": false},
    {"name": "Wreck", "active": false}, {"name": "GearCam", "active": false},
    {"name": "Prop", "components": [{"class": "MeshRenderer"}]},
    {"name": "Prop Blur", "components": [{"class": "MeshRenderer"}]},
    {"name": "Fan", "components": [{"class": "helpingFunction"}]},
    {"name": "WheelFront", "placement": {"position": [0, -1, 1]}, "components": [
      {"class": "WheelCollider"},
      {"class": "WheelTrigger", "fields": {"maxheight": 6, "PitchEffect_min": 0.4}},
      {"class": "helpingFunction"}]}]}
]})";

TEST_F(FlightWorld, ATestFlightSceneSetsEveryBehaviourByItsDocumentedNames) {
    engine::ui::registerComponents();
    engine::physics::registerComponents();
    engine::render::registerComponents();
    engine::audio::registerComponents();
    engine::audio::addGeneratedClips();
    // TestPilot belongs to the tests, so no platform registration covers it; the scene text names
    // it like any other class.
    engine::componentRegistry().add<TestPilot>("TestPilot");
    engine::scene::TemplateLibrary templates(engine::scene::defaultAssetsDirectory());
    auto roots = engine::scene::parseScene(kTestFlight, "TestFlight.json", templates);
    // The parser reports failure through its result. Stopping here prints its message and keeps
    // value() from being used without a scene.
    ASSERT_TRUE(roots) << roots.error();
    for (auto& root : roots.value()) {
        world.add(root);
    }

    // The frames let the components start and act. The HUD speed below depends on this count,
    // because the aircraft is still gathering speed.
    runFrames(3);
    Ref<SceneObject> trainer = world.findByName("Trainer");
    Ref<AeroplaneController> plane = trainer->component<AeroplaneController>();
    EXPECT_EQ(plane->MaxEnginePower(), 55.0f);
    // The controller keeps the body's starting drag, so this is the 0.1 of the Rigidbody entry and
    // not a field of its own.
    EXPECT_EQ(plane->m_OriginalDrag, 0.1f);
    // This reference is written as an object with a class, which picks one component, unlike the
    // plain paths used for scene objects.
    EXPECT_TRUE(plane->planeCamera);
    // The runway is only 500 ahead, well within the 3000 at which the gear may open, so the height
    // alone keeps it up: 250 is not below openAtAltitude 45.
    EXPECT_EQ(trainer->component<LandingGear>()->m_State, GearState::Close);  // 250 high
    EXPECT_EQ(trainer->component<AeroplaneAudio>()->m_AdvancedSetttings.windMasterVolume, 0.4f);
    // Two steps are covered: windMinDistance is read from the nested block, then handed on to the
    // audio source that plays the wind.
    EXPECT_EQ(trainer->component<AeroplaneAudio>()->m_WindSoundSource->minDistance, 12.0f);
    Ref<WheelTrigger> wheel = trainer->findChild("WheelFront")->component<WheelTrigger>();
    // The wheel is a child and changes a field of the controller above it. A value of 0.9 would
    // mean it never ran, 0.5 that its own PitchEffect_min was ignored.
    EXPECT_EQ(plane->m_PitchEffect, 0.4f) << "the wheel softened the scene's 0.9";
    EXPECT_EQ(wheel->maxheight, 6.0f);

    Ref<FlightHud> hud = world.findByName("Hud")->component<FlightHud>();
    // The altitude is padded with zeros to five digits and the speed to four, so 250 reads 00250
    // and 4 reads 0004.
    EXPECT_EQ(hud->AltitudeText->text, "00250 Ft");
    EXPECT_EQ(hud->SpeedText->text, "0004 Km/Hr");
    EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace contrail::testing
