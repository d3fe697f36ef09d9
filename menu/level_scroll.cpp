/*
 * Every movement of the row goes through moveTo: arrows and drags each work out a wanted x, and
 * moveTo alone limits it, so neither can push the row past an end.
 */
#include "menu/level_scroll.h"

#include <algorithm>
#include <cmath>

namespace contrail {

void LevelScroll::describe(engine::TypeBuilder<LevelScroll>& type) {
    using L = LevelScroll;
    type.field("content", &L::content)
        .field("first", &L::first)
        .field("step", &L::step)
        .field("buttons", &L::buttons)
        .method("Next", &L::Next)
        .method("Previous", &L::Previous);
}

void LevelScroll::moveTo(float x) {
    // With no buttons std::max makes last equal to first, so the row stays put.
    const float last = first - step * static_cast<float>(std::max(buttons - 1, 0));
    content->anchoredPosition.x = std::clamp(x, last, first);
}

// The arrows land on whole buttons, even after a drag left the row between two.
void LevelScroll::Next() {
    // With first 860 and step 430, x 300 gives 560 / 430 = 1.3, rounded to 1; Next then aims at
    // index 2, x 0.
    moveTo(first - step * (std::round((first - content->anchoredPosition.x) / step) + 1.0f));
}

void LevelScroll::Previous() {
    moveTo(first - step * (std::round((first - content->anchoredPosition.x) / step) - 1.0f));
}

void LevelScroll::onDrag(const engine::ui::PointerEventData& event) {
    const engine::ui::Canvas* canvas = engine::ui::rootCanvas(object());
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    moveTo(content->anchoredPosition.x + event.delta.x / scale);
}

}  // namespace contrail
