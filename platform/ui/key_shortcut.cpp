/*
 * Turns a key and a gamepad button into one strength from 0 to 1 per frame, and lets it either
 * press pointer handlers or move a slider. For handlers, held_ remembers the last state: a rise to
 * 0.5 calls press(), which stores the handlers it picked, and a fall below 0.5 calls release(),
 * which serves that stored list. A Slider on the same object takes the other branch, where
 * pending_ carries movement between frames. The remaining functions put the bindings into words
 * for the player.
 */
#include "platform/ui/key_shortcut.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/handler_call.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace engine::ui {
namespace {

// An empty name means no binding and passes silently. The object's path goes into the warning so
// that the faulty entry can be found in the scene.
void warnIfUnknown(const std::string& name, const SceneObject& object, std::string_view field) {
    if (!name.empty() && !keyFromName(name)) {
        log::warning("KeyShortcut", "'{}': unknown key '{}' in {}", object.path(), name, field);
    }
}

std::string keyLabel(Key key) {
    std::string name(keyName(key));
    if (!name.empty()) {
        // toupper is undefined for negative values, hence the detour through unsigned char.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

// Names in the table get their short label, and others are upper-cased whole: "righttrigger" gives
// "pad RT", "a" gives "pad A".
std::string padLabel(std::string_view button) {
    struct Short {
        std::string_view name;
        std::string_view label;
    };
    static constexpr Short kShort[] = {
        {"lefttrigger", "LT"},   {"righttrigger", "RT"}, {"leftshoulder", "LB"},
        {"rightshoulder", "RB"}, {"dpup", "Up"},         {"dpdown", "Down"},
        {"dpleft", "Left"},      {"dpright", "Right"},   {"start", "Start"},
        {"back", "Back"},        {"leftstick", "LS"},    {"rightstick", "RS"},
    };
    for (const Short& entry : kShort) {
        if (entry.name == button) {
            return fmt::format("pad {}", entry.label);
        }
    }
    std::string upper(button);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return fmt::format("pad {}", upper);
}

// The first object from `start` upwards that has a pointer handler: the one a finger's press on
// `start` would reach.
SceneObject* receiverFrom(SceneObject& start) {
    for (SceneObject* at = &start; at != nullptr; at = at->parentPointer()) {
        for (const auto& behaviour : at->behaviours()) {
            // The cast goes sideways, from Behaviour to an interface inherited beside it, and
            // yields null for a behaviour that is no handler.
            if (dynamic_cast<PointerHandler*>(behaviour.get()) != nullptr) {
                return at;
            }
        }
    }
    return nullptr;
}

bool accepting(const Behaviour& behaviour) {
    const auto* receiver = dynamic_cast<const PointerReceiver*>(&behaviour);
    return receiver != nullptr && behaviour.isLive() && receiver->acceptsPointer();
}

}  // namespace

std::string gamepadInputName(std::string_view button) {
    return fmt::format("gamepad {}", button);
}

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& type) {
    type.field("key", &KeyShortcut::key)
        .field("gamepadButton", &KeyShortcut::gamepadButton)
        .field("lowerKey", &KeyShortcut::lowerKey)
        .field("lowerGamepadButton", &KeyShortcut::lowerGamepadButton)
        .field("speed", &KeyShortcut::speed)
        .field("label", &KeyShortcut::label);
}

std::string KeyShortcut::displayLabel() const {
    return label.empty() ? object().name() : label;
}

// An unknown name and an empty one both give an empty result, so callers cannot tell them apart
// here.
std::optional<Key> KeyShortcut::parsedKey() const {
    return key.empty() ? std::nullopt : keyFromName(key);
}

// Builds one side for raising and one for lowering, then joins those that are not empty. With "w"
// and "righttrigger" against "s" and "lefttrigger" the sides are "W / pad RT" and "S / pad LT",
// joined by a comma. A key name that does not parse adds nothing, so its side shows the pad alone.
std::string KeyShortcut::bindingText() const {
    auto side = [](const std::string& keyText, const std::string& pad) {
        std::string text;
        if (auto parsed = keyText.empty() ? std::nullopt : keyFromName(keyText)) {
            text = keyLabel(*parsed);
        }
        if (!pad.empty()) {
            text += text.empty() ? padLabel(pad) : " / " + padLabel(pad);
        }
        return text;
    };
    const std::string raise = side(key, gamepadButton);
    const std::string lower = side(lowerKey, lowerGamepadButton);
    if (lower.empty()) {
        return raise;
    }
    return raise.empty() ? lower : raise + ", " + lower;
}

// receiver_ keeps its value after a release, so held_ has to be asked first. While a slider is
// moved no press sets receiver_, and the shortcut's own object is the answer.
SceneObject* KeyShortcut::heldControl() const {
    if (!held_) {
        return nullptr;
    }
    return receiver_ ? receiver_.get() : &object();
}

void KeyShortcut::onCreated() {
    // Warned once here; the keys themselves are read each frame, so code may rebind them.
    warnIfUnknown(key, object(), "key");
    warnIfUnknown(lowerKey, object(), "lowerKey");
}

// The strongest source wins: a held key or virtual button counts as 1, an axis as its travel. A
// trigger at 0.4 with no button down gives 0.4, and 1 as soon as the key is held too.
float KeyShortcut::amount(const std::string& keyText, const std::string& pad) const {
    const Input& in = input();
    const auto keyCode = keyText.empty() ? std::nullopt : keyFromName(keyText);
    float value = keyCode && in.keyHeld(*keyCode) ? 1.0f : 0.0f;
    if (!pad.empty()) {
        const std::string name = gamepadInputName(pad);
        const VirtualInput& virtualInput = in.virtualInput();
        if (virtualInput.button(name)) {
            value = 1.0f;
        }
        if (virtualInput.hasAxis(name)) {
            // Reading a const axis would need a registered entry; hasAxis says there is one.
            value = std::max(value, std::clamp(input().virtualInput().axis(name), 0.0f, 1.0f));
        }
    }
    return value;
}

void KeyShortcut::onFrameTick() {
    if (Ref<Slider> slider = object().component<Slider>()) {
        // Opposite inputs subtract: a full raise against a half-pressed lowering trigger leaves
        // 0.5, and equal ones cancel and count as not held.
        const float net = amount(key, gamepadButton) - amount(lowerKey, lowerGamepadButton);
        held_ = net != 0.0f;
        if (!held_ || !slider->interactable) {
            // A remainder from an earlier press must not leak into the next one, nor build up
            // while the slider is greyed out.
            pending_ = 0.0f;
            return;
        }
        const float range = slider->maximum() - slider->minimum();
        // Kept across frames so whole-number sliders still step at slow speeds.
        pending_ = std::clamp(pending_ + net * speed * range * world().time().unscaledDelta(),
                              -range, range);
        const float before = slider->value();
        slider->setValue(before + pending_);
        // The slider decides how much it accepts, so its value is read back and the taken part
        // subtracted. Going from 3 to 4 on a pending 1.2 leaves 0.2 for the next frame.
        pending_ -= slider->value() - before;
        return;
    }

    // Keys and buttons jump from 0 to 1, so the threshold matters for trigger axes, which press at
    // half travel. Comparing with held_ makes a long hold one press.
    const bool down = amount(key, gamepadButton) >= 0.5f;
    if (down && !held_) {
        press();
    } else if (!down && held_) {
        release(true);
    }
}

void KeyShortcut::onDisabled() {
    if (held_) {
        release(false);
    }
}

void KeyShortcut::press() {
    // Set even when no receiver turns up, so the search is made once per press and not in each
    // frame the key stays down.
    held_ = true;
    pressed_.clear();
    SceneObject* receiver = receiverFrom(object());
    receiver_ = receiver ? Ref<SceneObject>(receiver) : Ref<SceneObject>();
    if (receiver == nullptr) {
        return;
    }
    const Vec2 centre = screenCenter(*receiver);
    const PointerEventData event{kShortcutPointerId, centre, Vec2(0.0f), centre};
    // The list is complete before the first handler runs, because a handler may change the
    // object's behaviours. One that refuses now is left out and gets neither the up nor the click.
    for (const auto& behaviour : receiver->behaviours()) {
        if (dynamic_cast<PointerHandler*>(behaviour.get()) != nullptr && accepting(*behaviour)) {
            pressed_.emplace_back(behaviour);
        }
    }
    for (const Ref<Behaviour>& handler : pressed_) {
        if (handler) {
            callHandler<PointerHandler>(*handler, "onPointerDown",
                                        [&](PointerHandler& h) { h.onPointerDown(event); });
        }
    }
}

void KeyShortcut::release(bool click) {
    held_ = false;
    std::vector<Ref<Behaviour>> pressed;
    // Emptied before any call: a handler that disables this shortcut leads back through
    // onDisabled(), which then finds held_ false and sends no second up.
    pressed.swap(pressed_);
    if (pressed.empty()) {
        return;
    }
    const Vec2 centre = screenCenter(pressed.front()->object());
    const PointerEventData event{kShortcutPointerId, centre, Vec2(0.0f), centre};
    // Acceptance is not asked here, so a control disabled during the hold still lets go.
    for (const Ref<Behaviour>& handler : pressed) {
        if (handler) {
            callHandler<PointerHandler>(*handler, "onPointerUp",
                                        [&](PointerHandler& h) { h.onPointerUp(event); });
        }
    }
    if (!click) {
        return;
    }
    // Clicks follow after all the ups, and acceptance is asked again because an up may have
    // disabled or greyed out a control.
    for (const Ref<Behaviour>& handler : pressed) {
        if (handler && accepting(*handler)) {
            callHandler<PointerHandler>(*handler, "onPointerClick",
                                        [&](PointerHandler& h) { h.onPointerClick(event); });
        }
    }
}

}  // namespace engine::ui
