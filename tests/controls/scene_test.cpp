// The scene-facing names: a HUD and an aircraft written as a scene file, with the field and
// operation names the test-flight scene uses, load and fly.
#include <string_view>

#include "controls/plane_camera.h"
#include "controls_fixture.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"

namespace contrail::testing {
namespace {

// The scene joins its parts by strings alone: "#buttons" and "#scrollbar" point at the component
// carrying that id, "Canvas/btn1" and the like are object paths, and "method" names the operation
// an event calls. A path may point ahead, as Controls does to btn1 and Throttle, which stand later
// in the text. Renaming an id, object, field or handler on one side only breaks the link, so a
// rename in the code has to be matched here.
constexpr std::string_view kFlightScene = R"({"objects": [
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Controls", "components": [{"class": "buttonscontroller", "id": "buttons",
      "fields": {"Controls": true, "btn1": "Canvas/btn1", "btn2": "Canvas/btn2",
                 "btn3": "Canvas/btn3", "btn4": "Canvas/btn4", "bg": "Canvas/bg",
                 "Throttle": "Canvas/Throttle",
                 "tiltInputV": "Canvas/TiltSteerInputV", "tiltInputH": "Canvas/TiltSteerInputH"}}]},
    {"name": "btn1", "components": [
      {"class": "RectBox", "fields": {"anchoredPosition": [-500, 100], "sizeDelta": [120, 120]}},
      {"class": "PointerEvents", "fields": {
        "pointerDown": [{"target": "#buttons", "method": "UP_pointerDown"}],
        "pointerUp": [{"target": "#buttons", "method": "UP_pointerUp"}]}}],
     "children": [{"name": "hand"}]},
    {"name": "btn2"}, {"name": "btn3"}, {"name": "btn4"}, {"name": "bg"},
    {"name": "Throttle", "components": [
      {"class": "RectBox", "fields": {"anchoredPosition": [550, 0], "sizeDelta": [80, 400]}},
      {"class": "Slider", "fields": {"direction": 2,
        "valueChanged": [{"target": "#scrollbar", "method": "HandleInput"}]}},
      {"class": "InputAxisScrollbar", "id": "scrollbar",
       "fields": {"axis": "Vertical", "speedSlider": "Canvas/Throttle"}}]},
    {"name": "TiltSteerInputV", "components": [{"class": "TiltInput", "fields": {
      "mapping": {"type": 0, "axisName": "Mouse Y"}, "tiltAroundAxis": 1,
      "fullTiltAngle": 25}}]},
    {"name": "TiltSteerInputH", "components": [{"class": "TiltInput", "fields": {
      "mapping": {"type": 0, "axisName": "Mouse X"}, "tiltAroundAxis": 0}}]}]},
  {"name": "Aircraft", "tag": "Player", "components": [
    {"class": "Rigidbody", "fields": {"useGravity": false}},
    {"class": "BoxCollider"},
    {"class": "AeroplaneController", "fields": {"isAI": true, "planeRotatingBody": "Aircraft/Body"}},
    {"class": "AeroplaneUserControl4Axis", "fields": {"buttonscontroller": "#buttons",
      "maxRollAngle": 80, "maxPitchAngle": 80}}],
   "children": [{"name": "Body"}, {"name": "Followcam", "tag": "Followcam"}]},
  {"name": "Rig", "components": [{"class": "PlaneCamera", "fields": {"m_MoveSpeed": 3}},
                                 {"class": "CameraShake", "fields": {"shakeamount": 0.1}}],
   "children": [{"name": "Orbit", "components": [{"class": "DragCamera",
     "fields": {"xSpeed": 1, "smoothTime": 3}}]}]}
]})";

using SceneTest = ControlsWorld;

// Nothing here calls a control handler directly. A touch travels through PointerEvents and the
// buttons controller to the aircraft's pitch, and a slider change through valueChanged to
// HandleInput, so the test covers the links written in the scene as well as the handlers.
TEST_F(SceneTest, TestFlightSceneLoadsAndFliesByItsNames) {
    state::set(state::keys::ButtonControls, state::controls::Buttons);
    engine::scene::TemplateLibrary templates(CONTRAIL_SOURCE_DIR "/assets");
    auto roots = engine::scene::parseScene(kFlightScene, "TestFlight.json", templates);
    // Has to stop the test on failure, since the next line moves the value out of the result.
    ASSERT_TRUE(roots) << roots.error();
    world.replaceScene("TestFlight", std::move(roots).value());
    settle();

    auto plane = world.findComponent<AeroplaneController>();
    auto tiltV = world.findByName("TiltSteerInputV")->component<TiltInput>();
    EXPECT_EQ(tiltV->mapping.axisName, "Mouse Y");
    // The scene stores the axis as the number 1, so reordering the enum's values would change what
    // existing scene files mean.
    EXPECT_EQ(tiltV->tiltAroundAxis, AxisOptions::SidewaysAxis);
    // The scene gives PlaneCamera only a move speed; the target is not among its fields and is
    // filled in while the scene starts.
    EXPECT_EQ(world.findComponent<PlaneCamera>()->m_Target, world.findByName("Followcam"));

    const Vec2 up = centre(world.findByPath("Canvas/btn1"));
    step([&](engine::Input& in) { in.touchDown(0, up); });
    EXPECT_FLOAT_EQ(plane->PitchInput(), 1.0f);
    // The finger is lifted before the throttle part, so no pressed button carries over into it.
    step([&](engine::Input& in) { in.touchUp(0, up); });

    // With the range up to 1, 0.25 lies in the braking part and gives the axis 0.25 * 2 - 1 =
    // -0.5.
    world.findComponent<engine::ui::Slider>()->setValue(0.25f);
    // The brakes react inside setValue itself, while the throttle input is checked only after a
    // frame has passed.
    EXPECT_TRUE(plane->AirBrakes);
    step();
    EXPECT_FLOAT_EQ(plane->ThrottleInput(), -0.5f);
    expectNoErrors();
}

}  // namespace
}  // namespace contrail::testing
