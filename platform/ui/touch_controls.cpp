/*
 * Pointer events on these controls become writes to the virtual-input layer, under the name held
 * in axisName or buttonName. Each control counts the pointers on it, so lifting one of two fingers
 * changes nothing; the last up, or being disabled, brings the count to 0 and ends the hold.
 */
#include "platform/ui/touch_controls.h"

#include <algorithm>

#include "platform/input/input.h"

namespace engine::ui {

// ---------------------------------------------------------------------------------------------
// TouchAxisButton

void TouchAxisButton::describe(TypeBuilder<TouchAxisButton>& type) {
    type.field("axisName", &TouchAxisButton::axisName)
        .field("value", &TouchAxisButton::value)
        .field("pair", &TouchAxisButton::pair)
        .field("interactable", &TouchAxisButton::interactable);
}

void TouchAxisButton::onPointerDown(const PointerEventData&) {
    ++pointers_;
    input().virtualInput().setAxis(axisName, std::clamp(value, -1.0f, 1.0f));
}

void TouchAxisButton::onPointerUp(const PointerEventData&) {
    // An up that comes after onDisabled finds the count at 0 and is ignored, so the count never
    // goes negative.
    if (pointers_ > 0 && --pointers_ == 0) {
        release();
    }
}

void TouchAxisButton::onDisabled() {
    if (pointers_ > 0) {
        // Cleared so the pair sees this button as not held: if both are hidden in turn, the first
        // writes the other's value and the second writes 0.
        pointers_ = 0;
        release();
    }
}

void TouchAxisButton::release() {
    const TouchAxisButton* other = pair.get();
    // With -1 here and 1 held on the pair, letting go writes 1; a pair on another axis is ignored.
    const bool otherHeld = other != nullptr && other->held() && other->axisName == axisName;
    input().virtualInput().setAxis(axisName,
                                   otherHeld ? std::clamp(other->value, -1.0f, 1.0f) : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// TouchButton

void TouchButton::describe(TypeBuilder<TouchButton>& type) {
    type.field("buttonName", &TouchButton::buttonName)
        .field("interactable", &TouchButton::interactable);
}

void TouchButton::onPointerDown(const PointerEventData&) {
    if (pointers_++ == 0) {
        input().virtualInput().pressButton(buttonName);
    }
}

void TouchButton::onPointerUp(const PointerEventData&) {
    if (pointers_ > 0 && --pointers_ == 0) {
        input().virtualInput().releaseButton(buttonName);
    }
}

void TouchButton::onDisabled() {
    if (pointers_ > 0) {
        pointers_ = 0;
        input().virtualInput().releaseButton(buttonName);
    }
}

}  // namespace engine::ui
