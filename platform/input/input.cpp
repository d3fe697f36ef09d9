/*
 * Turns touch, pointer and key events into state that readers poll frame by frame. Feeding calls
 * add movement to the deltas and set the edge flags and touch phases, which stay until beginFrame
 * clears them, so beginFrame has to run before the new frame's events and not between feeding and
 * reading. Held state survives that boundary and changes only through a later event or a reset.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace engine {

void Input::beginFrame() {
    // Has to come before the loop below, which would turn finished touches into Stationary ones
    // that stay listed with no finger down.
    std::erase_if(touches_, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    });
    for (Touch& touch : touches_) {
        touch.delta = glm::vec2(0.0f);
        // Began is cleared here too, which lets touchMove report Moved from the touch's second
        // frame on.
        touch.phase = TouchPhase::Stationary;
    }
    pointer_.delta = glm::vec2(0.0f);
    pointer_.wentDown = false;
    pointer_.wentUp = false;
    for (KeyState& key : keys_) {
        key.wentDown = false;
        key.wentUp = false;
    }
    virtual_.beginFrame();
}

// ---------------------------------------------------------------------------------------------
// Touches

Touch* Input::findTouchMutable(int id) {
    const auto it = std::find_if(touches_.begin(), touches_.end(),
                                 [id](const Touch& touch) { return touch.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

const Touch* Input::findTouch(int id) const {
    const auto it = std::find_if(touches_.begin(), touches_.end(),
                                 [id](const Touch& touch) { return touch.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

void Input::touchDown(int id, glm::vec2 position) {
    // A lost up event must not leave two entries for one finger.
    std::erase_if(touches_, [id](const Touch& touch) { return touch.id == id; });
    touches_.push_back(Touch{id, position, glm::vec2(0.0f), TouchPhase::Began});
}

void Input::touchMove(int id, glm::vec2 position) {
    Touch* touch = findTouchMutable(id);
    if (touch == nullptr || touch->phase == TouchPhase::Ended ||
        touch->phase == TouchPhase::Cancelled) {
        return;
    }
    // Needs the old position, so it comes before the assignment. Several moves in one frame add
    // up: from x 10 to 14 and then 11 gives 4 - 3 = 1.
    touch->delta += position - touch->position;
    touch->position = position;
    // A touch keeps Began for its whole first frame, so readers never miss the start.
    if (touch->phase != TouchPhase::Began) {
        touch->phase = TouchPhase::Moved;
    }
}

void Input::touchUp(int id, glm::vec2 position) {
    Touch* touch = findTouchMutable(id);
    if (touch == nullptr) {
        return;
    }
    // The lift can land away from the last reported move; that final stretch still counts.
    touch->delta += position - touch->position;
    touch->position = position;
    touch->phase = TouchPhase::Ended;
}

void Input::touchCancel(int id) {
    Touch* touch = findTouchMutable(id);
    if (touch != nullptr) {
        // No position comes with a cancel, so the touch keeps its last position and this frame's
        // delta.
        touch->phase = TouchPhase::Cancelled;
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer and keys

void Input::movePointerTo(glm::vec2 position) {
    // The first position ever reported is where the pointer starts, not a jump from (0, 0).
    if (pointerPlaced_) {
        pointer_.delta += position - pointer_.position;
    }
    pointer_.position = position;
    pointerPlaced_ = true;
}

void Input::pointerMove(glm::vec2 position) {
    movePointerTo(position);
}

void Input::pointerDown(glm::vec2 position) {
    movePointerTo(position);
    if (!pointer_.held) {
        pointer_.held = true;
        pointer_.wentDown = true;
    }
}

void Input::pointerUp(glm::vec2 position) {
    movePointerTo(position);
    // An up with no press before it moves the pointer but raises no edge.
    if (pointer_.held) {
        pointer_.held = false;
        pointer_.wentUp = true;
    }
}

float Input::pointerAxis(std::string_view name) const {
    if (name == "Mouse X") {
        return pointer_.delta.x;
    }
    if (name == "Mouse Y") {
        return pointer_.delta.y;
    }
    return 0.0f;
}

void Input::keyDown(Key key) {
    KeyState& state = keys_[index(key)];
    if (!state.held) {
        state.held = true;
        state.wentDown = true;
    }
}

void Input::keyUp(Key key) {
    KeyState& state = keys_[index(key)];
    // A press and release inside one frame leave wentDown and wentUp both true with held false, so
    // a quick tap still shows to code that checks the edges.
    if (state.held) {
        state.held = false;
        state.wentUp = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Process-wide instance

namespace {

Input& instance() {
    static Input current;
    return current;
}

}  // namespace

Input& input() {
    return instance();
}

Input& resetInput() {
    // Also forgets that the pointer was placed, so its next report gives no delta.
    instance() = Input{};
    return instance();
}

}  // namespace engine
