// Stock touch controls: a rudder pair holding "Horizontal" and a button holding "Fire1" while a
// finger is on them, as a phone player uses them with two thumbs.
#include <gtest/gtest.h>

#include "platform/ui/touch_controls.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class TouchControlsTest : public UiTest {
  protected:
    TouchControlsTest() {
        left =
            box("RudderLeft", {-100.0f, 0.0f}, {100.0f, 100.0f})->addComponent<TouchAxisButton>();
        left->value = -1.0f;
        right =
            box("RudderRight", {100.0f, 0.0f}, {100.0f, 100.0f})->addComponent<TouchAxisButton>();
        left->pair = right;
        right->pair = left;
        fire = box("Fire", {0.0f, -200.0f}, {100.0f, 100.0f})->addComponent<TouchButton>();
    }
    static float yaw() { return input().virtualInput().axis("Horizontal"); }
    static bool firing() { return input().virtualInput().button("Fire1"); }

    const Vec2 leftAt{540.0f, 360.0f};
    const Vec2 rightAt{740.0f, 360.0f};
    const Vec2 fireAt{640.0f, 160.0f};
    Ref<TouchAxisButton> left, right;
    Ref<TouchButton> fire;
};

TEST_F(TouchControlsTest, ARudderPairHoldsYawWhileAThumbIsOnEitherSide) {
    EXPECT_EQ(yaw(), 0.0f);
    step([&](Input& in) { in.touchDown(0, leftAt); });
    EXPECT_EQ(yaw(), -1.0f);
    // The other thumb on the other side wins while it is there; lifted, the first side is back.
    step([&](Input& in) { in.touchDown(1, rightAt); });
    EXPECT_EQ(yaw(), 1.0f);
    step([&](Input& in) { in.touchUp(1, rightAt); });
    EXPECT_EQ(yaw(), -1.0f);
    step([&](Input& in) { in.touchUp(0, leftAt); });
    EXPECT_EQ(yaw(), 0.0f);

    // A thumb that slides off still holds until it lifts, as a pressed button does.
    step([&](Input& in) { in.touchDown(0, rightAt); });
    step([&](Input& in) { in.touchMove(0, {900.0f, 600.0f}); });
    EXPECT_EQ(yaw(), 1.0f);
    step([&](Input& in) { in.touchUp(0, {900.0f, 600.0f}); });
    EXPECT_EQ(yaw(), 0.0f);
}

TEST_F(TouchControlsTest, HiddenWhileHeldLetsGoAndTheMouseWorksThemToo) {
    step([&](Input& in) { in.touchDown(0, rightAt); });
    right->object().hide();
    step();
    EXPECT_EQ(yaw(), 0.0f);
    EXPECT_FALSE(right->held());
    step([&](Input& in) { in.touchUp(0, rightAt); });

    step([&](Input& in) { in.pointerDown(leftAt); });
    EXPECT_EQ(yaw(), -1.0f);
    step([&](Input& in) { in.pointerUp(leftAt); });
    EXPECT_EQ(yaw(), 0.0f);
}

TEST_F(TouchControlsTest, AFireButtonHoldsFire1UntilItsLastFingerLifts) {
    step([&](Input& in) { in.touchDown(0, fireAt); });
    EXPECT_TRUE(firing());
    EXPECT_TRUE(input().virtualInput().buttonWentDown("Fire1"));
    step([&](Input& in) { in.touchDown(1, fireAt); });
    step([&](Input& in) { in.touchUp(0, fireAt); });
    EXPECT_TRUE(firing());
    step([&](Input& in) { in.touchUp(1, fireAt); });
    EXPECT_FALSE(firing());

    step([&](Input& in) { in.touchDown(0, fireAt); });
    fire->object().hide();
    step();
    EXPECT_FALSE(firing());
}

}  // namespace
}  // namespace engine::ui
