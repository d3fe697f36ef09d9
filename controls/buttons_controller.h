// buttonscontroller: the HUD's control buttons. It holds the flags of the held pitch and roll
// buttons for the pilot component, and switches between button mode and tilt mode, remembering
// the choice in stored "ButtonControls".
#pragma once

#include "controls/tilt_input.h"
#include "platform/core/component_type.h"

namespace contrail {

class buttonscontroller : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<buttonscontroller>& type);

    /// @name Operations the HUD's buttons are bound to (press and release of each)
    void UP_pointerDown();
    void UP_pointerUp();
    /// Also the flying lesson's hook: the first press while the hand hint shows is reported.
    void Down_pointerDown();
    void Down_pointerUp();
    /// Ignored in career level 1, the flying lesson.
    void Right_pointerDown();
    void Right_pointerUp();
    /// Ignored in career level 1.
    void Left_pointerDown();
    void Left_pointerUp();
    /// Button mode: shows the four buttons and their background, stores the choice.
    void ControlsButton();
    /// Tilt mode: calibrates both tilt sources to the pose the device is held in, enables them,
    /// stores the choice and hides the buttons.
    void ControlsTilt();
    /// Shows the career manager's double-speed button with its hint; 3 s after the lesson hook.
    void LateCall();

    /// @name Fields
    /// The throttle slider's object.
    engine::Ref<engine::SceneObject> Throttle;
    /// The HUD's control-mode button; held only.
    engine::Ref<engine::SceneObject> controlbtn;
    /// btn1 and btn2 are the pitch buttons (up, down), btn3 and btn4 the roll buttons; child 0
    /// of btn1 is the lesson's hand hint.
    engine::Ref<engine::SceneObject> btn1;
    engine::Ref<engine::SceneObject> btn2;
    engine::Ref<engine::SceneObject> btn3;
    engine::Ref<engine::SceneObject> btn4;
    /// Background behind the four buttons.
    engine::Ref<engine::SceneObject> bg;
    /// Pitch source (sideways axis) and roll source (forward axis).
    engine::Ref<TiltInput> tiltInputV;
    engine::Ref<TiltInput> tiltInputH;
    bool up = false;
    bool Low = false;
    bool Left = false;
    bool Right = false;
    /// True in button mode, false in tilt mode.
    bool Controls = false;
    /// A pitch button was released and none has been pressed since.
    bool uppress = false;
    bool uppressRollRight = false;
    bool uppressRollLeft = false;

  protected:
    void onFirstFrame() override;
};

}  // namespace contrail
