// The HUD's control buttons: the mode chosen on the first frame, the flying lesson's rules and
// its analytics hook.
#include <string>

#include "controls_fixture.h"

namespace contrail::testing {
namespace {

using ButtonsTest = ControlsWorld;

// Each row builds a fresh HUD and runs one frame, in which the buttons' controller picks buttons
// or tilt from the level number and the stored choice. The lesson overrides a stored tilt and
// writes 1 back, while an empty store changes neither the look nor the flag. The later tests
// switch modes by hand and press the buttons on the same kind of HUD.
TEST_F(ButtonsTest, FirstFrameChoosesTheModeFromLevelAndStoredChoice) {
    struct Case {
        const char* name;
        int levelno;
        int stored;  // 0: nothing stored yet
        bool buttonsShown;
        bool controls;
        int storedAfter;
    };
    for (const Case& c : {
             Case{"buttons stored", 3, 1, true, true, 1},
             Case{"tilt stored", 3, 2, false, false, 2},
             Case{"the flying lesson plays with buttons whatever was stored", 1, 2, true, true, 1},
             Case{"nothing stored: the scene's look and flag stay", 3, 0, false, true, 0},
         }) {
        SCOPED_TRACE(c.name);
        RunValues::levelno = c.levelno;
        state::set(state::keys::ButtonControls, c.stored);
        // The scene starts with hidden buttons and the flag set, to tell both apart.
        Hud hud = addHud([](Hud& h) {
            // These run on the HUD before its first frame, so the choice made in that frame acts
            // on this starting state.
            for (const Ref<SceneObject>& b : {h.btn1, h.btn2, h.btn3, h.btn4, h.bg}) {
                b->hide();
            }
        });
        step();
        for (const Ref<SceneObject>& b : {hud.btn1, hud.btn2, hud.btn3, hud.btn4, hud.bg}) {
            EXPECT_EQ(b->activeSelf(), c.buttonsShown) << b->name();
        }
        EXPECT_EQ(hud.controller->Controls, c.controls);
        EXPECT_EQ(state::get(state::keys::ButtonControls), c.storedAfter);
        // Tilt input may start only if tilt was stored and the level is not the lesson; otherwise
        // it would steer against the buttons.
        EXPECT_EQ(hud.tiltV->isReadyUpdate, c.stored == 2 && c.levelno != 1);
        // The choice belongs to a HUD's first frame, so every row needs a new one. The input is
        // reset too, so that no press or axis carries over.
        world.destroyNow(*hud.root);
        engine::resetInput();
    }
}

TEST_F(ButtonsTest, TheRunningMissionsLevelRulesWinOverTheRunsLevelNumber) {
    // A manager that plays level 1 by its own row while the run says 3: the lesson applies.
    RunValues::levelno = 3;
    state::set(state::keys::ButtonControls, 2);
    const levels::Level lesson = levels::level(MissionRole::Career, 1);
    Ref<LessonManager> career = addManager(MissionRole::Career);
    // The manager keeps a pointer to this local row, which lives until the end of the test.
    career->ownLevel = &lesson;
    Hud hud = addHud();
    step();
    EXPECT_TRUE(hud.controller->Controls);
    // The stored tilt choice was replaced by buttons, which level 3, the run's own number, would
    // not have done.
    EXPECT_EQ(state::get(state::keys::ButtonControls), 1);
    hud.controller->Right_pointerDown();
    EXPECT_FALSE(hud.controller->Right) << "roll buttons rest in the flying lesson";
    expectNoErrors();
}

TEST_F(ButtonsTest, TiltModeCalibratesAndEnablesBothSources) {
    Hud hud = addHud();
    step();
    // Both flags are cleared so that ControlsTilt has to set them itself.
    hud.tiltV->isUpDownEnable = false;
    hud.tiltH->isLeftRightEnable = false;
    // A pose away from level on both side axes. Without calibration it would steer at once, and
    // the axes below would not be near zero.
    engine::input().setAcceleration(glm::vec3(0.2f, -0.9f, 0.3f));

    hud.controller->ControlsTilt();
    EXPECT_FALSE(hud.controller->Controls);
    EXPECT_TRUE(hud.tiltV->isUpDownEnable);
    EXPECT_TRUE(hud.tiltH->isLeftRightEnable);
    EXPECT_TRUE(hud.tiltV->isReadyUpdate);
    EXPECT_TRUE(hud.tiltH->isReadyUpdate);
    EXPECT_FALSE(hud.btn1->activeSelf());
    EXPECT_EQ(state::get(state::keys::ButtonControls), 2);
    // The pose the player holds now reads as neutral on both axes.
    step();
    // The tolerance is 0.04, enough for a small remainder but far below what the uncorrected pose
    // would give.
    EXPECT_NEAR(engine::input().virtualInput().axis("Mouse X"), 0.0f, 1.0f / 25.0f);
    EXPECT_NEAR(engine::input().virtualInput().axis("Mouse Y"), 0.0f, 1.0f / 25.0f);

    hud.controller->ControlsButton();
    EXPECT_TRUE(hud.controller->Controls);
    EXPECT_TRUE(hud.btn4->activeSelf());
    EXPECT_EQ(state::get(state::keys::ButtonControls), 1);
}

TEST_F(ButtonsTest, TiltModeWithoutATiltSourceEndsAtTheMissingReference) {
    state::set(state::keys::ButtonControls, state::controls::Buttons);
    // The source is taken away before the first frame. That frame still works, because button mode
    // does not need it.
    Hud hud = addHud([](Hud& h) { h.controller->tiltInputH = {}; });
    step();
    EXPECT_THROW(hud.controller->ControlsTilt(), engine::MissingReference);
    // This fixes the order inside ControlsTilt: the flag first, then the tilt sources, then hiding
    // the buttons and storing the choice. A failure in the middle therefore leaves 1 in the store,
    // and the next start has working buttons.
    EXPECT_FALSE(hud.controller->Controls) << "the steps before the fault have run";
    EXPECT_TRUE(hud.btn1->activeSelf()) << "the steps after it have not";
    EXPECT_EQ(state::get(state::keys::ButtonControls), 1);
}

TEST_F(ButtonsTest, RollButtonsAreDeadOnlyInCareerLevelOne) {
    struct Case {
        int mode;
        int levelno;
        bool rolls;
    };
    // Both conditions are needed. Level 2 of mode 0 rolls, and so does level 1 of mode 1, so
    // neither the level number nor the mode may be tested alone.
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{1, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", level " << c.levelno);
        state::set(state::keys::Mode, c.mode);
        RunValues::levelno = c.levelno;
        Hud hud = addHud();
        step();
        hud.controller->Right_pointerDown();
        hud.controller->Left_pointerDown();
        EXPECT_EQ(hud.controller->Right, c.rolls);
        EXPECT_EQ(hud.controller->Left, c.rolls);
        world.destroyNow(*hud.root);
        engine::resetInput();
    }
}

TEST_F(ButtonsTest, LessonHookReportsTheFirstDownPressWhileTheHandShows) {
    RunValues::levelno = 1;
    Ref<LessonManager> career = addManager(MissionRole::Career);
    Hud hud = addHud();
    step();

    // A real touch at the button's centre, so the way from the screen to the handler is tested as
    // well. The hint disappears and the event is queued within this one frame.
    step([&](engine::Input& in) { in.touchDown(0, centre(hud.btn2)); });
    EXPECT_TRUE(hud.controller->Low);
    EXPECT_FALSE(hud.hint->activeSelf());
    ASSERT_EQ(analytics->pendingCount(), 1u);
    const engine::QueuedEvent event = analytics->pendingEvents().front();
    EXPECT_EQ(event.name, "L_1_Sequence");
    ASSERT_EQ(event.params.size(), 1u);
    EXPECT_EQ(event.params[0].name, "Up_Button_PressedV15");
    EXPECT_EQ(event.params[0].value, 1);
    EXPECT_TRUE(engine::log::contains(engine::log::Level::Info, "Analytics.Level.Up.Button"));
    step([&](engine::Input& in) { in.touchUp(0, centre(hud.btn2)); });

    // The hint is gone, so a second press is not reported again.
    hud.controller->Down_pointerDown();
    EXPECT_EQ(analytics->pendingCount(), 1u);

    // The frames run up to just before and just after the 3 s mark that follows the press.
    runSeconds(2.9f);
    EXPECT_FALSE(career->speedbtn->activeSelf());
    runSeconds(0.2f);
    EXPECT_TRUE(career->speedbtn->activeSelf()) << "3 s later the double-speed button shows";
    EXPECT_TRUE(career->speedbtn->child(2)->activeSelf()) << "with its hint";
    expectNoErrors();
}

TEST_F(ButtonsTest, LessonHookStaysQuietOutsideLevelOneOrWithTheHandHidden) {
    for (const bool handShows : {true, false}) {
        // Each pass breaks one of the two conditions: level 2 with the hand showing, then level 1
        // with the hand hidden. The button itself still has to work in both.
        RunValues::levelno = handShows ? 2 : 1;
        Hud hud = addHud([&](Hud& h) { h.hint->setActive(handShows); });
        step();
        hud.controller->Down_pointerDown();
        EXPECT_TRUE(hud.controller->Low);
        // The hint keeps the state it started with, so outside the lesson a press does not hide
        // it.
        EXPECT_EQ(hud.hint->activeSelf(), handShows);
        world.destroyNow(*hud.root);
        engine::resetInput();
    }
    EXPECT_EQ(analytics->pendingCount(), 0u);
    EXPECT_FALSE(world.findByName("Controls"));
}

}  // namespace
}  // namespace contrail::testing
