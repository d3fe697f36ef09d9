// The flying lessons' tutorials: a step tutorial that points an arrow at one control after
// another and advances on every tap, and the timed hints of the first lesson (the throttle
// swipe, then the pitch buttons once the aircraft climbs).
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

}  // namespace contrail
