/*
 * Turns the HUD's press and release events into flags that another component can poll: a press
 * sets up, Low, Left or Right, and the matching release clears it. The first frame picks a mode
 * from the level and the stored setting; after that ControlsButton and ControlsTilt each change
 * the Controls flag, the buttons' visibility and the stored setting together. A level with a
 * button lesson also takes its next step from these handlers.
 */
#include "controls/buttons_controller.h"

#include "controls/mission_hooks.h"
#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "state/keys.h"

namespace contrail {

void buttonscontroller::describe(engine::TypeBuilder<buttonscontroller>& type) {
    using B = buttonscontroller;
    type.field("Throttle", &B::Throttle)
        .field("controlbtn", &B::controlbtn)
        .field("btn1", &B::btn1)
        .field("btn2", &B::btn2)
        .field("btn3", &B::btn3)
        .field("btn4", &B::btn4)
        .field("bg", &B::bg)
        .field("tiltInputV", &B::tiltInputV)
        .field("tiltInputH", &B::tiltInputH)
        .field("up", &B::up)
        .field("Low", &B::Low)
        .field("Left", &B::Left)
        .field("Right", &B::Right)
        .field("Controls", &B::Controls)
        .field("uppress", &B::uppress)
        .field("uppressRollRight", &B::uppressRollRight)
        .field("uppressRollLeft", &B::uppressRollLeft)
        .method("UP_pointerDown", &B::UP_pointerDown)
        .method("UP_pointerUp", &B::UP_pointerUp)
        .method("Down_pointerDown", &B::Down_pointerDown)
        .method("Down_pointerUp", &B::Down_pointerUp)
        .method("Right_pointerDown", &B::Right_pointerDown)
        .method("Right_pointerUp", &B::Right_pointerUp)
        .method("Left_pointerDown", &B::Left_pointerDown)
        .method("Left_pointerUp", &B::Left_pointerUp)
        .method("ControlsButton", &B::ControlsButton)
        .method("ControlsTilt", &B::ControlsTilt)
        .method("LateCall", &B::LateCall);
}

void buttonscontroller::onFirstFrame() {
    // The flying lesson teaches the buttons, whatever the player chose before.
    const int stored = state::get(state::keys::ButtonControls);
    // The lesson is tested first, so it wins over a stored tilt choice, and ControlsButton then
    // stores button mode. With no lesson and a stored value that is neither mode, nothing runs:
    // Controls stays as it was and the buttons keep the visibility the scene gave them.
    if (runningLevel().buttonLesson || stored == state::controls::Buttons) {
        ControlsButton();
    } else if (stored == state::controls::Tilt) {
        ControlsTilt();
    }
}

void buttonscontroller::UP_pointerDown() {
    uppress = false;
    up = true;
}

void buttonscontroller::UP_pointerUp() {
    uppress = true;
    up = false;
}

void buttonscontroller::Down_pointerDown() {
    if (const levels::Level& level = runningLevel(); level.buttonLesson) {
        engine::Ref<engine::SceneObject> hint = btn1->child(0);
        // Hiding the hint below is what makes this a one-time step: the next press finds it
        // inactive, so the event is sent and LateCall scheduled once for each time the hint is
        // shown.
        if (hint && hint->activeSelf()) {
            engine::log::info("buttonscontroller", "Analytics.Level.Up.Button");
            engine::sendEvent("L_1_Sequence", {{"Up_Button_PressedV15", level.number}});
            hint->hide();
            callLater("LateCall", 3.0f, [this] { LateCall(); });
        }
    }
    uppress = false;
    Low = true;
}

void buttonscontroller::Down_pointerUp() {
    uppress = true;
    Low = false;
}

void buttonscontroller::Right_pointerDown() {
    // Only the press is filtered by level. The release always clears the flag, so a roll request
    // cannot stay set after the button is let go.
    if (!runningLevel().flyingLesson) {
        Right = true;
    }
}

void buttonscontroller::Right_pointerUp() {
    Right = false;
}

void buttonscontroller::Left_pointerDown() {
    if (!runningLevel().flyingLesson) {
        Left = true;
    }
}

void buttonscontroller::Left_pointerUp() {
    Left = false;
}

void buttonscontroller::ControlsButton() {
    Controls = true;
    btn1->show();
    btn2->show();
    btn3->show();
    btn4->show();
    bg->show();
    state::set(state::keys::ButtonControls, state::controls::Buttons);
}

void buttonscontroller::ControlsTilt() {
    Controls = false;
    // Both sources are recalibrated before either is enabled, so tilt steering starts from the new
    // rest pose and not from an earlier one.
    tiltInputV->resetTiltAngle_SidewayAxis();
    tiltInputH->resetTiltAngle_ForwardAxis();
    tiltInputV->isUpDownEnable = true;
    tiltInputH->isLeftRightEnable = true;
    state::set(state::keys::ButtonControls, state::controls::Tilt);
    btn1->hide();
    btn2->hide();
    btn3->hide();
    btn4->hide();
    bg->hide();
}

void buttonscontroller::LateCall() {
    // Looked up when the delay ends, not when it starts, so the manager must still be live three
    // seconds after the press; requireMission throws otherwise.
    engine::Ref<engine::SceneObject> speedbtn =
        requireMission(MissionRole::Career)->lessonSpeedButton();
    speedbtn->show();
    speedbtn->child(2)->show();
}

}  // namespace contrail
