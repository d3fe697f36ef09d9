// The player's controls end to end: fingers on the HUD's buttons and throttle become the four
// inputs the flight model receives, as target attitudes corrected by the aircraft's own.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace contrail::testing {
namespace {

class PilotTest : public ControlsWorld {
  protected:
    PilotTest() { state::set(state::keys::ButtonControls, state::controls::Buttons); }

    /// The input that a request r (a fraction of 80°) gives for a level aircraft.
    static float steer(float request) {
        return std::clamp(request * 80.0f * kRadiansPerDegree, -1.0f, 1.0f);
    }
};

TEST_F(PilotTest, FingersOnTheHudFlyTheAircraft) {
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud);
    step();

    // Thumb on "up", then a second finger on "down" as well: up wins.
    step([&](engine::Input& in) { in.touchDown(0, centre(hud.btn1)); });
    EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(1.0f));
    step([&](engine::Input& in) { in.touchDown(1, centre(hud.btn2)); });
    EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(1.0f));
    step([&](engine::Input& in) { in.touchUp(0, centre(hud.btn1)); });
    EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(-1.0f));
    step([&](engine::Input& in) { in.touchUp(1, centre(hud.btn2)); });
    EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(-0.3f)) << "a gentle climb once released";

    // A third finger puts the throttle at three quarters: the throttle rises at half rate and
    // the air brakes are on with 1.5 times the drag.
    const engine::ui::Rect throttle = engine::ui::screenRect(hud.slider->object());
    const Vec2 threeQuarters{throttle.x + throttle.width / 2, throttle.y + throttle.height * 0.75f};
    step([&](engine::Input& in) { in.touchDown(2, threeQuarters); });
    step([&](engine::Input& in) { in.touchUp(2, threeQuarters); });
    EXPECT_NEAR(hud.slider->value(), 0.75f, 1e-3f);
    EXPECT_NEAR(aircraft.plane->ThrottleInput(), 0.5f, 2e-3f);
    EXPECT_TRUE(aircraft.plane->AirBrakes);
    EXPECT_NEAR(aircraft.plane->m_AirBrakesEffect, 1.5f, 2e-3f);
    const float before = aircraft.plane->Throttle();
    runSeconds(1.0f);
    EXPECT_NEAR(aircraft.plane->Throttle() - before, 0.5f * 0.3f, 0.01f);
    expectNoErrors();
}

using Press = void (buttonscontroller::*)();

struct MappingCase {
    const char* name;
    std::vector<Press> presses;
    float pitchRequest;
    float rollRequest;
};

TEST_F(PilotTest, ButtonFlagsOverrideTheAxesInButtonMode) {
    using B = buttonscontroller;
    // The axes carry something, to show which requests come from them.
    const float axisPitch = 0.25f;
    const std::vector<MappingCase> cases = {
        {"nothing held: pitch from the axis, wings level", {}, axisPitch, 0.0f},
        {"up", {&B::UP_pointerDown}, 1.0f, 0.0f},
        {"down", {&B::Down_pointerDown}, -1.0f, 0.0f},
        {"up and down together", {&B::UP_pointerDown, &B::Down_pointerDown}, 1.0f, 0.0f},
        {"down still held after up let go",
         {&B::UP_pointerDown, &B::Down_pointerDown, &B::UP_pointerUp},
         -1.0f,
         0.0f},
        {"both let go",
         {&B::UP_pointerDown, &B::Down_pointerDown, &B::UP_pointerUp, &B::Down_pointerUp},
         -0.3f,
         0.0f},
        {"released, then up again",
         {&B::Down_pointerDown, &B::Down_pointerUp, &B::UP_pointerDown},
         1.0f,
         0.0f},
        {"roll right", {&B::Right_pointerDown}, -0.6f, 1.0f},
        {"roll left while up held", {&B::UP_pointerDown, &B::Left_pointerDown}, -0.6f, -1.0f},
        {"both roll buttons: left wins",
         {&B::Right_pointerDown, &B::Left_pointerDown},
         -0.6f,
         -1.0f},
        {"roll let go", {&B::Right_pointerDown, &B::Right_pointerUp}, axisPitch, 0.0f},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hud hud = addHud();
        Aircraft aircraft = addAircraft(hud);
        engine::input().virtualInput().setAxis("Mouse X", 0.5f);
        engine::input().virtualInput().setAxis("Mouse Y", axisPitch);
        for (Press press : c.presses) {
            (*hud.controller.*press)();
        }
        step();
        EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(c.pitchRequest));
        EXPECT_FLOAT_EQ(aircraft.plane->RollInput(), steer(c.rollRequest));
        removeAll(hud, aircraft);
    }
}

TEST_F(PilotTest, AxesSteerUnlessBothTheStoredModeAndTheFlagSayButtons) {
    struct Case {
        int stored;
        bool controlsFlag;
        bool buttonsRule;
    };
    for (const Case c :
         {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}, Case{0, true, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "stored " << c.stored << ", Controls " << c.controlsFlag);
        Hud hud = addHud();
        Aircraft aircraft = addAircraft(hud);
        step();  // past the mode choice of the first frame
        state::set(state::keys::ButtonControls, c.stored);
        hud.controller->Controls = c.controlsFlag;
        engine::input().virtualInput().setAxis("Mouse X", 0.5f);
        engine::input().virtualInput().setAxis("Mouse Y", 0.25f);
        hud.controller->UP_pointerDown();
        step();
        EXPECT_FLOAT_EQ(aircraft.plane->PitchInput(), steer(c.buttonsRule ? 1.0f : 0.25f));
        EXPECT_FLOAT_EQ(aircraft.plane->RollInput(), steer(c.buttonsRule ? 0.0f : 0.5f));
        removeAll(hud, aircraft);
    }
}

TEST_F(PilotTest, RequestsAreTargetAttitudes) {
    // Nothing pressed: the pilot levels the wings and the nose of a banked or pitched aircraft.
    // A request of exactly 0 is left to the flight model's auto-levelling: not checked here.
    struct Case {
        const char* name;
        Vec3 euler;
        std::optional<float> roll;
        std::optional<float> pitch;
    };
    const float thirty = 30.0f * kRadiansPerDegree;
    const float ten = 10.0f * kRadiansPerDegree;
    for (const Case& c :
         {Case{"right wing down 30°", {0, 0, 330}, -thirty, {}},
          Case{"left wing down 30°", {0, 0, 30}, thirty, {}},
          Case{"nose 10° up", {350, 0, 0}, {}, ten}, Case{"nose 10° down", {10, 0, 0}, {}, -ten}}) {
        SCOPED_TRACE(c.name);
        Hud hud = addHud();
        Aircraft aircraft = addAircraft(hud, "Player", c.euler);
        runFrames(2);  // the first tick measures the attitude that the second corrects
        if (c.roll) {
            EXPECT_NEAR(aircraft.plane->RollInput(), *c.roll, 1e-4f);
        }
        if (c.pitch) {
            EXPECT_NEAR(aircraft.plane->PitchInput(), *c.pitch, 1e-4f);
        }
        removeAll(hud, aircraft);
    }
}

TEST_F(PilotTest, ThrottleAxisStartsByModeAndLevelAndHoldsUntilTheSliderMoves) {
    struct Case {
        int mode;
        int levelno;
        float start;
    };
    for (const Case c : {Case{0, 2, 1.0f}, Case{0, 3, 0.0f}, Case{0, 19, 1.0f}, Case{1, 3, 1.0f},
                         Case{1, 4, 0.0f}, Case{1, 22, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", level " << c.levelno);
        state::set(state::keys::Mode, c.mode);
        RunValues::levelno = c.levelno;
        // A slider the scene set half way does not announce itself.
        Hud hud = addHud([](Hud& h) { h.slider->setValueWithoutNotify(0.5f); });
        Aircraft aircraft = addAircraft(hud);
        runSeconds(1.0f);
        EXPECT_EQ(engine::input().virtualInput().axis("Vertical"), c.start);
        EXPECT_EQ(aircraft.plane->ThrottleInput(), c.start);

        hud.slider->setValue(0.25f);
        step();
        EXPECT_FLOAT_EQ(aircraft.plane->ThrottleInput(), -0.5f);
        removeAll(hud, aircraft);
    }
}

TEST_F(PilotTest, WithoutItsButtonsControllerThePilotRecoversOnceOneIsSet) {
    Hud hud = addHud();
    auto root = SceneObject::create("Aircraft");
    root->addComponent<engine::physics::Rigidbody>()->useGravity = false;
    Ref<AeroplaneController> plane = root->addComponent<AeroplaneController>();
    plane->isAI = true;
    Ref<AeroplaneUserControl4Axis> pilot = root->addComponent<AeroplaneUserControl4Axis>();
    world.add(root);
    runFrames(3);
    engine::input().virtualInput().setAxis("Vertical", 1.0f);
    EXPECT_GE(errorLines(), 3u) << "creation and every tick report the missing reference";
    EXPECT_EQ(plane->ThrottleInput(), 0.0f) << "no Move without the buttons";

    pilot->buttonscontroller = hud.controller;
    step();
    EXPECT_EQ(plane->ThrottleInput(), 1.0f);
}

}  // namespace
}  // namespace contrail::testing
