// Every fighting level of "Gameplay 1" won by a scripted pilot that uses only what a player
// uses: the briefing's button, the engine button, the throttle slider, the control buttons, the
// fire button held on a balloon in the crosshair and the missile button tapped when it lights
// up. Each flight checks the payout and the unlock.
#include <cmath>

#include <gtest/gtest.h>

#include "app/harness.h"
#include "app/runner.h"
#include "fighting/fighting_manager.h"
#include "fighting/health.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"
#include "testflight/pilot.h"
#include "tools/gameplay/fighting_scene.h"

namespace contrail::testing {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using testflight::FlightPlan;
using testflight::Pilot;

constexpr float kDegrees = 57.29578f;

FlightPlan planFor(int plane) {
    return plane == 3 ? FlightPlan{.cruiseHeight = 180, .cruiseSpeed = 90, .turnBank = 25}
                      : FlightPlan{.cruiseHeight = 160, .cruiseSpeed = 68, .turnBank = 25};
}

class FightingFlight : public ::testing::TestWithParam<int> {
  protected:
    FightingFlight() {
        engine::log::setEcho(false);
        engine::log::clear();
    }
    ~FightingFlight() override {
        RunValues::levelno = 0;
        RunValues::carno = 0;
        engine::log::setEcho(true);
    }
};

// A balloon is the level's target that floats at the line's height.
bool isBalloon(const SceneObject& target, float lineHeight) {
    return std::fabs(target.placement().position().y - lineHeight) < 1.0f;
}

TEST_P(FightingFlight, FromTheBriefingToTheCompletePanel) {
    const int number = GetParam();
    const levels::Level& row = levels::level(MissionRole::Fighting, number);
    const gameplay::FightingLine line = gameplay::fightingLine(number);
    engine::app::Runner runner;
    engine::app::Harness player(runner);
    state::applyFirstUseDefaults(4000);
    state::set(state::keys::Mode, state::mode::Fighting);
    state::set(state::keys::TotalCash, 50);
    RunValues::levelno = number;
    ASSERT_TRUE(runner.loadScene("Gameplay 1").ok());
    runner.runFrames(2);
    Ref<FightingManager> manager = FightingManager::Instance();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
    Ref<SceneObject> lens = runner.world().findByPath("MainCamera/Lens");
    Ref<SceneObject> missile = runner.world().findByPath("Canvas/HUD/Missile");
    ASSERT_TRUE(lens && missile);

    Pilot pilot(runner, manager->activeplane, planFor(row.plane), "Canvas/HUD");
    if (row.start == levels::StartKind::EngineOff) {
        ASSERT_TRUE(player.tap("Canvas/HUD/EngineStartBtn").ok());
        ASSERT_TRUE(pilot.takeOffAndClimb(line.height - 30.0f, 150.0)) << pilot.log().summary();
    } else {
        // The slider shows full throttle; a nudge, as a player gives it, sets the engine going.
        ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
    }

    const AeroplaneData* record = manager->currentLevel();
    ASSERT_TRUE(record);
    float markDistance = 0.0f;
    // The balloon ahead within gun range, and where it sits from the crosshair's centre.
    auto balloonMark = [&]() -> std::optional<engine::Vec2> {
        if (!row.fightingGun) {
            return std::nullopt;
        }
        const Vec3 at = manager->activeplane->placement().position();
        const Vec3 view = lens->placement().forward();
        std::optional<engine::Vec2> best;
        float nearest = 1100.0f;
        for (const Ref<SceneObject>& target : record->aeroplane) {
            if (!target || !isBalloon(*target, line.height)) {
                continue;
            }
            const Vec3 to = target->placement().position() - at;
            const float distance = glm::length(to);
            if (distance > nearest || glm::dot(to, view) <= 0.0f) {
                continue;
            }
            nearest = distance;
            markDistance = distance;
            const float up = (std::asin(to.y / distance) - std::asin(view.y)) * kDegrees;
            float right = (std::atan2(to.x, to.z) - std::atan2(view.x, view.z)) * kDegrees;
            right = std::remainder(right, 360.0f);
            best = engine::Vec2(right, up);
        }
        return best;
    };
    bool firing = false;
    auto weapons = [&] {
        if (missile->activeInHierarchy() &&
            missile->component<engine::ui::Image>()->color.w > 0.99f) {
            ASSERT_TRUE(player.tap("Canvas/HUD/Missile").ok());
        }
        const std::optional<engine::Vec2> mark = balloonMark();
        // Fire once the shots would pass within a few units of the balloon's middle.
        const bool onTarget =
            mark && markDistance < 800.0f &&
            markDistance * std::tan(std::hypot(mark->x, mark->y) / kDegrees) < 8.0f;
        if (onTarget != firing) {
            firing = onTarget;
            ASSERT_TRUE(
                (firing ? player.press("Canvas/HUD/Fire") : player.release("Canvas/HUD/Fire"))
                    .ok());
        }
    };
    const auto completed = [&] { return manager->completepanel->activeInHierarchy(); };
    const auto won = [&] { return manager->aero.empty(); };
    const bool cleared = pilot.patrol(line.originX, line.originZ, line.heading, line.height,
                                      line.length / planFor(row.plane).cruiseSpeed + 40.0,
                                      balloonMark, weapons, won);
    EXPECT_TRUE(cleared) << manager->aero.size() << " targets left\n" << pilot.log().summary();
    if (firing) {
        ASSERT_TRUE(player.release("Canvas/HUD/Fire").ok());
    }
    EXPECT_TRUE(pilot.patrol(line.originX, line.originZ, line.heading, line.height, 10.0, {}, {},
                             completed))
        << pilot.log().summary();
    EXPECT_FALSE(manager->failpanel->activeInHierarchy()) << manager->Failtext->text;
    for (const engine::log::Line& logged : engine::log::lines()) {
        EXPECT_NE(logged.level, engine::log::Level::Error) << logged.module << ": " << logged.text;
    }
    const int paid = FightingManager::checkPointValue + 100;
    EXPECT_EQ(manager->totalBonusText->text, std::to_string(paid));
    EXPECT_EQ(state::get(state::keys::TotalCash), 50 + paid);
    // The last level unlocks nothing more.
    EXPECT_EQ(state::get(state::keys::ShootingLevels),
              number <= state::LastLevelIndex ? number : 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, FightingFlight, ::testing::Range(1, levels::kLevelCount + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace contrail::testing
