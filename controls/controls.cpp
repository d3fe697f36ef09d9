/*
 * Fills the shared component registry with ten behaviours, from input sources to cameras, pairing
 * each class with a string name in a single call.
 */
#include "controls/controls.h"

#include "controls/aeroplane_user_control.h"
#include "controls/buttons_controller.h"
#include "controls/camera_ground_clearance.h"
#include "controls/camera_shake.h"
#include "controls/control_mode_indicator.h"
#include "controls/drag_camera.h"
#include "controls/input_axis_scrollbar.h"
#include "controls/plane_camera.h"
#include "controls/tilt_input.h"

namespace contrail {

void registerControlsComponents() {
    engine::ComponentRegistry& registry = engine::componentRegistry();
    // Scenes refer to a behaviour by this string, not by its C++ type, so a class can be renamed
    // freely while a changed string no longer matches the scenes that use the old one.
    registry.add<TiltInput>("TiltInput");
    registry.add<buttonscontroller>("buttonscontroller");
    registry.add<InputAxisScrollbar>("InputAxisScrollbar");
    registry.add<AeroplaneUserControl4Axis>("AeroplaneUserControl4Axis");
    registry.add<PlaneCamera>("PlaneCamera");
    registry.add<DragCamera>("DragCamera");
    registry.add<rotateArea>("rotateArea");
    registry.add<CameraShake>("CameraShake");
    registry.add<CameraGroundClearance>("CameraGroundClearance");
    registry.add<ControlModeIndicator>("ControlModeIndicator");
}

}  // namespace contrail
