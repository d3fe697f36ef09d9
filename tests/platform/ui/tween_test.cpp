/*
 * Starts scale tweens on a box and checks the scale, completion callbacks and leftover behaviours
 * after a counted number of world frames. A tween advances only as frames() runs the world, so
 * each expected value depends on the frames run before it. The easing curves are checked directly,
 * without a world.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace engine::ui {
namespace {

class TweenTest : public UiTest {
  protected:
    // Fifty calls make one real second, since each frame is 0.02 s before the world's time scale
    // applies.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.runFrame(0.02f);
        }
    }
    float scaleX() const { return level->placement().localScale().x; }

    // Initialised after the UiTest constructor has run, so box() already has a canvas to parent it
    // to.
    Ref<SceneObject> level = box("Level", {0.0f, 0.0f}, {100.0f, 100.0f});
};

TEST_F(TweenTest, ReachesTheTargetAtTheEndAndCallsBackOnce) {
    int completed = 0;
    tweenScale(*level, Vec3(1.1f), 1.0f, {.onComplete = [&] { ++completed; }});
    frames(25);
    EXPECT_GT(scaleX(), 1.0f);
    EXPECT_LT(scaleX(), 1.1f);
    EXPECT_EQ(completed, 0);
    frames(25);  // one second of game time
    EXPECT_EQ(level->placement().localScale(), Vec3(1.1f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(isScaleTweening(*level));
    frames(10);
    EXPECT_EQ(completed, 1);
    // The rectangle grows with it, about its centre.
    EXPECT_NEAR(screenRect(*level).width, 110.0f, 1e-3f);
    EXPECT_EQ(screenCenter(*level), Vec2(640.0f, 360.0f));
}

TEST_F(TweenTest, APausedGameRunsIt10000TimesSlowerUnlessOnRealTime) {
    world.time().setScale(0.0001f);
    // Linear keeps the expected value equal to plain progress; QuadOut would move about twice as
    // far this early, to 1.0002.
    tweenScale(*level, Vec3(2.0f), 1.0f, {.ease = Ease::Linear});
    Ref<SceneObject> menu = box("Menu", {0.0f, 0.0f}, {100.0f, 100.0f});
    tweenScale(*menu, Vec3(2.0f), 1.0f, {.realTime = true});
    frames(50);
    // One real second moved the game-time tween by 0.0001 of its way.
    EXPECT_NEAR(scaleX(), 1.0001f, 2e-6f);
    EXPECT_EQ(menu->placement().localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneFromWhereItIs) {
    // The level list: every unlocked level tweens to 1, then the newest again to 1.1.
    bool firstCompleted = false;
    level->placement().setLocalScale(Vec3(0.5f));
    tweenScale(*level, Vec3(1.0f), 1.0f, {.onComplete = [&] { firstCompleted = true; }});
    frames(10);
    const float reached = scaleX();
    tweenScale(*level, Vec3(1.1f), 1.0f, {.ease = Ease::Linear});
    frames(25);
    // 25 frames are half the second, counted from the replacement: from 0.8, say, the scale would
    // be 0.95.
    EXPECT_NEAR(scaleX(), reached + (1.1f - reached) * 0.5f, 1e-4f);
    frames(25);
    EXPECT_FLOAT_EQ(scaleX(), 1.1f);
    EXPECT_FALSE(firstCompleted);
    EXPECT_EQ(level->behaviours().size(), 2u);  // the box and one runner
}

TEST(Easing, CurvesRunFromZeroToOne) {
    for (Ease curve : {Ease::Linear, Ease::QuadOut, Ease::QuadInOut}) {
        EXPECT_EQ(ease(curve, 0.0f), 0.0f);
        EXPECT_EQ(ease(curve, 1.0f), 1.0f);
        // Progress past the end is held at 1, so a late frame cannot overshoot.
        EXPECT_EQ(ease(curve, 2.0f), 1.0f);
    }
    // 1 - (1 - 0.5)² = 0.75, and below, 2 × 0.25² = 0.125.
    EXPECT_FLOAT_EQ(ease(Ease::QuadOut, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ease(Ease::QuadInOut, 0.25f), 0.125f);
}

}  // namespace
}  // namespace engine::ui
