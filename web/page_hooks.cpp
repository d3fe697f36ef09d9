// What the page may read from the running game: an object's text and its place on the screen,
// by path, and the device acceleration it reads. The headless-browser tests read the HUD and find
// the controls they touch with them, as a player reads and finds them by eye. One setter, the
// quality preset, for the frame rate measurements (web/measure.py), as a settings menu would set
// it.
#include <emscripten.h>

#include <string>

#include <fmt/format.h>

#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"

namespace {

// The returned text stays valid until the next call, which is all the page's ccall needs.
std::string answer;

}  // namespace

extern "C" {

/// The text of the object's Text component; "" when there is no such object or text.
EMSCRIPTEN_KEEPALIVE const char* contrail_text(const char* path) {
    answer.clear();
    if (engine::Ref<engine::SceneObject> object = engine::World::current().findByPath(path)) {
        if (engine::Ref<engine::ui::Text> label = object->component<engine::ui::Text>()) {
            answer = label->text;
        }
    }
    return answer.c_str();
}

/// "x y": the object's centre in drawing-buffer pixels, origin bottom left; "" when missing.
EMSCRIPTEN_KEEPALIVE const char* contrail_screen_centre(const char* path) {
    answer.clear();
    if (engine::Ref<engine::SceneObject> object = engine::World::current().findByPath(path)) {
        const engine::Vec2 centre = engine::ui::screenCenter(*object);
        answer = fmt::format("{} {}", centre.x, centre.y);
    }
    return answer.c_str();
}

/// "x y z": the device acceleration the game reads this frame, in g along the screen's axes.
EMSCRIPTEN_KEEPALIVE const char* contrail_acceleration() {
    const glm::vec3 a = engine::input().acceleration();
    answer = fmt::format("{} {} {}", a.x, a.y, a.z);
    return answer.c_str();
}

/// Applies quality preset `index` (0 the lowest; -1 the highest) from the next frame on.
EMSCRIPTEN_KEEPALIVE void contrail_set_quality(int index) {
    const int count = static_cast<int>(engine::device().qualityPresets().size());
    engine::device().setQualityIndex(index < 0 ? count - 1 : index);
}

}  // extern "C"
