// Interface layout: canvases that scale a reference resolution to the screen, and the rectangle
// of every interface object, anchored in its parent's rectangle. Everything is computed on
// demand from the current fields and device().screenSize(); screen pixels, origin bottom-left.
#pragma once

#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace engine::ui {

/// A rectangle in screen pixels: (x, y) is its bottom-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool contains(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

/// The root of an interface: it covers the whole screen, and one reference unit of its
/// descendants is scaleFactor() pixels.
class Canvas : public Behaviour {
  public:
    static void describe(TypeBuilder<Canvas>& type);

    /// @name Fields
    /// Width and height the layout was made for, in reference units.
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales by width alone, 1 by height alone, values between blend the two.
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are drawn later and catch the pointer first; equal orders
    /// keep the order of the scene.
    int sortOrder = 0;

    /// Pixels per reference unit for the current screen: the width ratio and the height ratio
    /// blended in log space, ratioW^(1 - match) * ratioH^match, so that a blend of 0.5 between
    /// a 2x and a 0.5x ratio gives 1 and not 1.25.
    float scaleFactor() const;
};

/// The rectangle of an interface object, in reference units relative to its parent's rectangle.
/// The object's own Placement local scale (x, y) then scales it about its pivot, and its
/// children with it, so a scale tween grows a button visibly; position and rotation of the
/// Placement play no part in the layout.
class RectBox : public Behaviour {
  public:
    static void describe(TypeBuilder<RectBox>& type);

    /// @name Fields
    /// Anchors: corners of the anchor area as fractions 0..1 of the parent's rectangle. Equal
    /// anchors pin the object to a point; different ones stretch it with the parent.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the rectangle, as fractions of its size, that anchoredPosition places and
    /// that scaling keeps fixed.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its place in the anchor area, reference units.
    Vec2 anchoredPosition{0.0f, 0.0f};
    /// Size minus the anchor area's size, reference units (the plain size for point anchors).
    Vec2 sizeDelta{100.0f, 100.0f};
};

/// Where an object lies on screen and how many pixels one reference unit is there.
struct ScreenLayout {
    Rect rect;
    Vec2 unit{1.0f, 1.0f};
};

/// Walks up to the object's canvas. A canvas covers the screen; an object without a RectBox
/// covers its parent's rectangle; outside any canvas the parent is the screen at one pixel per
/// unit.
ScreenLayout screenLayout(const SceneObject& object);
/// The layout of an object that is not a root canvas, given its parent's: what screenLayout
/// computes, for drawing a whole tree from the top down without walking up from each object.
ScreenLayout layoutInParent(const SceneObject& object, const ScreenLayout& parent);
/// The object's rectangle in screen pixels.
Rect screenRect(const SceneObject& object);
/// The centre of the object's rectangle in screen pixels: where a test taps a control.
Vec2 screenCenter(const SceneObject& object);
/// The canvas the object is laid out on: the outermost canvas at or above it (a canvas inside
/// another is an ordinary part of it); null when there is none.
Canvas* rootCanvas(const SceneObject& object);

}  // namespace engine::ui
