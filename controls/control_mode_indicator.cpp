/*
 * Polls the mode on every frame tick and keeps no copy of it, so no caller has to announce a
 * change; the buttons reference and both images must be set before the first tick.
 */
#include "controls/control_mode_indicator.h"

namespace contrail {

void ControlModeIndicator::describe(engine::TypeBuilder<ControlModeIndicator>& type) {
    using T = ControlModeIndicator;
    type.field("buttons", &T::buttons)
        .field("buttonsMode", &T::buttonsMode)
        .field("tiltMode", &T::tiltMode)
        .field("activeColor", &T::activeColor)
        .field("inactiveColor", &T::inactiveColor);
}

void ControlModeIndicator::onFrameTick() {
    const bool buttonMode = buttons->Controls;
    buttonsMode->color = buttonMode ? activeColor : inactiveColor;
    tiltMode->color = buttonMode ? inactiveColor : activeColor;
}

}  // namespace contrail
