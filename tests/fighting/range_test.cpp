// The firing range played as a player plays it, through the real pointer path: close the
// briefing, hold the fire button, launch a missile once it locks, and take fire from the gun
// emplacement. The bindings of the scene file reach the weapons under their documented names.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/harness.h"
#include "app/runner.h"
#include "fighting/fighting_manager.h"
#include "fighting/health.h"
#include "fighting/missiles.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state/run_values.h"

namespace contrail::testing {
namespace {

TEST(FiringRange, APlayerLocksFiresWrecksTheTruckAndTakesFire) {
    RunValues::levelno = 0;
    engine::app::Runner runner;
    engine::app::Harness harness(runner);
    auto loaded = runner.loadSceneFile(std::filesystem::path(CONTRAIL_SOURCE_DIR) /
                                       "tests/fighting/scenes/range.json");
    ASSERT_TRUE(loaded) << loaded.error();
    engine::World& world = runner.world();
    runner.runFrames(30);

    ASSERT_TRUE(harness.tap("Canvas/Briefing/Close"));
    EXPECT_EQ(harness.visible("Canvas/Briefing").value(), false);
    auto launcher = world.findByName("Player")->component<carFire>();
    runner.runFrames(5);
    ASSERT_TRUE(launcher->targetLocked) << "the convoy truck ahead is locked";

    ASSERT_TRUE(harness.press("Canvas/Fire"));
    runner.runFrames(60);  // two volleys
    ASSERT_TRUE(harness.release("Canvas/Fire"));
    EXPECT_GT(FightingManager::checkPointValue, 0) << "the gun hit the truck";

    ASSERT_TRUE(harness.tap("Canvas/Missile"));
    runner.runFrames(90);
    EXPECT_FALSE(world.findByName("Convoy Truck"));
    EXPECT_TRUE(world.findByName("TruckWreck")) << "replaced by its burning wreck";
    EXPECT_EQ(harness.text("Canvas/HUD/Bonus").value(), "+30");

    runner.runFrames(6 * 60);
    auto health = world.findByName("Player")->component<HealthbarAi>();
    EXPECT_LT(health->currentHealth, health->maxHealth) << "the emplacement shoots back";
    EXPECT_LT(world.findByPath("Canvas/HUD/Health")->component<engine::ui::Image>()->fillAmount,
              1.0f);
}

}  // namespace
}  // namespace contrail::testing
