/*
 * Passes SDL events on to Input in two stages. handle() applies touches, pointer, keys and pad
 * buttons as they come, but only stores the left stick. update(), run after a frame's events,
 * turns the sensor reading, or the tilt keys and that stored stick, into an acceleration. Mouse
 * and fingers share one primary pointer: echoed_ and mouseHeld_ record who pressed it, and the
 * other cannot press it until it is let go. The lists of held fingers and keys let releaseAll()
 * undo what is still down.
 */
#include "app/window/input_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/log.h"
#include "platform/ui/key_shortcut.h"

namespace engine::window {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Takes the middle of the mouse's cell, scales it to drawable pixels and flips y. With a window of
// 800 by 600 and a drawable of 1600 by 1200, (0, 0) becomes (1, 1199). Neither side of windowSize
// may be zero.
glm::vec2 toPixels(float x, float y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    return {(x + 0.5f) * scale.x, static_cast<float>(drawableSize.y) - (y + 0.5f) * scale.y};
}

// SDL gives finger positions as fractions of the window from the top left, so the window size is
// not needed: y 0.25 on a drawable 1080 high becomes 810.
glm::vec2 fingerPixels(const SDL_TouchFingerEvent& finger, glm::ivec2 drawableSize) {
    return {finger.x * static_cast<float>(drawableSize.x),
            (1.0f - finger.y) * static_cast<float>(drawableSize.y)};
}

float stickValue(Sint16 raw, float deadZone) {
    // The raw range is lopsided: -32768 would come out slightly below -1 without the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float magnitude = std::abs(v);
    if (magnitude < deadZone) {
        return 0.0f;
    }
    // Stretches what lies beyond the dead zone back to 0..1, so the value starts from zero at the
    // zone's edge instead of jumping. With a dead zone of 0.15, 0.575 gives 0.425 / 0.85 = 0.5.
    // The dead zone must be below 1.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), v);
}

// The sensor reports the push that holds the device up (+z face up), in m/s², along the
// device's natural axes; the game reads gravity's pull in g along the screen's axes, as the
// screen is turned (landscape here).
glm::vec3 screenAcceleration(glm::vec3 reading) {
    // Lying face up, the sensor reads about +9.81 on z, which becomes -1 here: gravity pulls into
    // the back of the device.
    const glm::vec3 natural = -reading / SDL_STANDARD_GRAVITY;
    // Asked at each reading, so turning the device over takes effect at once. In the first case
    // the natural x axis points up, gravity is (-1, 0, 0) in natural axes, and the result is (0,
    // -1, 0), straight down the screen.
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE:  // the natural right edge is up
            return {-natural.y, natural.x, natural.z};
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return {natural.y, -natural.x, natural.z};
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return {-natural.x, -natural.y, natural.z};
        default:
            return natural;
    }
}

}  // namespace

// The three ranges are mapped by offset, so Key must keep its letters, digits and function keys
// consecutive and in SDL's order. Several SDL keys can give the same Key, as Return and the
// keypad's Enter do.
std::optional<Key> keyFromSdl(std::int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    }
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (keycode - SDLK_0));
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
    }
    switch (keycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

InputBackend::InputBackend(InputBackendDef def) : def_(def) {
    // With devices off the pointer stays null and update() plays the emulated tilt. Controllers
    // are not opened here but as their added events arrive.
    if (def_.useDevices) {
        accelerometer_ = Accelerometer::open();
    }
}

InputBackend::~InputBackend() {
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
}

// Maps SDL's pair of touch device and finger to a small id, kept until the finger lifts. If
// fingers 0 and 1 are down and 0 lifts, the next finger gets 0 while the other stays 1. Without
// create, an unknown finger gives -1 and its event is dropped, which is what happens to fingers
// still on the glass after releaseAll().
int InputBackend::fingerId(std::int64_t touch, std::int64_t finger, bool create) {
    for (const Finger& f : fingers_) {
        if (f.touch == touch && f.finger == finger) {
            return f.id;
        }
    }
    if (!create) {
        return -1;
    }
    // The lowest free id, as phones number fingers.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    fingers_.push_back({touch, finger, id});
    return id;
}

void InputBackend::forgetFinger(int id) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
}

void InputBackend::openController(int deviceIndex) {
    if (!def_.useDevices || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        log::warning("input", "cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index only serves to open the pad and shifts as devices come and go. The instance
    // id stays with the pad and is what the removal event carries, so the list is keyed by it.
    const SDL_JoystickID instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const auto& [id, open] : controllers_) {
        if (id == instance) {
            // SDL counts the opens of a controller. Closing here gives back the extra one and
            // leaves the handle already in the list valid.
            SDL_GameControllerClose(controller);
            return;
        }
    }
    controllers_.emplace_back(instance, controller);
    log::info("input", "game controller: {}", SDL_GameControllerName(controller));
}

void InputBackend::closeController(std::int32_t instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (it->first == instanceId) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            // Centred by hand, or the tilt would hold the last deflection of a pad that is gone.
            // The stick value is shared by all pads.
            stick_ = glm::vec2(0.0f);
            return;
        }
    }
}

void InputBackend::setTrigger(Input& input, const char* name, float value) {
    const std::string inputName = ui::gamepadInputName(name);
    VirtualInput& virtualInput = input.virtualInput();
    // The axis gets the exact value on each event; only the button below has thresholds.
    virtualInput.setAxis(inputName, value);
    // A trigger also acts as a button, with some hysteresis so a resting finger does not
    // flicker it.
    bool& held = triggerHeld_[name[0] == 'r' ? 1 : 0];
    // Between 0.45 and 0.55 the button keeps its state: rising to 0.6 presses it, easing back to
    // 0.5 holds it, and 0.4 releases it.
    if (!held && value > 0.55f) {
        held = true;
        virtualInput.pressButton(inputName);
    } else if (held && value < 0.45f) {
        held = false;
        virtualInput.releaseButton(inputName);
    }
}

void InputBackend::handle(const SDL_Event& event, Input& input, glm::ivec2 windowSize,
                          glm::ivec2 drawableSize) {
    switch (event.type) {
        case SDL_FINGERDOWN: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;  // a mouse press dressed as a touch
            }
            const int id = fingerId(event.tfinger.touchId, event.tfinger.fingerId, true);
            const glm::vec2 at = fingerPixels(event.tfinger, drawableSize);
            input.touchDown(id, at);
            // Only a new press can take the pointer. When the echoed finger lifts, others still
            // down do not inherit it and stay plain touches.
            if (echoed_ < 0 && !mouseHeld_) {
                echoed_ = id;
                input.pointerDown(at);
            }
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerId(event.tfinger.touchId, event.tfinger.fingerId, false);
            // A finger whose press was not recorded has no touch to move.
            if (id < 0) {
                break;
            }
            const glm::vec2 at = fingerPixels(event.tfinger, drawableSize);
            input.touchMove(id, at);
            if (id == echoed_) {
                input.pointerMove(at);
            }
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerId(event.tfinger.touchId, event.tfinger.fingerId, false);
            if (id < 0) {
                break;
            }
            const glm::vec2 at = fingerPixels(event.tfinger, drawableSize);
            input.touchUp(id, at);
            // Freed only after the touch has ended under this id, since the next finger down may
            // be given the same one.
            forgetFinger(id);
            if (id == echoed_) {
                input.pointerUp(at);
                echoed_ = -1;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL's own echo of touches as a mouse is ignored: fingers are echoed above.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                // Sent with or without a button held, so the pointer also follows a hovering
                // mouse.
                input.pointerMove(toPixels(static_cast<float>(event.motion.x),
                                           static_cast<float>(event.motion.y), windowSize,
                                           drawableSize));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            const glm::vec2 at =
                toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                         windowSize, drawableSize);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // mouseHeld_ is set only for a press that was passed on. A press refused because a
            // finger owns the pointer therefore has its release ignored too, and the input gets no
            // stray pointerUp.
            if (down && !mouseHeld_ && echoed_ < 0) {
                mouseHeld_ = true;
                input.pointerDown(at);
            } else if (!down && mouseHeld_) {
                mouseHeld_ = false;
                input.pointerUp(at);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system repeats a held key; dropping the repeats gives one keyDown per press.
            if (event.key.repeat != 0) {
                break;
            }
            const auto key = keyFromSdl(event.key.keysym.sym);
            if (!key) {
                break;
            }
            if (event.type == SDL_KEYDOWN) {
                input.keyDown(*key);
                // Kept free of duplicates, as two physical keys can map to one Key.
                if (std::find(keysHeld_.begin(), keysHeld_.end(), *key) == keysHeld_.end()) {
                    keysHeld_.push_back(*key);
                }
            } else {
                input.keyUp(*key);
                std::erase(keysHeld_, *key);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL uses the same field for two things: a device index when a pad is added, an
            // instance id when it is removed.
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(event.cbutton.button));
            // SDL has no name for a button it does not know, and the virtual input goes by name.
            if (name == nullptr) {
                break;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            const std::string inputName = ui::gamepadInputName(name);
            if (down) {
                input.virtualInput().pressButton(inputName);
            } else {
                input.virtualInput().releaseButton(inputName);
            }
            // The pad's back button is the game's back key, as on a phone.
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                down ? input.keyDown(Key::Escape) : input.keyUp(Key::Escape);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto axis = static_cast<SDL_GameControllerAxis>(event.caxis.axis);
            if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // Only stored; update() reads it each frame, since a stick held still sends no
                // further events.
                stick_.x = stickValue(event.caxis.value, def_.stickDeadZone);
            } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
                stick_.y = stickValue(event.caxis.value, def_.stickDeadZone);
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                       axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // Triggers rest at 0 and run one way, so they need no sign and get no dead zone.
                const float value =
                    std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, 0.0f, 1.0f);
                setTrigger(input,
                           axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "lefttrigger" : "righttrigger",
                           value);
            }
            break;
        }
        default:
            break;
    }
}

// A sensor reading wins outright and leaves the emulated tilt as it was. Otherwise the keys and
// stick set a target, tilt_ eases towards it, and the resulting angles are written as a gravity
// vector.
void InputBackend::update(Input& input, float seconds) {
    // Without a reading (a browser before its first motion event) the emulated tilt plays.
    if (const std::optional<glm::vec3> reading =
            accelerometer_ ? accelerometer_->read() : std::nullopt) {
        input.setAcceleration(screenAcceleration(*reading));
        return;
    }

    auto held = [&](Key key) { return input.keyHeld(key) ? 1.0f : 0.0f; };
    // Opposite keys cancel out, and a key together with the stick is capped at full tilt. SDL's
    // stick y grows as the stick is pulled back, so it is subtracted to make a forward push mean
    // nose down.
    const glm::vec2 request =
        glm::clamp(glm::vec2(held(kTiltRight) - held(kTiltLeft) + stick_.x,
                             held(kTiltNoseDown) - held(kTiltNoseUp) - stick_.y),
                   glm::vec2(-1.0f), glm::vec2(1.0f));
    const glm::vec2 target = request * def_.maxTiltDegrees;
    // Exponential easing: the same feel at any frame rate.
    const float keep =
        def_.tiltEaseSeconds > 0.0f ? std::exp(-seconds / def_.tiltEaseSeconds) : 0.0f;
    tilt_ = target + (tilt_ - target) * keep;
    // Easing only approaches zero, so below a hundredth of a degree it is cut short. From 30
    // degrees at the default easing that takes about a second.
    const bool level =
        request == glm::vec2(0.0f) && glm::all(glm::lessThan(glm::abs(tilt_), glm::vec2(0.01f)));
    if (level) {
        tilt_ = glm::vec2(0.0f);
        // Level is written once, then left alone, so a script's or a test's tilt stays.
        if (restWritten_) {
            return;
        }
        restWritten_ = true;
    } else {
        restWritten_ = false;
    }
    const float roll = tilt_.x * kDegrees;
    const float pitch = tilt_.y * kDegrees;
    // Gravity seen by a device held upright in landscape, turned by roll about its forward
    // axis and by pitch about its sideways axis: atan2(x, −y) reads the roll back and
    // atan2(z, −y) the pitch, as the tilt sources compute them.
    input.setAcceleration(
        {std::sin(roll) * std::cos(pitch), -std::cos(roll) * std::cos(pitch), std::sin(pitch)});
}

void InputBackend::releaseAll(Input& input) {
    for (const Key key : keysHeld_) {
        input.keyUp(key);
    }
    keysHeld_.clear();
    if (mouseHeld_) {
        // There is no event to take a position from, so the pointer is released where it last was.
        // The mouse and an echoed finger cannot both hold it, so it is released at most once here.
        input.pointerUp(input.pointer().position);
        mouseHeld_ = false;
    }
    for (const Finger& f : fingers_) {
        // Cancelled rather than lifted, so the input can tell an interruption from a finished
        // touch.
        input.touchCancel(f.id);
    }
    fingers_.clear();
    if (echoed_ >= 0) {
        input.pointerUp(input.pointer().position);
        echoed_ = -1;
    }
    // The stick counts as centred until its next axis event; tilt_ is left to ease back in the
    // following updates.
    stick_ = glm::vec2(0.0f);
}

}  // namespace engine::window
