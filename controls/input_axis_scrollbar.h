// InputAxisScrollbar: the throttle slider's handler. It writes the throttle axis ("Vertical"),
// drives the aircraft's air brakes from the slider's lower part, and feeds the lessons' throttle
// hints. It finds the aircraft by the tag "Player", polling until one exists.
#pragma once

#include <string>

#include "flight/aeroplane_controller.h"
#include "platform/core/component_type.h"
#include "platform/ui/controls.h"

namespace contrail {

class InputAxisScrollbar : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<InputAxisScrollbar>& type);

    /// The slider's value-changed event, value 0..1. Bottom asks the throttle to fall at full
    /// rate, the middle holds it, the top raises it; below the top fifth of the slider's range
    /// the air brakes are on, their drag factor twice the value.
    void HandleInput(float value);

    /// @name Fields
    /// The virtual axis the slider writes; "Vertical" in the game.
    std::string axis = "Vertical";
    /// The throttle slider (its value and maximum are read).
    engine::Ref<engine::ui::Slider> speedSlider;
    /// The object tagged "Player", once found.
    engine::Ref<engine::SceneObject> currentPlayer;
    /// The flight model on (or above) currentPlayer.
    engine::Ref<AeroplaneController> planeController;
    /// Polling interval of the player search.
    engine::Wait zeroPointOne{0.1f};

  protected:
    void onEnabled() override;

  private:
    engine::Routine searchPlayer();

    engine::RoutineHandle search_;
};

}  // namespace contrail
