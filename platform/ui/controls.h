// Interface controls: buttons, pointer-event relays, sliders, toggles and toggle groups. Each
// exposes Event fields that scenes bind to registered operations; events fire from the pointer
// input step, and slider and toggle events fire only when the value really changes.
#pragma once

#include "platform/core/component_type.h"
#include "platform/ui/pointer.h"

namespace engine::ui {

/// A push button. press fires when a pointer goes down on it, release when that pointer lifts
/// (wherever it is), click when it lifts over the button again. Not interactable, it still
/// blocks the pointer but fires nothing.
class Button : public Behaviour, public PointerHandler {
  public:
    static void describe(TypeBuilder<Button>& type);

    void setInteractable(bool on) { interactable = on; }

    /// @name Fields
    bool interactable = true;
    Event click;
    Event press;
    Event release;

    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onPointerClick(const PointerEventData& event) override;
};

/// Relays raw pointer events of its object to scene bindings, for controls that act while a
/// finger is held (the pitch and roll buttons) or that follow drags. The events carry no value.
class PointerEvents : public Behaviour, public PointerHandler, public DragHandler {
  public:
    static void describe(TypeBuilder<PointerEvents>& type);

    /// @name Fields
    bool interactable = true;
    Event pointerDown;
    Event pointerUp;
    Event click;
    Event beginDrag;
    Event drag;
    Event endDrag;

    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onPointerClick(const PointerEventData& event) override;
    void onBeginDrag(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;
    void onEndDrag(const PointerEventData& event) override;
};

/// The direction in which a slider's value grows across its rectangle.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between a minimum and a maximum, set from code or by the pointer: a press on the
/// slider jumps the value to the pointer, dragging follows it. valueChanged carries the new
/// value as a float.
class Slider : public Behaviour, public PointerHandler, public DragHandler {
  public:
    static void describe(TypeBuilder<Slider>& type);

    float value() const { return value_; }
    /// Clamps into [minimum, maximum] (rounded when wholeNumbers); fires valueChanged when the
    /// stored value changes.
    void setValue(float value);
    /// As setValue, without the event (restoring a saved state).
    void setValueWithoutNotify(float value);
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    /// Re-clamps the value, firing valueChanged if that moves it.
    void setMinimum(float minimum);
    void setMaximum(float maximum);
    /// The value as a fraction 0..1 of the range; 0 for an empty range.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);
    void setInteractable(bool on) { interactable = on; }

    /// @name Fields
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
    Event valueChanged;

    bool acceptsPointer() const override { return interactable; }
    void onPointerDown(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;

  protected:
    /// A scene may set value, minimum and maximum in any order; they are reconciled here,
    /// silently.
    void onCreated() override;

  private:
    float constrain(float value) const;
    void store(float value, bool notify);
    void followPointer(Vec2 screenPoint);

    float value_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 1.0f;
};

class ToggleGroup;

/// An on/off switch; a tap flips it. valueChanged carries the new state as a bool. In a group,
/// turning one toggle on turns the group's other active toggles off.
class Toggle : public Behaviour, public PointerHandler {
  public:
    static void describe(TypeBuilder<Toggle>& type);

    bool isOn() const { return isOn_; }
    /// Fires valueChanged when the state changes (and the group's others that turn off fire
    /// theirs). In a group that forbids switching off, turning the on toggle off is refused.
    void setIsOn(bool on);
    /// Sets the state alone: no event, and the group is left as it is.
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void setInteractable(bool on) { interactable = on; }

    /// @name Fields
    bool interactable = true;
    Ref<ToggleGroup> group;
    Event valueChanged;

    bool acceptsPointer() const override { return interactable; }
    void onPointerClick(const PointerEventData& event) override;

  private:
    bool isOn_ = false;
};

/// Makes its toggles exclusive (the quality choice: low, medium or high).
class ToggleGroup : public Behaviour {
  public:
    static void describe(TypeBuilder<ToggleGroup>& type);

    /// @name Fields
    /// Lets a tap turn the one toggle that is on off, leaving none on.
    bool allowSwitchOff = false;
};

}  // namespace engine::ui
