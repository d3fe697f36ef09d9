/*
 * Turns pointer callbacks into scene events and, for sliders and toggles, into value changes.
 * Buttons and pointer relays only invoke the matching event and drop the pointer data. A slider
 * press or drag becomes a fraction of the slider's rectangle, then a value; the slider's setters
 * all end in one private step that constrains the value, ignores a change that changes nothing and
 * notifies if asked. A toggle click takes the same setter as code does, which also settles the
 * toggle's group.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/layout.h"

namespace engine::ui {

// ---------------------------------------------------------------------------------------------
// Button

void Button::describe(TypeBuilder<Button>& type) {
    type.field("interactable", &Button::interactable)
        .field("click", &Button::click)
        .field("press", &Button::press)
        .field("release", &Button::release)
        .method("setInteractable", &Button::setInteractable);
}

void Button::onPointerDown(const PointerEventData&) {
    press.invoke();
}

void Button::onPointerUp(const PointerEventData&) {
    release.invoke();
}

void Button::onPointerClick(const PointerEventData&) {
    click.invoke();
}

// ---------------------------------------------------------------------------------------------
// PointerEvents

void PointerEvents::describe(TypeBuilder<PointerEvents>& type) {
    // Only fields are registered; unlike Button, there is no method here for switching
    // interactable.
    type.field("interactable", &PointerEvents::interactable)
        .field("pointerDown", &PointerEvents::pointerDown)
        .field("pointerUp", &PointerEvents::pointerUp)
        .field("click", &PointerEvents::click)
        .field("beginDrag", &PointerEvents::beginDrag)
        .field("drag", &PointerEvents::drag)
        .field("endDrag", &PointerEvents::endDrag);
}

void PointerEvents::onPointerDown(const PointerEventData&) {
    pointerDown.invoke();
}
void PointerEvents::onPointerUp(const PointerEventData&) {
    pointerUp.invoke();
}
void PointerEvents::onPointerClick(const PointerEventData&) {
    click.invoke();
}
void PointerEvents::onBeginDrag(const PointerEventData&) {
    beginDrag.invoke();
}
void PointerEvents::onDrag(const PointerEventData&) {
    drag.invoke();
}
void PointerEvents::onEndDrag(const PointerEventData&) {
    endDrag.invoke();
}

// ---------------------------------------------------------------------------------------------
// Slider

void Slider::describe(TypeBuilder<Slider>& type) {
    // The value and its two ends are bound straight to the members, so values set through these
    // fields skip constrain; onCreated repairs the value afterwards.
    type.field("value", &Slider::value_)
        .field("minValue", &Slider::minimum_)
        .field("maxValue", &Slider::maximum_)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("interactable", &Slider::interactable)
        .field("valueChanged", &Slider::valueChanged)
        .method("setValue", &Slider::setValue)
        .method("setInteractable", &Slider::setInteractable);
}

float Slider::constrain(float value) const {
    // A range given upside down still holds the value between its two ends.
    float constrained =
        std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    if (wholeNumbers) {
        // Halves round away from zero: 2.5 becomes 3.
        constrained = std::round(constrained);
    }
    return constrained;
}

// Compares after constraining, so with range 0..1 and value 1, a request for 5 becomes 1 again and
// fires nothing.
void Slider::store(float value, bool notify) {
    const float next = constrain(value);
    if (next == value_) {
        return;
    }
    // Written before the event, so a handler that calls value() reads the new one.
    value_ = next;
    if (notify) {
        valueChanged.invoke(FieldValue{value_});
    }
}

void Slider::setValue(float value) {
    store(value, true);
}

void Slider::setValueWithoutNotify(float value) {
    store(value, false);
}

// The end must move before store runs, which constrains against it: value 2 in 0..10 with a new
// minimum of 5 becomes 5 and notifies.
void Slider::setMinimum(float minimum) {
    minimum_ = minimum;
    store(value_, true);
}

void Slider::setMaximum(float maximum) {
    maximum_ = maximum;
    store(value_, true);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero below. A reversed range still works: from 10 to 0, value 4
    // gives -6 / -10 = 0.6.
    if (maximum_ == minimum_) {
        return 0.0f;
    }
    return std::clamp((value_ - minimum_) / (maximum_ - minimum_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(minimum_ + (maximum_ - minimum_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::onCreated() {
    store(value_, false);
}

void Slider::followPointer(Vec2 screenPoint) {
    const Rect rect = screenRect(object());
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const float length = vertical ? rect.height : rect.width;
    // A rectangle without extent gives no usable fraction, so the value stays as it is.
    if (length <= 0.0f) {
        return;
    }
    // With x 100 and width 200, a pointer at 150 gives 0.25, or 0.75 for RightToLeft. A drag past
    // the edge leaves 0..1 and is clamped by setNormalizedValue.
    float fraction =
        vertical ? (screenPoint.y - rect.y) / length : (screenPoint.x - rect.x) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
        fraction = 1.0f - fraction;
    }
    setNormalizedValue(fraction);
}

void Slider::onPointerDown(const PointerEventData& event) {
    followPointer(event.position);
}

void Slider::onDrag(const PointerEventData& event) {
    followPointer(event.position);
}

// ---------------------------------------------------------------------------------------------
// Toggle

void Toggle::describe(TypeBuilder<Toggle>& type) {
    // Setting isOn as a field writes the state alone; setIsOn is what applies the group's rules
    // and fires events.
    type.field("isOn", &Toggle::isOn_)
        .field("interactable", &Toggle::interactable)
        .field("group", &Toggle::group)
        .field("valueChanged", &Toggle::valueChanged)
        .method("setIsOn", &Toggle::setIsOn)
        .method("setInteractable", &Toggle::setInteractable);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    ToggleGroup* exclusive = group.get();
    if (!on && exclusive != nullptr && !exclusive->allowSwitchOff) {
        return;
    }
    isOn_ = on;
    // The others go off first, so a handler that stores the choice sees the new one last.
    if (on && exclusive != nullptr) {
        for (const Ref<Toggle>& other : world().findComponents<Toggle>()) {
            if (other.get() != this && other->group.get() == exclusive && other->isOn_) {
                // Written directly because setIsOn(false) would be refused in a group that forbids
                // switching off.
                other->isOn_ = false;
                other->valueChanged.invoke(FieldValue{false});
            }
        }
    }
    // Sends the current state rather than the argument, since a handler called in the loop may
    // have changed this toggle again.
    valueChanged.invoke(FieldValue{isOn_});
}

void Toggle::onPointerClick(const PointerEventData&) {
    // Tapping the toggle that is on in a group without allowSwitchOff changes nothing and fires
    // nothing.
    setIsOn(!isOn_);
}

// ---------------------------------------------------------------------------------------------
// ToggleGroup

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& type) {
    type.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace engine::ui
