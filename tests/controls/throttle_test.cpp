// The throttle slider's handler: the throttle axis, the air-brake rule, the search for the
// player's aircraft and the lessons' throttle hints.
#include <string>

#include "controls_fixture.h"

namespace contrail::testing {
namespace {

using ThrottleTest = ControlsWorld;

// The brake threshold follows the slider's maximum, while the other two results use the raw value.
// With a maximum of 2, a value of 1.6 is exactly four fifths and still brakes, its effect is 1.6 *
// 2 = 3.2, and the axis gets 1.6 * 2 - 1 = 2.2, so neither is scaled back to a range of 1.
TEST_F(ThrottleTest, TopFifthOfTheRangeReleasesTheAirBrakesBelowItDragScalesWithTheValue) {
    struct Case {
        float maximum;
        float value;
        bool brakes;
        float effect;  // m_AirBrakesEffect afterwards; 3 is the model's own
    };
    // The 0.81 and 0.8 rows pin the edge: exactly four fifths still counts as braking. The rows
    // without brakes keep the effect at 3, because it is written only while braking.
    for (const Case c :
         {Case{1, 0.9f, false, 3.0f}, Case{1, 0.81f, false, 3.0f}, Case{1, 0.8f, true, 1.6f},
          Case{1, 0.5f, true, 1.0f}, Case{1, 0.0f, true, 0.0f}, Case{2, 1.85f, false, 3.0f},
          Case{2, 1.6f, true, 3.2f}}) {
        SCOPED_TRACE(::testing::Message() << c.value << " of " << c.maximum);
        Hud hud = addHud([&](Hud& h) {
            h.slider->setMaximum(c.maximum);
            h.slider->setValueWithoutNotify(c.maximum);  // every case is a change
        });
        Aircraft aircraft = addAircraft(hud);
        // The search has to find the aircraft before the slider moves; until then a change reaches
        // the axis but no brakes.
        settle();
        hud.slider->setValue(c.value);
        EXPECT_EQ(aircraft.plane->AirBrakes, c.brakes);
        EXPECT_FLOAT_EQ(aircraft.plane->m_AirBrakesEffect, c.effect);
        EXPECT_FLOAT_EQ(engine::input().virtualInput().axis("Vertical"), c.value * 2 - 1);
        // Clears the round's objects so that the next search cannot pick up an old aircraft.
        removeAll(hud, aircraft);
    }
}

// Releasing the brakes clears the flag but does not restore the effect: 0.3 * 2 = 0.6 stays in
// place at full throttle instead of returning to the model's 3.
TEST_F(ThrottleTest, BrakesComeOffWhenTheSliderReturnsToTheTop) {
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud);
    settle();
    hud.slider->setValue(0.3f);
    EXPECT_TRUE(aircraft.plane->AirBrakes);
    hud.slider->setValue(1.0f);
    EXPECT_FALSE(aircraft.plane->AirBrakes);
    EXPECT_FLOAT_EQ(aircraft.plane->m_AirBrakesEffect, 0.6f) << "the last low value's factor";
}

// The aircraft starts without the Player tag, so the search has nothing to find and keeps its
// routine alive. Tagging an object later has to be enough to end it, with no call to the
// scrollbar.
TEST_F(ThrottleTest, SearchPollsForThePlayerAndOnlyThenDrivesTheBrakes) {
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud, "Untagged");
    runSeconds(0.5f);
    EXPECT_FALSE(hud.scrollbar->currentPlayer);
    EXPECT_EQ(world.runningRoutineCount(), 1u) << "still looking";

    hud.slider->setValue(0.5f);
    EXPECT_FLOAT_EQ(engine::input().virtualInput().axis("Vertical"), 0.0f);
    EXPECT_FALSE(aircraft.plane->AirBrakes) << "no aircraft known yet";

    // The tag sits on the collider object below the flight model, as in the templates.
    Ref<SceneObject> collider = world.createObject("Collider", aircraft.object.get());
    collider->setTag("Player");
    // A single frame is too short for the next poll, but a further tenth of a second is enough.
    step();
    EXPECT_FALSE(hud.scrollbar->currentPlayer) << "found by polling, not at once";
    runSeconds(0.1f);
    EXPECT_EQ(hud.scrollbar->currentPlayer, collider);
    // The tagged object is only a child of the one holding the flight model, so the search has to
    // get from the collider to the controller and not expect both on one object.
    EXPECT_EQ(hud.scrollbar->planeController, aircraft.plane);
    EXPECT_EQ(world.runningRoutineCount(), 0u) << "the search ends once found";

    hud.slider->setValue(0.4f);
    EXPECT_TRUE(aircraft.plane->AirBrakes);
    EXPECT_FLOAT_EQ(aircraft.plane->m_AirBrakesEffect, 0.8f);
    expectNoErrors();
}

// Showing the slider looks for the player at once: no frame runs between show and the checks, yet
// the new aircraft is known and no routine is left polling. The old aircraft is destroyed while
// the slider is hidden, so a reference kept from the first search would fail the comparison.
TEST_F(ThrottleTest, SearchStartsAgainEachTimeTheSliderIsShown) {
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud);
    settle();
    ASSERT_EQ(hud.scrollbar->currentPlayer, aircraft.object);

    hud.scrollbar->object().hide();
    world.destroyNow(*aircraft.object);
    Aircraft second = addAircraft(hud);
    hud.scrollbar->object().show();
    EXPECT_EQ(hud.scrollbar->planeController, second.plane);
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(ThrottleTest, LessonHintsFollowModeLevelAndValue) {
    struct Case {
        const char* name;
        int mode;
        int levelno;
        float value;
        bool careerHandled;
        bool handHidden;
    };
    for (const Case& c : {
             Case{"career lesson, brakes side", 0, 1, 0.5f, true, false},
             Case{"career lesson, top: nothing but the brakes", 0, 1, 0.9f, false, false},
             Case{"career, another level", 0, 2, 0.5f, false, false},
             Case{"fighting above 0.3 hides the hand", 1, 1, 0.5f, false, true},
             Case{"fighting at 0.3 keeps it", 1, 3, 0.3f, false, false},
         }) {
        SCOPED_TRACE(c.name);
        state::set(state::keys::Mode, c.mode);
        RunValues::levelno = c.levelno;
        // Both managers exist in each round, so a hint sent to the wrong one shows up in the
        // checks.
        Ref<LessonManager> career = addManager(MissionRole::Career);
        Ref<LessonManager> fighting = addManager(MissionRole::Fighting);
        Hud hud = addHud();
        Aircraft aircraft = addAircraft(hud);
        settle();
        hud.slider->setValue(c.value);
        EXPECT_EQ(career->handled.size(), c.careerHandled ? 1u : 0u);
        if (c.careerHandled) {
            // The lesson receives the slider's own value, not the axis value made from it, which
            // would be 0 for 0.5.
            EXPECT_FLOAT_EQ(career->handled[0], c.value);
        }
        EXPECT_EQ(fighting->handAnim->activeSelf(), !c.handHidden);
        expectNoErrors();
        // The managers were added apart from the HUD and aircraft, so they are destroyed
        // separately before the next round adds new ones.
        world.destroyNow(career->object());
        world.destroyNow(fighting->object());
        removeAll(hud, aircraft);
    }
}

// Mode 1 at 0.5 would normally hide the hand. Under a hidden parent it is already out of sight,
// and its own active flag has to stay set so that it reappears together with the parent.
TEST_F(ThrottleTest, HandHiddenByItsParentIsLeftAlone) {
    state::set(state::keys::Mode, 1);
    Ref<LessonManager> fighting = addManager(MissionRole::Fighting);
    Ref<SceneObject> wrapper = world.createObject("Wrapper");
    fighting->handAnim->setParent(wrapper.get());
    wrapper->hide();
    Hud hud = addHud();
    addAircraft(hud);
    settle();
    hud.slider->setValue(0.5f);
    EXPECT_TRUE(fighting->handAnim->activeSelf());
}

// The handler is called directly so that the exception reaches the test. The brakes are already on
// when it is thrown, which fixes the order: flight effects first, lesson hint last. A missing
// manager therefore costs the hint but not the control.
TEST_F(ThrottleTest, LessonWithoutItsCareerManagerReportsTheFaultAfterTheBrakes) {
    RunValues::levelno = 1;
    Hud hud = addHud();
    Aircraft aircraft = addAircraft(hud);
    settle();
    EXPECT_THROW(hud.scrollbar->HandleInput(0.5f), engine::MissingReference);
    EXPECT_TRUE(aircraft.plane->AirBrakes);
    EXPECT_FLOAT_EQ(engine::input().virtualInput().axis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace contrail::testing
