// Set-up of a career level and the flight it starts: the aircraft and placement each level
// forces, the briefing typed out, the closing of the briefing, the timed events, the HUD tick and
// the in-flight buttons.
#include "career_fixture.h"

namespace contrail::testing {
namespace {

using CareerSetUp = CareerWorld;

// Covers set-up up to the moment before userCall closes the briefing. Each row builds one level
// with addMission and checks the plane it forces, the frozen body, the hidden HUD and main camera,
// the engine state, the cut scene and the level_start event. The rows are picked so that engine
// state, button look and cut scene vary separately, which shows that none of them can be derived
// from another. clearWorld ends every pass, so a row starts without the previous level's objects.
TEST_F(CareerSetUp, AMissionStartsFrozenWithItsPlaneBriefingAndCutScene) {
    struct Case {
        int level;
        int plane;
        bool engineRunning;
        bool offIcon;
        bool firstCutScene;
    };
    for (const Case& c : {
             Case{1, 0, false, true, true},    // the flying lesson
             Case{2, 0, true, false, false},   // engine-running start at power 18
             Case{8, 4, true, false, false},   // the seaplane
             Case{11, 2, false, false, true},  // engine off, the button's look left alone
             Case{17, 4, true, false, false},  // the seaplane again, another start
             Case{22, 0, true, false, true},   // engine running, yet the first sequence
         }) {
        SCOPED_TRACE(c.level);
        // No row expects plane 1, so a set-up that left the index untouched would fail for every
        // level in the table.
        RunValues::carno = 1;  // whatever the menu left, set-up writes the level's plane
        Ref<Gamemanager> g = addMission(c.level);
        EXPECT_EQ(RunValues::carno, c.plane);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(planes[i].root->activeSelf(), i == c.plane) << "plane " << i;
        }
        Plane& p = flown();
        EXPECT_EQ(g->activeplane.get(), p.root.get());
        EXPECT_EQ(g->aeroplaneController.get(), p.controller.get());
        // The start places are indexed from zero: level 17 reads entry 16. The comparison is exact
        // because the aircraft is put on the start itself and the frozen body does not drift from
        // it.
        EXPECT_EQ(p.root->placement().position(),
                  g->PlaneStartTransform[c.level - 1]->placement().position());
        EXPECT_TRUE(p.body->isKinematic) << "frozen until the briefing closes";
        EXPECT_TRUE(g->LargeinstructionPanel->activeSelf());
        EXPECT_FALSE(g->hod->activeSelf());
        EXPECT_FALSE(g->mainCamera->activeSelf());
        // Exactly one of the two sequences may be showing. Level 22 keeps the two columns honest:
        // its engine runs like level 2's, yet it plays the first sequence.
        EXPECT_EQ(p.crash->cutScene->activeSelf(), c.firstCutScene);
        EXPECT_EQ(p.crash->cutScene_2->activeSelf(), !c.firstCutScene);
        EXPECT_EQ(g->leveltext->text, "LEVEL : " + std::to_string(c.level));
        EXPECT_EQ(g->EngineTemp, c.engineRunning);
        // This reads the child's own flag, which can be checked even when the button around it is
        // hidden, as in the rows that start with the engine running.
        EXPECT_EQ(g->EngineStartBtn->child(0)->activeSelf(), c.offIcon);
        EXPECT_EQ(g->EngineStartBtn->activeSelf(), !c.engineRunning);
        if (c.engineRunning) {
            // A start with the engine running has to leave the pilot in control from the first
            // moment: throttle full, speed slider usable and no axis of the body locked. The body
            // is still kinematic here, so the freed axes matter only once the briefing closes.
            EXPECT_FLOAT_EQ(throttleSlider->value(), 1.0f);
            EXPECT_TRUE(speedSlider->interactable);
            EXPECT_EQ(p.body->constraints, 0);
        }
        // Levels 17 and 22 also start with a running engine but keep 40, so the lower limit
        // belongs to level 2 and not to the running start.
        EXPECT_FLOAT_EQ(p.controller->m_MaxEnginePower, c.level == 2 ? 18.0f : 40.0f);
        EXPECT_EQ(g->isCallPending("Level1Call"), c.level == 1);
        // Reading the last event, not a total, keeps the check independent of events that earlier
        // rows may have recorded.
        const auto started = events("level_start");
        ASSERT_FALSE(started.empty());
        ASSERT_EQ(started.back().params.size(), 1u);
        // The parameter name is the key prefix followed by the version, here 1.5, and its value is
        // the level number.
        EXPECT_EQ(started.back().params[0].name, "career_v1.5");
        EXPECT_EQ(started.back().params[0].value, c.level);
        clearWorld();
    }
    expectNoErrors();
}

TEST_F(CareerSetUp, TheVersionKeyUsesTheShortestNumberForm) {
    Ref<Gamemanager> g = addMission(3);
    // A whole version loses its decimal point, so 1.0 gives "1" and not "1.0" or "1.000000". A
    // changed form would send the same version's figures under another name. The three values are
    // exact in binary, so no rounding noise can enter the text.
    for (const auto& [version, key] : std::vector<std::pair<float, std::string>>{
             {1.0f, "career_v1"}, {1.5f, "career_v1.5"}, {2.25f, "career_v2.25"}}) {
        g->version = version;
        EXPECT_EQ(g->careerKey("career_v"), key);
    }
}

TEST_F(CareerSetUp, ALevelOutsideTheCareerLeavesTheAircraftFrozenWhereTheSceneHasIt) {
    // With the level - 1 indexing used for start places, these would reach entries -1, 25 and -4.
    // Set-up has to turn them away before it touches a table.
    for (int bad : {0, 26, -3}) {
        SCOPED_TRACE(bad);
        // A valid index other than zero shows that a refused level neither overwrites the choice
        // nor resets it to the first plane.
        RunValues::carno = 2;
        Ref<Gamemanager> g = addMission(bad);
        EXPECT_EQ(RunValues::carno, 2) << "the plane index stays";
        // This is where the fixture put plane 2, so the aircraft was not moved to some level's
        // start.
        EXPECT_EQ(flown().root->placement().position(), Vec3(2000, 50, 0));
        EXPECT_TRUE(flown().body->isKinematic);
        EXPECT_FALSE(g->LargeinstructionPanel->activeSelf());
        EXPECT_TRUE(g->LargeinstructionPanelText->text.empty());
        clearWorld();
    }
    expectNoErrors();
}

TEST_F(CareerSetUp, TheBriefingTypesOneCharacterEveryTenthOfASecondAndPauseSlowsIt) {
    Ref<Gamemanager> g = addMission(3);
    const std::string full(levels::level(MissionRole::Career, 3).careerBriefing);
    // The first character is there as soon as set-up ends and one more follows every 0.1 s. After
    // 1.0 s that makes 1 + 10 = 11 characters.
    EXPECT_EQ(g->LargeinstructionPanelText->text, full.substr(0, 1));
    runSeconds(1.0f);
    EXPECT_EQ(g->LargeinstructionPanelText->text, full.substr(0, 11));
    g->canvasbtn("pause");
    EXPECT_FLOAT_EQ(engine::time().scale(), 0.0001f);
    // At a scale of 0.0001, 5 s of frames advance the game clock by 0.0005 s, far short of the 0.1
    // s one character needs. The typing runs on scaled time, so pausing needs no separate stop for
    // it.
    runSeconds(5.0f);
    EXPECT_EQ(g->LargeinstructionPanelText->text, full.substr(0, 11)) << "10000 times slower";
    g->canvasbtn("resume");
    // Eleven characters were typed before the pause, so this wait is longer than the rest needs.
    // It also shows that typing stops at the end of the text and does not run past it.
    runSeconds(static_cast<float>(full.size()) * 0.1f);
    EXPECT_EQ(g->LargeinstructionPanelText->text, full);
}

TEST_F(CareerSetUp, ClosingTheBriefingStartsTheFlightAndFindsTheDestination) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    Plane& p = flown();
    EXPECT_TRUE(g->hod->activeSelf());
    EXPECT_FALSE(g->LargeinstructionPanel->activeSelf());
    // The level containers are indexed from zero, so child 2 belongs to level 3 and its neighbour,
    // child 3, has to stay hidden.
    EXPECT_TRUE(g->levels->child(2)->activeSelf());
    EXPECT_FALSE(g->levels->child(3)->activeSelf());
    EXPECT_FALSE(p.body->isKinematic);
    EXPECT_FALSE(p.crash->cutScene->activeSelf());
    EXPECT_FALSE(p.crash->cutScene_2->activeSelf());
    EXPECT_TRUE(g->mainCamera->activeSelf());
    EXPECT_TRUE(g->once);

    // The two waits end at 1.9 s and 2.1 s, on either side of the 2 s at which waitingcall looks
    // for the destination. Code that reads the destination has to cope with it being empty until
    // then.
    runSeconds(1.9f);
    EXPECT_FALSE(g->Distination) << "nothing finds the destination before waitingcall";
    // The clock has three digits and already reads 002 at 1.9 s, so the elapsed time is not simply
    // cut down to whole seconds.
    EXPECT_EQ(g->timetext->text, "002");
    runSeconds(0.2f);
    ASSERT_TRUE(g->Distination);
    EXPECT_EQ(g->Distination->path(), "levels/Level3/Destination");
    // The distance is taken from where the aircraft is now. The display rounds it to the nearest
    // whole number and pads it to five digits, so 1234.6 would read "01235".
    const float expected = glm::distance(p.root->placement().position(), Vec3(0, 0, 1003));
    EXPECT_NEAR(g->Distinationdistance, expected, 0.01f);
    EXPECT_EQ(g->distanceDestination->text, fmt::format("{:05d}", std::lround(expected)));
    expectNoErrors();
}

TEST_F(CareerSetUp, TheTimedEventsOfTheEscortFireAndReturnLevels) {
    {
        // Checks fall at 3.9, 4.1, 5.1, 6.1 and 11.2 s after the briefing closes. The fire and its
        // camera come at about 4 s, the destination at about 5 s. By 6.1 s the camera has gone and
        // the shake and banner are there. The order matters: the pilot gets a destination while
        // the fire is still being shown.
        SCOPED_TRACE("level 5: engine fire");
        Ref<Gamemanager> g = addMission(5);
        g->userCall();
        runSeconds(3.9f);
        EXPECT_FALSE(g->Level5Combustion->activeSelf());
        runSeconds(0.2f);
        EXPECT_TRUE(g->Level5Combustion->activeSelf());
        EXPECT_TRUE(g->CombustionCamera->activeSelf());
        EXPECT_FALSE(g->Distination) << "the destination search waits 5 s in these levels";
        runSeconds(1.0f);
        EXPECT_TRUE(g->Distination);
        runSeconds(1.0f);
        EXPECT_FALSE(g->CombustionCamera->activeSelf());
        EXPECT_TRUE(g->cameraShake->isshake);
        EXPECT_EQ(g->smallinstructiontext->text,
                  "Mayday Mayday. One of the Engine Got fire.\nLand it quickly");
        runSeconds(5.1f);
        EXPECT_FALSE(g->SmallinstructionPanel->activeSelf()) << "the banner closes itself";
    }
    for (int level : {6, 18}) {
        SCOPED_TRACE(level);
        // The previous block leaves its world standing, so it is cleared at the top of each pass
        // here and not at the end.
        clearWorld();
        Ref<Gamemanager> g = addMission(level);
        g->userCall();
        runSeconds(4.1f);
        // Levels 6 and 18 share one escort object and one banner, so a change to either level's
        // event shows in both.
        EXPECT_TRUE(g->level6ProtocolPlane->activeSelf());
        EXPECT_EQ(g->smallinstructiontext->text, "Keep your speed Between 1150 & 1200 Km/hr");
    }
    for (int level : {7, 19}) {
        SCOPED_TRACE(level);
        clearWorld();
        Ref<Gamemanager> g = addMission(level);
        // This is checked before userCall. Without it, the hidden state after 4.1 s could also
        // mean that the plane was never shown.
        EXPECT_TRUE(g->level7ProtocolPlane->activeSelf()) << "shown at set-up";
        g->userCall();
        runSeconds(4.1f);
        EXPECT_FALSE(g->level7ProtocolPlane->activeSelf());
        EXPECT_FLOAT_EQ(g->aeroplaneController->m_MaxEnginePower, 18.0f);
        EXPECT_EQ(g->smallinstructiontext->text, "Get back to your base");
    }
    expectNoErrors();
}

TEST_F(CareerSetUp, TheFirstRingOfAnEscortSwitchesToTheCutSceneOnce) {
    Ref<Gamemanager> g = addMission(13);
    g->userCall();
    runSeconds(2.1f);
    // The flight has to be past waitingcall first, so that the ring's switch is tested with a
    // destination already found.
    ASSERT_TRUE(g->Distination);
    runFrames(3);
    EXPECT_TRUE(g->activeplane->activeSelf()) << "no ring passed yet";
    // The flag stands in for the contact with a ring, which the trigger tests cover. Setting it
    // changes nothing by itself: the next frame's HUD tick reads it and makes the switch.
    g->level6Trigger = true;
    step();
    EXPECT_TRUE(g->blackscreen->activeSelf());
    EXPECT_FALSE(g->activeplane->activeSelf());
    // The dummy takes the place of the flown aircraft, and the fuelling plane's body is released
    // so that physics moves it. The HUD and the camera shake go off in the same frame, as both
    // belong to the aircraft just hidden.
    EXPECT_TRUE(g->level13Dummyplane->activeSelf());
    EXPECT_FALSE(g->level13fuelingPlane->component<engine::physics::Rigidbody>()->isKinematic);
    EXPECT_FALSE(g->hod->activeSelf());
    EXPECT_FALSE(g->cameraShake->enabled());
    runSeconds(2.1f);
    EXPECT_FALSE(g->blackscreen->activeSelf());
    EXPECT_EQ(g->timetext->text, "004") << "the timer keeps counting";
    expectNoErrors();
}

TEST_F(CareerSetUp, TheAttitudeIndicatorFollowsTheFlightModel) {
    Ref<Gamemanager> g = addMission(3);
    g->userCall();
    flown().root->placement().setEulerAngles(Vec3(-10, 0, 20));
    runSeconds(3.0f);
    EXPECT_NEAR(g->RollAngle, g->aeroplaneController->RollAngle(), 1e-6f);
    const float dial = g->roll->placement().localEulerAngles().z;
    // The dial turns by -50 degrees per unit of roll, and engines may report -17.5 degrees as
    // 342.5. Both sides are brought into 0 to 360 first: a roll of 0.35 gives -17.5 + 720 = 702.5,
    // which reduces to 342.5, the same as either reading of the dial.
    EXPECT_NEAR(std::fmod(dial + 360.0f, 360.0f), std::fmod(g->RollAngle * -50.0f + 720.0f, 360.0f),
                0.05f);
    EXPECT_NEAR(g->pitch->placement().localPosition().y, g->PitchAngle * 95.0f, 0.5f);
}

TEST_F(CareerSetUp, EngineGearAndDoubleSpeedButtons) {
    Ref<Gamemanager> g = addMission(3);  // plane 1, engine off
    g->userCall();
    g->Engine();
    EXPECT_TRUE(g->EngineTemp);
    EXPECT_TRUE(speedSlider->interactable);
    EXPECT_FALSE(g->EngineStartBtn->activeSelf());
    // A value other than zero lets the next press show that switching off really empties the
    // slider as well as locking it.
    speedSlider->setValue(0.7f);
    g->Engine();
    EXPECT_FALSE(g->EngineTemp);
    EXPECT_FLOAT_EQ(speedSlider->value(), 0.0f);
    EXPECT_FALSE(speedSlider->interactable);
    g->Engine();
    EXPECT_FLOAT_EQ(speedSlider->value(), 0.0f) << "turning it on again does not refill it";

    AeroplaneController& c = *g->aeroplaneController;
    // Power is changed by steps of 10 and not set to fixed values: 40, gear up 50, double speed
    // 60, gear down 50, double speed off 40. Each button must take back exactly what it added, or
    // the presses would leave a wrong limit when mixed in this order.
    g->GearsBtn();
    EXPECT_TRUE(g->gear);
    EXPECT_TRUE(flown().animator->boolean("Gearclose"));
    EXPECT_FLOAT_EQ(c.m_MaxEnginePower, 50.0f);
    EXPECT_TRUE(c.GearCamera->activeSelf());
    g->DoubleSpeed();
    EXPECT_FLOAT_EQ(c.m_MaxEnginePower, 60.0f) << "gear and double speed add up";
    EXPECT_FLOAT_EQ(c.speedeffect->component<engine::render::ParticleEffect>()->emissionRate,
                    100.0f);
    EXPECT_TRUE(g->speedbtn->child(1)->activeSelf());
    runSeconds(2.0f);
    // The second press must not restart the camera's timer. At 3.1 s after the first press the
    // camera is gone; a restarted timer would keep it until 5 s.
    g->GearsBtn();  // down again 2 s after the first press
    EXPECT_FALSE(g->gear);
    EXPECT_TRUE(flown().animator->boolean("Gearopen"));
    EXPECT_FLOAT_EQ(c.m_MaxEnginePower, 50.0f);
    runSeconds(1.1f);
    EXPECT_FALSE(c.GearCamera->activeSelf()) << "hidden 3 s after the first press";
    g->DoubleSpeed();
    EXPECT_FLOAT_EQ(c.m_MaxEnginePower, 40.0f);
    EXPECT_TRUE(g->speedbtn->child(0)->activeSelf());
    expectNoErrors();
}

TEST_F(CareerSetUp, TheJetsGearLeavesTheEnginePowerAlone) {
    // userCall is not needed here, as the gear button answers while the briefing is still open. In
    // plane 1 the same press raises the limit from 40 to 50.
    Ref<Gamemanager> g = addMission(9);  // plane 3
    g->GearsBtn();
    EXPECT_TRUE(g->gear);
    EXPECT_FLOAT_EQ(g->aeroplaneController->m_MaxEnginePower, 40.0f);
    EXPECT_TRUE(g->aeroplaneController->GearCamera->activeSelf());
}

TEST_F(CareerSetUp, TheFlyingLessonRevealsTheControlsStepByStep) {
    Ref<Gamemanager> g = addMission(1);
    buttonscontroller& b = *g->buttonscontroller;
    // Level1Call is scheduled by set-up, not by the closing of the briefing, so it comes due about
    // 1 s after the level is built.
    runSeconds(1.1f);
    for (const Ref<SceneObject>& button : {b.btn1, b.btn2, b.btn3, b.btn4}) {
        EXPECT_FALSE(button->activeSelf()) << "Level1Call hides the buttons";
    }
    g->userCall();
    // Hidden by hand first, so that Engine has something to reveal.
    b.Throttle->hide();
    g->Engine();
    EXPECT_TRUE(b.Throttle->activeSelf());
    EXPECT_TRUE(g->handAnim->activeSelf());
    EXPECT_EQ(g->smallinstructiontext->text, "Increase the Throttle to move the plane");
    g->HandleInput(0.1f);
    EXPECT_TRUE(g->handAnim->activeSelf()) << "a small move is not enough";
    // The hand is not checked between these calls. The test fixes only that 0.1 is too small and
    // that the hint is gone after 0.6.
    g->HandleInput(0.5f);
    g->HandleInput(0.6f);
    EXPECT_FALSE(g->handAnim->activeSelf());
    runSeconds(6.1f);
    EXPECT_TRUE(b.btn1->activeSelf());
    EXPECT_TRUE(b.btn2->activeSelf());
    EXPECT_TRUE(b.btn1->child(0)->activeSelf());
    EXPECT_EQ(g->smallinstructiontext->text, "Follow the hand gesture");

    // No frame runs between writing the altitude and calling DownArrowAnim, so the flight model
    // cannot overwrite the value. The height that unlocks double speed lies above 40 and no higher
    // than 60.
    g->altitude = 40.0f;
    g->DownArrowAnim();
    EXPECT_FALSE(g->speedbtn->activeSelf());
    g->altitude = 60.0f;
    g->DownArrowAnim();
    EXPECT_TRUE(g->speedbtn->activeSelf());
    EXPECT_TRUE(g->speedbtn->child(2)->activeSelf());
    g->DoubleSpeed();
    EXPECT_FALSE(g->speedbtn->child(2)->activeSelf()) << "the hint goes once used";
    expectNoErrors();
}

TEST_F(CareerSetUp, MusicAndSoundFollowTheStore) {
    // Set-up reads both settings, so they have to be stored before addMission.
    state::set(state::keys::Sound, 1);
    state::set(state::keys::MusicPlay, 0);
    Ref<Gamemanager> g = addMission(3);
    EXPECT_FLOAT_EQ(g->audioSource->volume, -0.8f);
    EXPECT_TRUE(g->musicoff->activeSelf());
    EXPECT_FALSE(g->musicon->activeSelf());
    g->musicOn();
    EXPECT_EQ(state::get(state::keys::MusicPlay), 1);
    EXPECT_NEAR(g->audioSource->volume, 0.2f, 1e-6f);
    EXPECT_TRUE(g->musicon->activeSelf());
    g->musicOff();
    EXPECT_EQ(state::get(state::keys::MusicPlay), 0);
    EXPECT_FLOAT_EQ(g->audioSource->volume, 0.0f);
    // The music buttons work through the volume of one source. Pausing all audio belongs to the
    // Sound setting, which is still on here.
    EXPECT_FALSE(engine::audio::isPaused());
    clearWorld();
    state::set(state::keys::Sound, 0);
    // Music is stored as on, so the pause that follows can come only from the Sound setting.
    state::set(state::keys::MusicPlay, 1);
    addMission(3);
    EXPECT_TRUE(engine::audio::isPaused()) << "stored sound off silences the scene";
}

}  // namespace
}  // namespace contrail::testing
