/*
 * Turns a player's gestures, aimed at scene objects by path or name, into queued input and frames.
 * A gesture first resolves its target to a screen position, so a missing object returns an error
 * before any input is queued. The finger helpers queue a feed and update the remembered finger
 * state at once, while the input itself changes in the Runner's next frame; the gestures therefore
 * run a frame after each step. Keys, axes and tilt are queued without running a frame, and the
 * readers look straight at the world or the store.
 */
#include "app/harness.h"

#include <fmt/format.h>

#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"

namespace engine::app {
namespace {

// The player's first finger; a phone also turns it into the primary pointer, so both are fed.
constexpr int kFinger = 0;

}  // namespace

Result<Ref<SceneObject>> Harness::find(std::string_view target) const {
    World& world = runner_.world();
    if (Ref<SceneObject> byPath = world.findByPath(target)) {
        return byPath;
    }
    if (Ref<SceneObject> byName = world.findByName(target)) {
        return byName;
    }
    return Error{fmt::format("no object '{}' in scene '{}'", target, world.sceneName())};
}

Result<glm::vec2> Harness::centreOf(std::string_view target) const {
    auto object = find(target);
    if (!object) {
        return Error{object.error()};
    }
    return glm::vec2(ui::screenCenter(*object.value()));
}

void Harness::fingerDownAt(glm::vec2 position) {
    // The feed runs later, inside runFrame, when this call has already returned, so it captures
    // the position by value.
    runner_.queueInput([position](Input& in) {
        in.touchDown(kFinger, position);
        in.pointerDown(position);
    });
    fingerDown_ = true;
    finger_ = position;
}

void Harness::fingerMoveTo(glm::vec2 position) {
    runner_.queueInput([position](Input& in) {
        in.touchMove(kFinger, position);
        in.pointerMove(position);
    });
    finger_ = position;
}

void Harness::fingerUpAt(glm::vec2 position) {
    runner_.queueInput([position](Input& in) {
        in.touchUp(kFinger, position);
        in.pointerUp(position);
    });
    fingerDown_ = false;
    finger_ = position;
}

Result<void> Harness::tap(std::string_view target) {
    auto centre = centreOf(target);
    if (!centre) {
        return Error{centre.error()};
    }
    fingerDownAt(centre.value());
    // Feeds queued together run before the same world frame, so down and up each get a frame of
    // their own.
    runner_.runFrame();
    fingerUpAt(centre.value());
    runner_.runFrame();
    return {};
}

Result<void> Harness::press(std::string_view target) {
    auto centre = centreOf(target);
    if (!centre) {
        return Error{centre.error()};
    }
    fingerDownAt(centre.value());
    runner_.runFrame();
    return {};
}

Result<void> Harness::release(std::string_view target) {
    auto centre = centreOf(target);
    if (!centre) {
        return Error{centre.error()};
    }
    // The control may have moved since the press, or be another one; the move then comes before
    // the up, both within the one frame below.
    if (fingerDown_ && finger_ != centre.value()) {
        fingerMoveTo(centre.value());
    }
    fingerUpAt(centre.value());
    runner_.runFrame();
    return {};
}

Result<void> Harness::drag(std::string_view target, glm::vec2 offset, int frames) {
    if (frames < 1) {
        return Error{fmt::format("a drag needs at least 1 frame, not {}", frames)};
    }
    auto centre = centreOf(target);
    if (!centre) {
        return Error{centre.error()};
    }
    const glm::vec2 start = centre.value();
    fingerDownAt(start);
    runner_.runFrame();
    for (int step = 1; step <= frames; ++step) {
        // Each point is worked out from the start, not from the previous point, so rounding does
        // not build up. An offset of (100, 0) in 4 frames puts the finger at +25, +50, +75 and
        // +100.
        fingerMoveTo(start + offset * (static_cast<float>(step) / static_cast<float>(frames)));
        runner_.runFrame();
    }
    fingerUpAt(start + offset);
    runner_.runFrame();
    return {};
}

void Harness::setKey(Key key, bool down) {
    runner_.queueInput([key, down](Input& in) {
        if (down) {
            in.keyDown(key);
        } else {
            in.keyUp(key);
        }
    });
}

void Harness::setAxis(std::string_view name, float value) {
    runner_.queueInput(
        [name = std::string(name), value](Input& in) { in.virtualInput().setAxis(name, value); });
}

void Harness::setAcceleration(glm::vec3 acceleration) {
    runner_.queueInput([acceleration](Input& in) { in.setAcceleration(acceleration); });
}

Result<std::string> Harness::text(std::string_view target) const {
    auto object = find(target);
    if (!object) {
        return Error{object.error()};
    }
    Ref<ui::Text> label = object.value()->component<ui::Text>();
    if (!label) {
        return Error{fmt::format("object '{}' has no Text", object.value()->path())};
    }
    return label->text;
}

Result<bool> Harness::visible(std::string_view target) const {
    auto object = find(target);
    if (!object) {
        return Error{object.error()};
    }
    return object.value()->activeInHierarchy();
}

std::string Harness::storedValue(std::string_view key) const {
    std::string text = store().getText(key);
    return text.empty() ? std::to_string(store().getInt(key)) : text;
}

}  // namespace engine::app
