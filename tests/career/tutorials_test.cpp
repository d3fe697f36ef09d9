// The lessons' tutorials: the step tutorial advanced by taps, and the first lesson's hints.
#include "career_fixture.h"

namespace contrail::testing {
namespace {

// Adds to the career world the two things a step tutorial needs: a screen tap and a tutorial built
// from numbered steps. A test calls addMission first, because addSteps hangs the tutorial on the
// manager's panel, then runs one frame to show step 0 and taps its way on.
class CareerTutorials : public CareerWorld {
  protected:
    // Press and release take a frame each, and beginFrame before each drops the previous frame's
    // edge. The pointer ends up released, so the next tap is a new press and moves on by one step,
    // not several.
    void tap() {
        engine::input().beginFrame();
        engine::input().pointerDown({10.0f, 10.0f});
        step();
        engine::input().beginFrame();
        engine::input().pointerUp({10.0f, 10.0f});
        step();
    }

    Ref<TutorialManager> addSteps(int count) {
        Ref<SceneObject> holder = world.createObject("Tutorial", manager->tutorialPanel.get());
        // The holder stays inactive until all steps and controls are attached. Otherwise the
        // tutorial could wake with its lists still empty.
        holder->setActive(false);
        Ref<TutorialManager> tutorial = holder->addComponent<TutorialManager>();
        tutorial->manager = manager;
        tutorial->tutorialArrows = world.createObject("Arrow", holder.get());
        tutorial->tutorialText =
            world.createObject("Info", holder.get())->addComponent<engine::ui::Text>();
        for (int i = 0; i < count; ++i) {
            Ref<SceneObject> stepObject =
                world.createObject("Step" + std::to_string(i), holder.get());
            // Every step gets its own place and angle, and is its own arrow position: step 1 lies
            // at (100, 10, 0), turned by 30 degrees. An arrow left at the wrong step therefore
            // shows.
            stepObject->placement().setPosition(Vec3(100.0f * static_cast<float>(i), 10, 0));
            stepObject->placement().setEulerAngles(Vec3(0, 0, 30.0f * static_cast<float>(i)));
            Ref<Tutorial> stepInfo = stepObject->addComponent<Tutorial>();
            stepInfo->arrowPos = stepObject;
            stepInfo->info = "step " + std::to_string(i);
            tutorial->tutorialManager.push_back(stepInfo);
            // The controls run parallel to the steps, with the same index. They are made outside
            // the tutorial's panel, so hiding the panel does not hide them.
            tutorial->controls.push_back(world.createObject("Control" + std::to_string(i)));
        }
        holder->setActive(true);
        return tutorial;
    }
};

TEST_F(CareerTutorials, EachTapAdvancesOneStepAndTheLastHandsOverToTheBriefing) {
    Ref<Gamemanager> g = addMission(1);
    // Hidden first, so that its return after the last tap proves the hand-over.
    g->LargeinstructionPanel->hide();
    Ref<TutorialManager> t = addSteps(3);
    step();
    EXPECT_EQ(t->tutorialText->text, "step 0");
    EXPECT_TRUE(t->controls[0]->activeSelf());
    EXPECT_FALSE(t->controls[1]->activeSelf());
    tap();
    EXPECT_EQ(t->currentTutorialIndex, 1);
    EXPECT_EQ(t->tutorialText->text, "step 1");
    EXPECT_EQ(t->tutorialArrows->placement().position(), Vec3(100, 10, 0));
    EXPECT_TRUE(t->controls[0]->activeSelf()) << "earlier controls stay shown";
    EXPECT_TRUE(t->controls[1]->activeSelf());
    tap();
    EXPECT_EQ(t->tutorialText->text, "step 2");
    // Showing the last step is not enough. The tutorial is stored as done only by the tap that
    // leaves it, so a player who quits here sees it again.
    EXPECT_EQ(state::get(state::keys::StepTutorialDone), 0);
    tap();
    EXPECT_TRUE(g->LargeinstructionPanel->activeSelf());
    EXPECT_FALSE(g->tutorialPanel->activeSelf());
    EXPECT_EQ(state::get(state::keys::StepTutorialDone), 1);
    EXPECT_FALSE(t->enabled());
    expectNoErrors();
}

TEST_F(CareerTutorials, InFightingModeTheLastStepStays) {
    Ref<Gamemanager> g = addMission(1);
    state::set(state::keys::Mode, state::mode::Fighting);
    Ref<TutorialManager> t = addSteps(1);
    step();
    // One tap would leave the only step and a second would go past the end of the list. Neither
    // may happen in this mode, nor may the tutorial be stored as done.
    tap();
    tap();
    EXPECT_EQ(t->tutorialText->text, "step 0");
    EXPECT_TRUE(t->enabled());
    EXPECT_TRUE(g->tutorialPanel->activeSelf());
    EXPECT_EQ(state::get(state::keys::StepTutorialDone), 0);
}

TEST_F(CareerTutorials, TheFirstLessonShowsThePitchButtonsAsTheAircraftClimbs) {
    Ref<Gamemanager> g = addMission(1);
    flown().controller->isAI = true;  // the test sets the altitude the flight model would write
    Ref<SceneObject> holder = world.createObject("Level1Tutorial");
    Ref<Level1Tutorial> lesson = holder->addComponent<Level1Tutorial>();
    lesson->buttonscontroller = g->buttonscontroller;
    lesson->throttleSwipeAnimObject = world.createObject("Swipe", holder.get());
    lesson->throttleSwipeAnimObject->hide();
    buttonscontroller& b = *g->buttonscontroller;
    runSeconds(1.1f);  // Level1Call has hidden the buttons

    // Shown by hand, so that Fun2SlideON has something to hide.
    g->EngineStartBtn->child(0)->show();
    lesson->Fun2SlideON();
    EXPECT_FALSE(g->EngineStartBtn->child(0)->activeSelf());
    EXPECT_TRUE(lesson->throttleSwipeAnimObject->activeSelf());
    EXPECT_EQ(g->smallinstructiontext->text, "Increase the Throttle to move the plane");
    lesson->ThrottleAnimOff();
    EXPECT_FALSE(lesson->throttleSwipeAnimObject->activeSelf());
    runSeconds(6.1f);
    EXPECT_TRUE(b.btn1->activeSelf());
    EXPECT_TRUE(b.btn1->child(0)->activeSelf());
    g->altitude = 30.0f;
    // After this long wait at 30 the button is still hidden, yet it appears within 3.1 s of the
    // climb to 80. The lesson has to keep testing the altitude, since a single test would have
    // failed for good.
    runSeconds(9.0f);
    EXPECT_FALSE(b.btn2->activeSelf()) << "below 50 the down button stays hidden";
    g->altitude = 80.0f;
    runSeconds(3.1f);
    EXPECT_TRUE(b.btn2->activeSelf());
    EXPECT_TRUE(b.btn2->child(0)->activeSelf());
    expectNoErrors();
}

TEST_F(CareerTutorials, TheSwipeHintSlidesUpAgainAndAgainWhileItShows) {
    Ref<SceneObject> hint = world.createObject("Hint");
    hint->hide();
    Ref<engine::ui::RectBox> box = hint->addComponent<engine::ui::RectBox>();
    Ref<SwipeHint> swipe = hint->addComponent<SwipeHint>();
    swipe->from = {-100.0f, -150.0f};
    swipe->to = {-100.0f, 150.0f};
    swipe->seconds = 1.0f;
    hint->show();
    // No frame has run since show, so the start position is set on activation and the hint does
    // not flash at an old place.
    EXPECT_EQ(box->anchoredPosition, swipe->from);
    runSeconds(0.5f);
    EXPECT_NEAR(box->anchoredPosition.y, 0.0f, 20.0f) << "half way up";
    runSeconds(0.45f);
    // The slide covers 300 units in 1 s. At a steady speed it would be at 135 after 0.95 s and
    // back at -135 after 1.05 s, short of both limits of 140. The movement has to be slower near
    // its ends.
    EXPECT_GT(box->anchoredPosition.y, 140.0f) << "near the top";
    runSeconds(0.1f);
    EXPECT_LT(box->anchoredPosition.y, -140.0f) << "back at the bottom";
    hint->hide();
    // Hidden part way through a slide; without a restart the next showing would carry on from
    // there.
    runSeconds(0.5f);
    hint->show();
    EXPECT_EQ(box->anchoredPosition, swipe->from) << "each showing starts at the bottom";
    EXPECT_EQ(box->anchoredPosition.x, -100.0f);
    expectNoErrors();
}

}  // namespace
}  // namespace contrail::testing
