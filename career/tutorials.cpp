/*
 * Guides a new player through the first lesson, first by a tapped tour of the controls and then by
 * hints in flight. TutorialGate decides at creation whether the tour appears; from there each tap
 * runs through Next and its subscribers to onNextPressed, which shows another step or opens the
 * briefing. In flight, LessonCues forwards the engine click and the first throttle push to
 * Level1Tutorial, whose timers reveal two more buttons. Finishing the tour in career mode stores
 * StepTutorialDone, the value the gate reads next time.
 */
#include "career/tutorials.h"

#include <cmath>

#include <fmt/format.h>

#include "career/gamemanager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/layout.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail {

namespace {

constexpr std::string_view kThrottleHint = "Increase the Throttle to move the plane";

engine::Ref<Gamemanager> requireCareer() {
    engine::Ref<Gamemanager> found = Gamemanager::Instance();
    if (!found) {
        throw engine::MissingReference("the career manager");
    }
    return found;
}

}  // namespace

void Tutorial::describe(engine::TypeBuilder<Tutorial>& type) {
    type.field("arrowPos", &Tutorial::arrowPos).field("info", &Tutorial::info);
}

// ---------------------------------------------------------------------------------------------
// TutorialManager
// ---------------------------------------------------------------------------------------------

void TutorialManager::describe(engine::TypeBuilder<TutorialManager>& type) {
    using T = TutorialManager;
    type.field("tutorialManager", &T::tutorialManager)
        .field("currentTutorialIndex", &T::currentTutorialIndex)
        .field("controls", &T::controls)
        .field("tutorialArrows", &T::tutorialArrows)
        .field("tutorialText", &T::tutorialText)
        .field("manager", &T::manager)
        .method("Next", &T::Next)
        .method("FirstTutorial", &T::FirstTutorial);
}

void TutorialManager::onFirstFrame() {
    // Hiding comes first because FirstTutorial shows control 0 again; the other order would leave
    // the first step without its control.
    for (const engine::Ref<engine::SceneObject>& control : controls) {
        control->hide();
    }
    FirstTutorial();
    onNextEvent.push_back([this](TutorialManager& sender) { onNextPressed(sender); });
}

void TutorialManager::showStep(std::size_t index, bool localRotation) {
    const engine::Ref<Tutorial>& step = tutorialManager.at(index);
    engine::Placement& arrow = tutorialArrows->placement();
    arrow.setPosition(step->arrowPos->placement().position());
    // The first step takes the rotation relative to the parent, every later one the world's.
    if (localRotation) {
        arrow.setLocalRotation(step->arrowPos->placement().localRotation());
    } else {
        arrow.setRotation(step->arrowPos->placement().rotation());
    }
    if (auto box = tutorialArrows->component<engine::ui::RectBox>()) {
        if (auto spot = step->arrowPos->component<engine::ui::RectBox>()) {
            box->anchorMin = spot->anchorMin;
            box->anchorMax = spot->anchorMax;
            box->pivot = spot->pivot;
            box->anchoredPosition = spot->anchoredPosition;
        }
    }
    tutorialText->text = step->info;
    // Earlier controls are not hidden, so they add up: after step 2, controls 0 to 2 are visible.
    // A controls list shorter than the steps throws here, when arrow and text have already
    // changed.
    controls.at(index)->show();
}

void TutorialManager::FirstTutorial() {
    showStep(0, true);
}

void TutorialManager::onFrameTick() {
    if (engine::input().pointer().wentDown) {
        Next();
    }
}

void TutorialManager::Next() {
    // A copy: a subscriber may change the list.
    const auto subscribers = onNextEvent;
    for (const auto& subscriber : subscribers) {
        subscriber(*this);
    }
}

void TutorialManager::onNextPressed(TutorialManager& /*sender*/) {
    const int next = currentTutorialIndex + 1;
    // With three steps the taps give 1, 2 and then 3, which equals the size: the third tap ends
    // the tour and the index stays at 2.
    if (next != static_cast<int>(tutorialManager.size())) {
        currentTutorialIndex = next;
        showStep(static_cast<std::size_t>(next), false);
        return;
    }
    // In other modes the tour stops at its last step, still enabled, and manager is not touched,
    // so it may be empty there.
    if (state::get(state::keys::Mode) != state::mode::Career) {
        return;
    }
    manager->LargeinstructionPanel->show();
    state::set(state::keys::StepTutorialDone, 1);
    manager->tutorialPanel->hide();
    // Without this, the next tap would come back through onFrameTick and open the briefing panel
    // again.
    setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// TutorialGate
// ---------------------------------------------------------------------------------------------

void TutorialGate::describe(engine::TypeBuilder<TutorialGate>& type) {
    type.field("tutorial", &TutorialGate::tutorial);
}

bool TutorialGate::tutorialDue() {
    return storedMissionRole() == MissionRole::Career && RunValues::levelno == 1 &&
           state::get(state::keys::StepTutorialDone) != 1;
}

void TutorialGate::onCreated() {
    if (tutorialDue()) {
        return;
    }
    // Disabled as well as hidden: its tap test must never run where it does not belong.
    if (tutorial) {
        tutorial->setEnabled(false);
    }
    object().hide();
}

// ---------------------------------------------------------------------------------------------
// Level1Tutorial
// ---------------------------------------------------------------------------------------------

void Level1Tutorial::describe(engine::TypeBuilder<Level1Tutorial>& type) {
    using L = Level1Tutorial;
    type.field("throttleSwipeAnimObject", &L::throttleSwipeAnimObject)
        .field("buttonscontroller", &L::buttonscontroller)
        .method("Fun1EngineOn", &L::Fun1EngineOn)
        .method("Fun2SlideON", &L::Fun2SlideON)
        .method("ThrottleAnimOff", &L::ThrottleAnimOff)
        .method("UpArrowAnim", &L::UpArrowAnim)
        .method("DownArrowAnim", &L::DownArrowAnim);
}

void Level1Tutorial::Fun1EngineOn() {}

void Level1Tutorial::Fun2SlideON() {
    engine::Ref<Gamemanager> career = requireCareer();
    career->EngineStartBtn->child(0)->hide();
    throttleSwipeAnimObject->show();
    // Showing the throttle here is what makes the rest reachable: a push of it leads through
    // LessonCues to ThrottleAnimOff.
    buttonscontroller->Throttle->show();
    career->InstructionFun(kThrottleHint, true);
}

void Level1Tutorial::ThrottleAnimOff() {
    throttleSwipeAnimObject->hide();
    // Counted from the push, btn1 appears at 6 seconds, the first altitude check comes at 12, and
    // further checks follow at 15, 18 and so on.
    callLater("UpArrowAnim", 6.0f, [this] { UpArrowAnim(); });
}

void Level1Tutorial::UpArrowAnim() {
    buttonscontroller->btn1->show();
    buttonscontroller->btn1->child(0)->show();
    callRepeating("DownArrowAnim", 6.0f, 3.0f, [this] { DownArrowAnim(); });
}

void Level1Tutorial::DownArrowAnim() {
    engine::Ref<Gamemanager> career = requireCareer();
    // Polled because the climb has no fixed moment; exactly 50 is not enough. Once btn2 is shown
    // the checks go on but do nothing, unless it is hidden again.
    if (career->altitude > 50.0f && !buttonscontroller->btn2->activeSelf()) {
        buttonscontroller->btn2->show();
        buttonscontroller->btn2->child(0)->show();
    }
}

// ---------------------------------------------------------------------------------------------
// SwipeHint
// ---------------------------------------------------------------------------------------------

void SwipeHint::describe(engine::TypeBuilder<SwipeHint>& type) {
    type.field("from", &SwipeHint::from)
        .field("to", &SwipeHint::to)
        .field("seconds", &SwipeHint::seconds);
}

void SwipeHint::onEnabled() {
    // Each showing starts at `from`, and placing at once keeps the hand from appearing for a
    // moment where it last stopped.
    elapsed_ = 0.0f;
    place();
}

void SwipeHint::onFrameTick() {
    elapsed_ += engine::time().delta();
    place();
}

void SwipeHint::place() {
    engine::Ref<engine::ui::RectBox> box = object().component<engine::ui::RectBox>();
    if (!box) {
        throw engine::MissingReference(fmt::format("a RectBox on {}", object().path()));
    }
    // With 1.2 seconds a cycle and 1.5 elapsed, fmod leaves 0.3, so t is 0.25 and easing makes it
    // about 0.156; with the default ends the hand is then 31.25 units along. A zero or negative
    // duration skips the division and rests at `to`.
    const float t = seconds > 0.0f ? std::fmod(elapsed_, seconds) / seconds : 1.0f;
    // Eased at both ends, as a finger starts and stops.
    box->anchoredPosition = glm::mix(from, to, t * t * (3.0f - 2.0f * t));
}

// ---------------------------------------------------------------------------------------------
// LessonCues
// ---------------------------------------------------------------------------------------------

void LessonCues::describe(engine::TypeBuilder<LessonCues>& type) {
    type.field("lesson", &LessonCues::lesson)
        .field("throttlePushed", &LessonCues::throttlePushed)
        .method("EnginePressed", &LessonCues::EnginePressed)
        .method("ThrottleMoved", &LessonCues::ThrottleMoved);
}

void LessonCues::EnginePressed() {
    if (isLive()) {
        lesson->Fun2SlideON();
    }
}

void LessonCues::ThrottleMoved(float value) {
    if (!isLive() || throttlePushed || value <= Gamemanager::kThrottlePush) {
        return;
    }
    // Latched on the first push that counts. Without it each further slider move above the
    // threshold would queue another UpArrowAnim, and with it another repeating altitude check.
    throttlePushed = true;
    lesson->ThrottleAnimOff();
}

}  // namespace contrail
