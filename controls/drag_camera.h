// DragCamera and rotateArea: the orbit view. DragCamera swings its object's heading around the
// aircraft while the player drags, keeping the pitch it had when enabled; drags count only once
// one has started on a rotateArea, and from then on for the rest of the run.
#pragma once

#include "platform/core/component_type.h"
#include "platform/ui/pointer.h"

namespace contrail {

class DragCamera : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<DragCamera>& type);

    /// Brings an angle below -360 up by 360, then one above 360 down by 360, and clamps the
    /// result to [min, max]. Degrees.
    static float ClampAngle(float angle, float min, float max);

    /// @name Fields
    /// The orbited marker; the object tagged "Followcam" when unset or hidden at enabling.
    engine::Ref<engine::SceneObject> target;
    /// Horizontal drag sensitivity.
    float xSpeed = 1.0f;
    /// Vertical drag sensitivity (the pitch is held, so it moves nothing).
    float ySpeed = 1.0f;
    /// Per second: a released drag loses this fraction of its speed each second.
    float smoothTime = 3.0f;
    /// Heading of the camera, degrees.
    float rotationYAxis = 0.0f;
    /// Pitch of the camera, degrees; always startingVelocityX after a frame.
    float rotationXAxis = 0.0f;
    /// Drag velocities, degrees per frame.
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    /// The camera's pitch when enabled, degrees.
    float startingVelocityX = 0.0f;

  protected:
    void onEnabled() override;
    void onAfterFrame() override;
};

class rotateArea : public engine::Behaviour, public engine::ui::DragHandler {
  public:
    static void describe(engine::TypeBuilder<rotateArea>& type);

    /// Starts the routine that disables the DragCamera on `Camera` after twoSec; its handle is
    /// kept in ienum, and a drag on the area named "TouchArea" stops it.
    void disableDragCamera();

    /// A drag has started on some rotate area; shared by all and never cleared during a run.
    static inline bool isRotating = false;

    /// @name Fields
    /// Held only.
    engine::Ref<engine::SceneObject> activePlane;
    /// The object carrying the DragCamera.
    engine::Ref<engine::SceneObject> Camera;
    /// The pending disableDragCamera routine, if any.
    engine::RoutineHandle ienum;
    engine::Wait twoSec{2.0f};

    void onDrag(const engine::ui::PointerEventData& event) override;

  private:
    engine::Routine disableDragCameraRoutine();
};

}  // namespace contrail
