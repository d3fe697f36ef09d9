// Pointer events: what a control learns about a finger or the mouse, and the interfaces that
// behaviours inherit beside Behaviour to receive presses and drags. The pointer input step
// (pointer_input.h) calls them on the topmost receiving object under each pointer.
#pragma once

#include "platform/core/math.h"

namespace engine::ui {

/// The mouse pointer's id; fingers keep their own touch ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    /// kMousePointerId for the mouse, the touch id for a finger.
    int pointerId = kMousePointerId;
    /// Screen pixels, origin bottom-left, y up.
    Vec2 position{0.0f};
    /// Movement since the previous event of this pointer, pixels.
    Vec2 delta{0.0f};
    /// Where the pointer went down.
    Vec2 pressPosition{0.0f};
};

/// What both handler kinds share: the right to refuse events while staying in the way.
class PointerReceiver {
  public:
    virtual ~PointerReceiver() = default;
    /// False makes the component block the pointer, receiving nothing: a greyed-out button
    /// still covers whatever lies beneath it.
    virtual bool acceptsPointer() const { return true; }
};

/// Presses: down, then up once the pointer lifts wherever it is, then click when it lifts over
/// the same receiving object.
class PointerHandler : public virtual PointerReceiver {
  public:
    virtual void onPointerDown(const PointerEventData& /*event*/) {}
    /// Also after the object was hidden or the handler stopped accepting, so that anything
    /// held while the pointer was down is let go.
    virtual void onPointerUp(const PointerEventData& /*event*/) {}
    virtual void onPointerClick(const PointerEventData& /*event*/) {}
};

/// Drags: begin once the pressed pointer has moved past the drag threshold, then one drag per
/// frame it moves (the first in the same frame as begin), then end when it lifts.
class DragHandler : public virtual PointerReceiver {
  public:
    virtual void onBeginDrag(const PointerEventData& /*event*/) {}
    virtual void onDrag(const PointerEventData& /*event*/) {}
    /// Delivered like onPointerUp, even to a handler that no longer accepts.
    virtual void onEndDrag(const PointerEventData& /*event*/) {}
};

}  // namespace engine::ui
