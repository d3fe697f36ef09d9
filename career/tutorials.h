// The flying lessons' tutorials: a step tutorial that points an arrow at one control after
// another and advances on every tap, the gate that lets it show only to a new player of the first
// lesson, and the timed hints of that lesson (the throttle swipe, then the pitch buttons once the
// aircraft climbs) with the cues that start them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/buttons_controller.h"
#include "platform/core/component_type.h"
#include "platform/ui/graphics.h"

namespace contrail {

class Gamemanager;

/// One step of the step tutorial, on an object of its own so a scene lists steps by reference.
class Tutorial : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Tutorial>& type);

    /// Where the arrow stands for this step and how it is turned.
    engine::Ref<engine::SceneObject> arrowPos;
    /// The explanation shown for this step.
    std::string info;
};

/// Interface steps: when the arrow and a step's arrowPos both carry a RectBox (siblings on one
/// canvas), the arrow also takes the step's anchors, pivot and anchored position, so it stands
/// where arrowPos stands on every screen; it keeps its own size.
class TutorialManager : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<TutorialManager>& type);

    /// Raises onNextEvent with this manager as sender.
    void Next();
    /// Advances one step; at the last step hands over to the briefing (career mode only).
    void onNextPressed(TutorialManager& sender);
    void FirstTutorial();

    /// @name Fields
    std::vector<engine::Ref<Tutorial>> tutorialManager;
    /// Subscribers of a tap; onNextPressed is the one the manager adds.
    std::vector<std::function<void(TutorialManager&)>> onNextEvent;
    int currentTutorialIndex = 0;
    /// The control each step reveals, same index as the steps.
    std::vector<engine::Ref<engine::SceneObject>> controls;
    engine::Ref<engine::SceneObject> tutorialArrows;
    engine::Ref<engine::ui::Text> tutorialText;
    engine::Ref<Gamemanager> manager;

  protected:
    void onFirstFrame() override;
    void onFrameTick() override;

  private:
    void showStep(std::size_t index, bool localRotation);
};

/// On the step tutorial's panel: when the scene starts it hides the panel and disables
/// `tutorial`, unless this is career level 1 and the player has not finished the tutorial yet
/// (stored "FirstTime" is not 1), so a returning player goes straight to the briefing.
class TutorialGate : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<TutorialGate>& type);

    /// Career level 1 of a player who has not finished the step tutorial.
    static bool tutorialDue();

    engine::Ref<TutorialManager> tutorial;

  protected:
    void onCreated() override;
};

class Level1Tutorial : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<Level1Tutorial>& type);

    void Fun1EngineOn();
    void Fun2SlideON();
    void ThrottleAnimOff();
    void UpArrowAnim();
    void DownArrowAnim();

    engine::Ref<engine::SceneObject> throttleSwipeAnimObject;
    engine::Ref<contrail::buttonscontroller> buttonscontroller;
};

/// The hand that swipes the throttle: while shown it slides its interface object from `from` to
/// `to` (anchored positions, reference units) every `seconds`, then starts over.
class SwipeHint : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<SwipeHint>& type);

    engine::Vec2 from{0.0f, 0.0f};
    engine::Vec2 to{0.0f, 200.0f};
    float seconds = 1.2f;

  protected:
    void onEnabled() override;
    void onFrameTick() override;

  private:
    void place();
    float elapsed_ = 0.0f;
};

/// The scene binds the engine button's click and the throttle slider's value to these. They act
/// only while this behaviour is live, so it sits in the first lesson's container, which shows in
/// level 1 alone, from the briefing's close on.
class LessonCues : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<LessonCues>& type);

    /// The engine was started: the throttle swipe and its banner.
    void EnginePressed();
    /// The first push of the throttle above 0.2 ends the swipe; later moves do nothing.
    void ThrottleMoved(float value);

    engine::Ref<Level1Tutorial> lesson;
    /// The throttle has been pushed once.
    bool throttlePushed = false;
};

}  // namespace contrail
