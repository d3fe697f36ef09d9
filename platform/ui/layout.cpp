/*
 * Turns anchors, offsets and scales into screen rectangles by recursion. screenLayout() climbs to
 * the root canvas, or to the top of the tree, and layoutInParent() applies one RectBox at a time
 * on the way back. The pixels per unit travel along with the rectangle, so the canvas scale and
 * the local scales multiply down the path.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"

namespace engine::ui {

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactor() const {
    const Vec2 screen(device().screenSize());
    // A size of zero or less has no usable ratio or logarithm, so the layout falls back to one
    // pixel per unit.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 2560x720 screen and a 1280x720 reference the logarithms are 1 and 0; a match of 0.5
    // gives 2^0.5, about 1.41.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void RectBox::describe(TypeBuilder<RectBox>& type) {
    type.field("anchorMin", &RectBox::anchorMin)
        .field("anchorMax", &RectBox::anchorMax)
        .field("pivot", &RectBox::pivot)
        .field("anchoredPosition", &RectBox::anchoredPosition)
        .field("sizeDelta", &RectBox::sizeDelta);
}

Canvas* rootCanvas(const SceneObject& object) {
    Canvas* found = nullptr;
    // The walk goes on past the first canvas, so the outermost one is left in found.
    for (const SceneObject* at = &object; at != nullptr; at = at->parentPointer()) {
        if (Ref<Canvas> canvas = at->component<Canvas>()) {
            found = canvas.get();
        }
    }
    return found;
}

namespace {

bool isRootCanvasObject(const SceneObject& object) {
    return object.component<Canvas>() && rootCanvas(object) == object.component<Canvas>().get();
}

}  // namespace

ScreenLayout screenLayout(const SceneObject& object) {
    const Vec2 screen(device().screenSize());
    if (isRootCanvasObject(object)) {
        const float scale = object.component<Canvas>()->scaleFactor();
        return {Rect{0.0f, 0.0f, screen.x, screen.y}, Vec2(scale)};
    }
    const SceneObject* parent = object.parentPointer();
    return layoutInParent(
        object, parent != nullptr ? screenLayout(*parent)
                                  : ScreenLayout{Rect{0.0f, 0.0f, screen.x, screen.y}, Vec2(1.0f)});
}

ScreenLayout layoutInParent(const SceneObject& object, const ScreenLayout& outer) {
    Ref<RectBox> box = object.component<RectBox>();
    if (!box) {
        return outer;
    }
    const Vec2 anchorLow = outer.rect.min() + outer.rect.size() * box->anchorMin;
    const Vec2 anchorHigh = outer.rect.min() + outer.rect.size() * box->anchorMax;
    // With a parent 1000 wide at 0, anchors and pivot at 0.5, an offset of 10 and a unit of 2, the
    // pivot lands at 520. A sizeDelta of 100 then makes the box 200 wide, from 420 to 620.
    const Vec2 pivotPoint =
        anchorLow + (anchorHigh - anchorLow) * box->pivot + box->anchoredPosition * outer.unit;
    const Vec2 ownScale(object.placement().localScale());
    // The scale enters the size but not pivotPoint, which keeps the pivot in place as the object
    // grows.
    const Vec2 size = ((anchorHigh - anchorLow) + box->sizeDelta * outer.unit) * ownScale;
    const Vec2 low = pivotPoint - size * box->pivot;
    return {Rect{low.x, low.y, size.x, size.y}, outer.unit * ownScale};
}

Rect screenRect(const SceneObject& object) {
    return screenLayout(object).rect;
}

Vec2 screenCenter(const SceneObject& object) {
    return screenRect(object).center();
}

}  // namespace engine::ui
