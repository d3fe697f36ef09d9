/*
 * Finds the object under each pointer and delivers presses, clicks and drags to its handlers.
 * process() runs once per input step and compares the listed touches and the mouse with presses_,
 * the pointers now down; from the differences it calls press(), move() and release(). A press
 * fixes its receiver and its press handlers, and later events go to those, wherever the pointer
 * wanders. Hit-testing visits objects in draw order and keeps the last hit, then climbs from it to
 * the nearest object with a live receiver.
 */
#include "platform/ui/pointer_input.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/core/log.h"
#include "platform/ui/graphics.h"
#include "platform/ui/handler_call.h"
#include "platform/ui/layout.h"

namespace engine::ui {

// ---------------------------------------------------------------------------------------------
// Hit-testing

namespace {

// Images and texts go by their own flag, other receivers catch even when they refuse events. An
// image with its flag off does not settle the matter: the loop goes on to the object's other
// behaviours.
bool catchesPointer(const SceneObject& object) {
    for (const auto& behaviour : object.behaviours()) {
        if (!behaviour->isLive()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(behaviour.get())) {
            if (image->receivesPointer) {
                return true;
            }
        } else if (const auto* text = dynamic_cast<const Text*>(behaviour.get())) {
            if (text->receivesPointer) {
                return true;
            }
        } else if (dynamic_cast<const PointerReceiver*>(behaviour.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// Later finds overwrite earlier ones: the last object visited in draw order is the topmost.
void searchDrawOrder(const SceneObject& object, Vec2 point, const SceneObject*& topmost) {
    // Returning here skips the children too, so an inactive object hides its whole subtree from
    // the pointer.
    if (!object.activeInHierarchy() || object.isDestroyed()) {
        return;
    }
    if (catchesPointer(object) && screenRect(object).contains(point)) {
        topmost = &object;
    }
    // Children are searched even when the point misses the parent, since anchors and offsets can
    // place them outside its rectangle.
    for (const auto& child : object.children()) {
        searchDrawOrder(*child, point, topmost);
    }
}

std::vector<Canvas*> canvasesInDrawOrder() {
    std::vector<Canvas*> canvases;
    for (const Ref<Canvas>& canvas : world().findComponents<Canvas>()) {
        // A canvas inside another is reached through its root; listing it as well would search it
        // twice and out of its place in the order.
        if (canvas->isLive() && rootCanvas(canvas->object()) == canvas.get()) {
            canvases.push_back(canvas.get());
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

// accepts is raised but not lowered here, so the caller has to pass it in as false. One accepting
// receiver is enough for the object to accept.
bool hasLiveReceiver(const SceneObject& object, bool& accepts) {
    bool found = false;
    for (const auto& behaviour : object.behaviours()) {
        const auto* receiver = dynamic_cast<const PointerReceiver*>(behaviour.get());
        if (receiver == nullptr || !behaviour->isLive()) {
            continue;
        }
        found = true;
        accepts = accepts || receiver->acceptsPointer();
    }
    return found;
}

}  // namespace

Ref<SceneObject> topmostUnder(Vec2 screenPoint) {
    const SceneObject* topmost = nullptr;
    for (const Canvas* canvas : canvasesInDrawOrder()) {
        // topmost carries over from canvas to canvas, so a hit on a later one replaces a hit on an
        // earlier one.
        searchDrawOrder(canvas->object(), screenPoint, topmost);
    }
    return Ref<SceneObject>(const_cast<SceneObject*>(topmost));
}

// A press on a button's caption catches the text object, and the climb then arrives at the button.
// The first object with a live receiver settles the result: if it refuses, the answer is empty and
// neither its parents nor anything beneath are tried.
Ref<SceneObject> hitTest(Vec2 screenPoint) {
    Ref<SceneObject> catcher = topmostUnder(screenPoint);
    for (SceneObject* at = catcher.get(); at != nullptr; at = at->parentPointer()) {
        bool accepts = false;
        if (hasLiveReceiver(*at, accepts)) {
            return accepts ? Ref<SceneObject>(at) : Ref<SceneObject>();
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Delivery

namespace {

bool accepting(const Behaviour& behaviour) {
    const auto* receiver = dynamic_cast<const PointerReceiver*>(&behaviour);
    return receiver != nullptr && behaviour.isLive() && receiver->acceptsPointer();
}

// Handlers of kind Handler on the object that accept now.
template <typename Handler>
std::vector<Ref<Behaviour>> acceptingHandlers(const SceneObject& object) {
    // References are gathered before anything is called, so a handler that adds or removes
    // behaviours does not disturb the loop over the object.
    std::vector<Ref<Behaviour>> found;
    for (const auto& behaviour : object.behaviours()) {
        if (dynamic_cast<Handler*>(behaviour.get()) != nullptr && accepting(*behaviour)) {
            found.emplace_back(behaviour);
        }
    }
    return found;
}

}  // namespace

// The pointer leads into presses_ and is good until an entry is added or erased there.
PointerDispatcher::Press* PointerDispatcher::find(int pointerId) {
    for (Press& press : presses_) {
        if (press.pointerId == pointerId) {
            return &press;
        }
    }
    return nullptr;
}

Ref<SceneObject> PointerDispatcher::pressedObject(int pointerId) const {
    for (const Press& press : presses_) {
        if (press.pointerId == pointerId) {
            return press.receiver;
        }
    }
    return {};
}

void PointerDispatcher::press(int pointerId, Vec2 position) {
    Press state;
    state.pointerId = pointerId;
    state.pressPosition = position;
    state.lastPosition = position;
    // Stamped with the current step, so that process() can tell a press made in this step from an
    // older one.
    state.startedAt = processed_;
    state.receiver = hitTest(position);
    const PointerEventData event{pointerId, position, Vec2(0.0f), position};
    if (SceneObject* receiver = state.receiver.get()) {
        state.pressed = acceptingHandlers<PointerHandler>(*receiver);
        for (const Ref<Behaviour>& handler : state.pressed) {
            // An earlier handler of the same press may have disabled or destroyed this one.
            if (handler && accepting(*handler)) {
                callHandler<PointerHandler>(*handler, "onPointerDown",
                                            [&](PointerHandler& h) { h.onPointerDown(event); });
            }
        }
    }
    // Stored even without a receiver, so a press on empty space is followed until it lifts and
    // does not become a press on a control it slides over. The entry is added after the handlers,
    // so pressedObject() does not report this press during onPointerDown.
    presses_.push_back(std::move(state));
}

void PointerDispatcher::move(Press& state, Vec2 position) {
    // A resting pointer sends nothing, which also keeps the extra move in release() silent when
    // the finger lifts where it was.
    if (position == state.lastPosition) {
        return;
    }
    const PointerEventData event{state.pointerId, position, position - state.lastPosition,
                                 state.pressPosition};
    // Updated before the threshold test, so movement made before the drag starts is not added to a
    // later delta.
    state.lastPosition = position;
    SceneObject* receiver = state.receiver.get();
    if (!state.dragging) {
        // The distance is measured straight from the press point, not along the path. With a
        // threshold of 10, steps of 6 and 5 in one direction start the drag on the second, and
        // both onBeginDrag and the first onDrag carry a delta of 5.
        if (receiver == nullptr ||
            glm::length(position - state.pressPosition) < settings_.dragThreshold) {
            return;
        }
        // Drag handlers are chosen when the threshold is passed, not at the press. If none
        // accepts, dragging stays false and the next movement tries again.
        state.dragged = acceptingHandlers<DragHandler>(*receiver);
        if (state.dragged.empty()) {
            return;
        }
        state.dragging = true;
        for (const Ref<Behaviour>& handler : state.dragged) {
            if (handler && accepting(*handler)) {
                callHandler<DragHandler>(*handler, "onBeginDrag",
                                         [&](DragHandler& h) { h.onBeginDrag(event); });
            }
        }
    }
    for (const Ref<Behaviour>& handler : state.dragged) {
        // A handler that refuses now misses this movement but stays in the list, and still gets
        // its end.
        if (handler && accepting(*handler)) {
            callHandler<DragHandler>(*handler, "onDrag", [&](DragHandler& h) { h.onDrag(event); });
        }
    }
}

void PointerDispatcher::release(int pointerId, Vec2 position, bool cancelled) {
    Press* found = find(pointerId);
    if (found == nullptr) {
        return;
    }
    if (!cancelled) {
        // The last stretch is delivered as a movement before the up, so a drag reaches the point
        // where the finger lifted.
        move(*found, position);
    }
    // Taken out first: a handler may press again, or reach this dispatcher some other way.
    Press state = std::move(*found);
    // The moved-from entry is still in the vector; its distance from the first element gives the
    // index to erase.
    presses_.erase(presses_.begin() + (found - presses_.data()));

    // After the move above lastPosition is the lifting point. A cancelled press uses the last
    // place known, so the position passed in does not matter then.
    const PointerEventData event{pointerId, state.lastPosition, Vec2(0.0f), state.pressPosition};
    for (const Ref<Behaviour>& handler : state.pressed) {
        if (handler) {
            callHandler<PointerHandler>(*handler, "onPointerUp",
                                        [&](PointerHandler& h) { h.onPointerUp(event); });
        }
    }
    // Tested after the ups, so a control hidden by its own onPointerUp gets no click. Comparing
    // the hit result instead of the rectangle also denies the click when something else now covers
    // the control.
    const bool overReceiver =
        !cancelled && state.receiver && hitTest(state.lastPosition) == state.receiver;
    if (overReceiver) {
        for (const Ref<Behaviour>& handler : state.pressed) {
            if (handler && accepting(*handler)) {
                callHandler<PointerHandler>(*handler, "onPointerClick",
                                            [&](PointerHandler& h) { h.onPointerClick(event); });
            }
        }
    }
    // The end comes after up and click, and also after a cancel. Having dragged does not rule out
    // a click when the pointer lifts over its receiver again.
    if (state.dragging) {
        for (const Ref<Behaviour>& handler : state.dragged) {
            if (handler) {
                callHandler<DragHandler>(*handler, "onEndDrag",
                                         [&](DragHandler& h) { h.onEndDrag(event); });
            }
        }
    }
}

void PointerDispatcher::process(const Input& input) {
    // Counted before any press is made, since press() stamps the number into startedAt.
    ++processed_;

    // Fingers, each its own pointer.
    std::vector<int> listed;
    for (const Touch& touch : input.touches()) {
        // Ended and cancelled touches are listed as well; the list serves to spot presses whose id
        // no longer appears at all.
        listed.push_back(touch.id);
        Press* state = find(touch.id);
        switch (touch.phase) {
            case TouchPhase::Began:
                // Began again for a finger pressed in an earlier frame: its up was lost.
                if (state != nullptr && state->startedAt != processed_) {
                    release(touch.id, state->lastPosition, true);
                    state = nullptr;
                }
                // A second Began for the same id within one step finds the press just made and
                // leaves it alone.
                if (state == nullptr) {
                    press(touch.id, touch.position);
                }
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (state != nullptr) {
                    move(*state, touch.position);
                }
                break;
            case TouchPhase::Ended:
                // A tap that began and ended within one frame is only ever seen as Ended.
                if (state == nullptr) {
                    press(touch.id, touch.position);
                }
                release(touch.id, touch.position, false);
                break;
            case TouchPhase::Cancelled:
                // An id without a press is ignored by release(), so a cancel for an unknown finger
                // does nothing.
                release(touch.id, touch.position, true);
                break;
        }
    }
    // A finger that vanished from the list without an end (input reset) is cancelled.
    std::vector<int> vanished;
    // The ids are collected first because release() erases from presses_, which would invalidate
    // this loop.
    for (const Press& state : presses_) {
        if (state.pointerId != kMousePointerId &&
            std::find(listed.begin(), listed.end(), state.pointerId) == listed.end()) {
            vanished.push_back(state.pointerId);
        }
    }
    for (int id : vanished) {
        release(id, Vec2(0.0f), true);
    }

    // The mouse pointer.
    const Pointer& pointer = input.pointer();
    // The old press is finished before a new one is considered, so an up and a fresh down in the
    // same step become a release followed by a press.
    if (Press* state = find(kMousePointerId)) {
        if (pointer.wentUp || !pointer.held) {
            release(kMousePointerId, pointer.position, false);
        } else {
            move(*state, pointer.position);
        }
    }
    // While touches are listed the mouse starts no press, so a finger that is also reported as the
    // pointer does not press twice.
    if (pointer.wentDown && input.touches().empty() && find(kMousePointerId) == nullptr) {
        press(kMousePointerId, pointer.position);
        // A button that went down and up within one step is no longer held, so it is released at
        // once and can still click.
        if (!pointer.held) {
            release(kMousePointerId, pointer.position, false);
        }
    }
}

PointerDispatcher& installPointerInput(World& world, PointerSettings settings) {
    auto dispatcher = std::make_shared<PointerDispatcher>(settings);
    PointerDispatcher& installed = *dispatcher;
    // The system's function shares ownership of the dispatcher, so the returned reference is good
    // for as long as the world keeps that system.
    world.addSystem({std::string(kPointerInputSystem), FrameStage::kInput,
                     [dispatcher](float) { dispatcher->process(input()); }});
    return installed;
}

}  // namespace engine::ui
