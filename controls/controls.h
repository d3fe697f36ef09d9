// The controls module's entry point: registers the control and camera behaviours in the
// component registry under their documented names, so scenes can carry them and bind the HUD's
// buttons, slider and touch areas to their operations.
#pragma once

namespace contrail {

/// Registers buttonscontroller, TiltInput, InputAxisScrollbar, AeroplaneUserControl4Axis,
/// PlaneCamera, DragCamera, rotateArea and CameraShake. Calling again is harmless.
void registerControlsComponents();

}  // namespace contrail
