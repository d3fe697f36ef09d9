// Pointer input: hit-testing in draw order and the per-frame step that turns the raw mouse
// pointer and every finger into press, click and drag events on the topmost receiving object
// under each, independently, so a throttle drag and a held pitch button work at the same time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/pointer.h"

namespace engine::ui {

/// @name Hit-testing
/// Only objects active in the hierarchy count, and only live (enabled) components. Canvases are
/// searched by sort order, highest first; inside a canvas later siblings lie over earlier ones
/// and children over their parent, as they are drawn. An object catches the pointer over its
/// rectangle when it has an image or text with receivesPointer on, or a pointer or drag handler
/// (a control). The object that receives the events is the first from the catcher upwards that
/// has a handler; if none of that object's handlers accepts (a non-interactable button), the
/// pointer is blocked there and nothing receives it.

/// The topmost object that catches the pointer at a screen point; empty over bare screen.
Ref<SceneObject> topmostUnder(Vec2 screenPoint);
/// The object that would receive events at a screen point; empty when nothing does, or when
/// the catcher is blocked (a plain image, a non-interactable control).
Ref<SceneObject> hitTest(Vec2 screenPoint);

struct PointerSettings {
    /// Pixels the pressed pointer must move from where it went down before a drag begins.
    float dragThreshold = 10.0f;
};

/// Follows each pointer from down to up and delivers its events. The mouse pointer and each
/// finger are separate pointers. Backends also echo a finger as the mouse pointer (a tap must
/// reach pointer readers too), so a pointer press that begins while any touch is listed is
/// taken as that echo and ignored; a mouse press that is already down carries on to its release.
class PointerDispatcher {
  public:
    explicit PointerDispatcher(PointerSettings settings = {}) : settings_(settings) {}

    /// Handles one frame of raw input; call once per frame, after that frame's events were fed.
    void process(const Input& input);
    /// The object that received the press of this pointer; empty when it is up or pressed
    /// over nothing.
    Ref<SceneObject> pressedObject(int pointerId) const;
    /// Pointers currently down, mouse and fingers.
    std::size_t downCount() const { return presses_.size(); }

  private:
    struct Press {
        int pointerId = kMousePointerId;
        Ref<SceneObject> receiver;
        std::vector<Ref<Behaviour>> pressed;  ///< handlers that got the down
        std::vector<Ref<Behaviour>> dragged;  ///< handlers that got the begin of a drag
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        std::uint64_t startedAt = 0;
        bool dragging = false;
    };

    Press* find(int pointerId);
    void press(int pointerId, Vec2 position);
    void move(Press& press, Vec2 position);
    /// Lifts the pointer; a click only when not cancelled and still over the receiver.
    void release(int pointerId, Vec2 position, bool cancelled);

    PointerSettings settings_;
    std::vector<Press> presses_;
    std::uint64_t processed_ = 0;
};

/// The input-stage system that installPointerInput adds.
inline constexpr std::string_view kPointerInputSystem = "pointer input";

/// Makes a fresh dispatcher reading engine::input() the world's input system (it replaces an
/// older one). The dispatcher lives as long as that system; the reference is for tests and the
/// harness.
PointerDispatcher& installPointerInput(World& world = engine::world(),
                                       PointerSettings settings = {});

}  // namespace engine::ui
