/*
 * Passes the slider's value on to the virtual throttle axis and to the aircraft's air brakes. A
 * routine started on enabling looks for the player's aircraft and ends once it has one; until then
 * HandleInput writes the axis and does nothing more.
 */
#include "controls/input_axis_scrollbar.h"

#include "controls/mission_hooks.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "state/keys.h"

namespace contrail {

void InputAxisScrollbar::describe(engine::TypeBuilder<InputAxisScrollbar>& type) {
    using S = InputAxisScrollbar;
    type.field("axis", &S::axis)
        .field("speedSlider", &S::speedSlider)
        .field("currentPlayer", &S::currentPlayer)
        .field("planeController", &S::planeController)
        .method("HandleInput", &S::HandleInput);
}

void InputAxisScrollbar::onEnabled() {
    // One search at a time: re-enabling restarts it rather than adding a second poller.
    stopRoutine(search_);
    search_ = startRoutine(searchPlayer());
}

engine::Routine InputAxisScrollbar::searchPlayer() {
    for (;;) {
        if (engine::Ref<engine::SceneObject> player = engine::world().findByTag("Player")) {
            currentPlayer = player;
            // The tag may sit on the aircraft's collider object, below the flight model.
            planeController = player->componentInParent<AeroplaneController>();
            co_return;
        }
        co_await zeroPointOne;
    }
}

void InputAxisScrollbar::HandleInput(float value) {
    // Maps 0..1 onto -1..1: 0 gives -1, 0.5 gives 0 and 1 gives 1. It comes before the player
    // check so that the axis follows the slider even with no aircraft.
    engine::input().virtualInput().setAxis(axis, value * 2.0f - 1.0f);
    if (!currentPlayer) {
        return;
    }
    // With a maximum of 1 the brakes are off above 0.8. At 0.3 they are on with an effect of 0.6.
    // The early return also means the lesson hooks below run only while braking.
    if (speedSlider->value() > speedSlider->maximum() - 0.2f) {
        planeController->AirBrakes = false;
        return;
    }
    planeController->AirBrakes = true;
    planeController->m_AirBrakesEffect = value * 2.0f;
    if (runningLevel().flyingLesson) {
        requireMission(MissionRole::Career)->HandleInput(value);
    }
    if (state::get(state::keys::Mode) == state::mode::Fighting && value > 0.3f) {
        engine::Ref<engine::SceneObject> handAnim =
            requireMission(MissionRole::Fighting)->throttleHint();
        if (handAnim->activeInHierarchy()) {
            handAnim->hide();
        }
    }
}

}  // namespace contrail
