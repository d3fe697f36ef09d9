// ControlModeIndicator: shows on the HUD which control mode is on. It tints the buttons-mode
// and tilt-mode buttons, the active one bright and the other dimmed, from the control buttons'
// `Controls` flag (true in button mode), so a change by button, key or lesson shows at once.
#pragma once

#include "controls/buttons_controller.h"
#include "platform/core/component_type.h"
#include "platform/ui/graphics.h"

namespace contrail {

class ControlModeIndicator : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<ControlModeIndicator>& type);

    /// @name Fields
    engine::Ref<buttonscontroller> buttons;
    engine::Ref<engine::ui::Image> buttonsMode;
    engine::Ref<engine::ui::Image> tiltMode;
    engine::Color activeColor{1.0f, 0.61f, 0.16f, 0.91f};
    engine::Color inactiveColor{0.42f, 0.48f, 0.54f, 0.6f};

  protected:
    void onFrameTick() override;
};

}  // namespace contrail
