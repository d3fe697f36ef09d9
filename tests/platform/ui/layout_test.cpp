/*
 * Checks the arithmetic that takes a canvas and its nested boxes to screen pixels. The tables set
 * a screen size and the layout fields, then read the scale or rectangle back at once, with no
 * frame in between, so results have to follow the current fields rather than those of the last
 * frame. The last test covers nesting, where a child is laid out inside its parent's already
 * scaled rectangle. Screen y grows upwards, and a rectangle's x and y are its bottom-left corner.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

// Compares to a thousandth of a pixel, because scales such as 1.6771 are not exact in floating
// point.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A match of 0 takes the width ratio alone, 1 the height ratio alone, and values between blend the
// two.
struct ScaleCase {
    const char* name;
    glm::ivec2 screen;
    float match;
    float expected;
};

// The scale is widthRatio^(1 - match) * heightRatio^match against a 1280x720 reference. On the
// 2400x1080 phone the ratios are 1.875 and 1.5, so a match of 0.5 gives the square root of 2.8125,
// about 1.677.
TEST_F(UiTest, CanvasScaleBlendsWidthAndHeightRatiosInLogSpace) {
    const ScaleCase cases[] = {
        {"reference screen", {1280, 720}, 0.5f, 1.0f},
        {"twice the reference", {2560, 1440}, 0.5f, 2.0f},
        {"wide phone by width", {2400, 1080}, 0.0f, 1.875f},
        {"wide phone by height", {2400, 1080}, 1.0f, 1.5f},
        {"wide phone blended", {2400, 1080}, 0.5f, std::sqrt(1.875f * 1.5f)},
        {"4:3 tablet blended", {2048, 1536}, 0.5f, std::sqrt(1.6f * (1536.0f / 720.0f))},
        // Ratios 2 and 0.5 meet at 1 in log space, where a plain average would give 1.25.
        {"opposite ratios", {2560, 360}, 0.5f, 1.0f},
    };
    Ref<Canvas> root = canvas->component<Canvas>();
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        device().setScreenSize(c.screen);
        root->matchWidthOrHeight = c.match;
        EXPECT_NEAR(root->scaleFactor(), c.expected, 1e-4f);
    }
}

// Position and sizeDelta are in reference units and grow with the canvas scale, while expected is
// in screen pixels.
struct RectCase {
    const char* name;
    glm::ivec2 screen;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec3 scale;
    Rect expected;
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotScaleAndScreen) {
    // Screens: the reference 1280x720 (scale 1), a 2400x1080 phone (width ratio 1.875,
    // height ratio 1.5, blended s = 1.6771) and a 2048x1536 tablet (s = 1.8475).
    const float phone = std::sqrt(1.875f * 1.5f);
    // The size is the anchor span times the parent's size plus sizeDelta times the scale, and the
    // pivot lands at the anchor plus the scaled position. For the bottom-right row the pivot is at
    // x = 1280 - 10 = 1270 and is the box's right edge, so the left edge is 1270 - 100 = 1170. The
    // object's own scale then grows the box about its pivot: 100x50 doubled about the centre (640,
    // 360) starts at (540, 310).
    const RectCase cases[] = {
        {"centred point anchor",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {200.0f, 100.0f},
         Vec3(1.0f),
         {540.0f, 310.0f, 200.0f, 100.0f}},
        {"bottom-right corner, pivot in the corner",
         {1280, 720},
         {1.0f, 0.0f},
         {1.0f, 0.0f},
         {1.0f, 0.0f},
         {-10.0f, 10.0f},
         {100.0f, 50.0f},
         Vec3(1.0f),
         {1170.0f, 10.0f, 100.0f, 50.0f}},
        {"stretched with a 20 unit margin",
         {1280, 720},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {-40.0f, -40.0f},
         Vec3(1.0f),
         {20.0f, 20.0f, 1240.0f, 680.0f}},
        {"stretched on a phone: the margin scales, the stretch follows the screen",
         {2400, 1080},
         {0.0f, 0.0f},
         {1.0f, 1.0f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {-40.0f, -40.0f},
         Vec3(1.0f),
         {20.0f * phone, 20.0f * phone, 2400.0f - 40.0f * phone, 1080.0f - 40.0f * phone}},
        {"pinned left half-way up on a phone",
         {2400, 1080},
         {0.0f, 0.5f},
         {0.0f, 0.5f},
         {0.0f, 0.5f},
         {30.0f, 0.0f},
         {100.0f, 300.0f},
         Vec3(1.0f),
         {30.0f * phone, 540.0f - 150.0f * phone, 100.0f * phone, 300.0f * phone}},
        {"scaled twice about a centre pivot",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {100.0f, 50.0f},
         Vec3(2.0f),
         {540.0f, 310.0f, 200.0f, 100.0f}},
        {"scaled about a bottom-left pivot keeps that corner",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         {100.0f, 50.0f},
         Vec3(1.5f),
         {640.0f, 360.0f, 150.0f, 75.0f}},
        {"top strip on a tablet",
         {2048, 1536},
         {0.0f, 1.0f},
         {1.0f, 1.0f},
         {0.5f, 1.0f},
         {0.0f, 0.0f},
         {0.0f, 80.0f},
         Vec3(1.0f),
         {0.0f, 1536.0f - 80.0f * std::sqrt(1.6f * (1536.0f / 720.0f)), 2048.0f,
          80.0f * std::sqrt(1.6f * (1536.0f / 720.0f))}},
    };
    // One box serves all rows, so each row has to set every field it relies on, or values would
    // leak in from the row before.
    Ref<SceneObject> object = box("Box", {0.0f, 0.0f}, {0.0f, 0.0f});
    Ref<RectBox> rect = object->component<RectBox>();
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        device().setScreenSize(c.screen);
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.position;
        rect->sizeDelta = c.sizeDelta;
        object->placement().setLocalScale(c.scale);
        expectRect(screenRect(*object), c.expected);
    }
}

TEST_F(UiTest, ChildrenLiveInTheirParentsScaledRectangle) {
    // A panel scaled to 2 about its centre: its child's offsets and size double with it,
    // the way a popping panel carries its buttons.
    Ref<SceneObject> panel = box("Panel", {100.0f, 0.0f}, {400.0f, 200.0f});
    panel->placement().setLocalScale(Vec3(2.0f, 2.0f, 1.0f));
    Ref<SceneObject> corner = box("Corner", {-10.0f, -10.0f}, {50.0f, 20.0f}, panel.get());
    Ref<RectBox> cornerBox = corner->component<RectBox>();
    // Anchor and pivot share the top-right corner, so the position is measured from the panel's
    // corner to the box's own.
    cornerBox->anchorMin = cornerBox->anchorMax = cornerBox->pivot = Vec2(1.0f, 1.0f);
    // A plain object between them passes its parent's rectangle through.
    Ref<SceneObject> group = world.createObject("Group", panel.get());
    Ref<SceneObject> filler = world.createObject("Filler", group.get());
    // Anchors from 0 to 1 with no sizeDelta make the box fill whatever rectangle it is given,
    // which shows the one that came through the group.
    filler->addComponent<RectBox>()->anchorMax = Vec2(1.0f);
    filler->component<RectBox>()->anchorMin = Vec2(0.0f);
    filler->component<RectBox>()->sizeDelta = Vec2(0.0f);

    // Unscaled, the panel is 400x200 around (740, 360). Doubling about that centre gives 800x400
    // from (340, 160).
    expectRect(screenRect(*panel), {340.0f, 160.0f, 800.0f, 400.0f});
    // The panel's top-right corner is (1140, 560). The offset of -10 doubles to -20, which puts
    // the box's corner at (1120, 540), and its doubled size of 100x40 starts at (1020, 500).
    expectRect(screenRect(*corner), {1020.0f, 500.0f, 100.0f, 40.0f});
    expectRect(screenRect(*filler), screenRect(*panel));
    // The search for the canvas also has to climb past the group, which has no box.
    EXPECT_EQ(rootCanvas(*filler), canvas->component<Canvas>().get());
}

}  // namespace
}  // namespace engine::ui
