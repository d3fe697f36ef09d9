// Career levels flown from the briefing to the complete panel by a scripted pilot that uses only
// what a player uses: the briefing's button, the engine button, the throttle slider and the
// control buttons. Each flight checks the payout and the unlock.
#include <gtest/gtest.h>

#include "app/harness.h"
#include "app/runner.h"
#include "career/gamemanager.h"
#include "flight/aeroplane_controller.h"
#include "platform/core/log.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"
#include "testflight/pilot.h"

namespace contrail::testing {
namespace {

using testflight::FlightPlan;
using testflight::Pilot;

// How a player flies each aircraft, as in the test flight.
FlightPlan planFor(int plane) {
    switch (plane) {
        case 1:
            return {.cruiseHeight = 180,
                    .cruiseSpeed = 82,
                    .approachSpeed = 66,
                    .turnDistance = 8500,
                    .turnWidth = 4400,
                    .finalLength = 5500};
        case 2:
            return {.cruiseHeight = 170,
                    .cruiseSpeed = 72,
                    .approachSpeed = 60,
                    .turnDistance = 7000,
                    .turnWidth = 2800};
        case 3:
            return {.cruiseHeight = 180,
                    .cruiseSpeed = 90,
                    .approachSpeed = 70,
                    .turnDistance = 8500,
                    .turnWidth = 4800,
                    .finalLength = 5500};
        case 4:
            return {.cruiseHeight = 160,
                    .cruiseSpeed = 66,
                    .approachSpeed = 56,
                    .turnDistance = 7000,
                    .turnWidth = 3100};
        default:
            return {.cruiseHeight = 160,
                    .cruiseSpeed = 68,
                    .approachSpeed = 57,
                    .turnDistance = 7000,
                    .turnWidth = 2500};
    }
}

// A new player meets the step tutorial over the first lesson's briefing: one tap a step.
void tapThroughTheTutorial(engine::app::Harness& player, const Gamemanager& manager) {
    for (int taps = 0; taps < 20 && manager.tutorialPanel->activeInHierarchy(); ++taps) {
        ASSERT_TRUE(player.tap("Canvas/Tutorial").ok());
    }
    EXPECT_FALSE(manager.tutorialPanel->activeInHierarchy());
}

class CareerFlight : public ::testing::TestWithParam<int> {
  protected:
    CareerFlight() { engine::log::setEcho(false); }
    ~CareerFlight() override {
        RunValues::levelno = 0;
        RunValues::carno = 0;
        engine::log::setEcho(true);
    }
};

TEST_P(CareerFlight, FromTheBriefingToTheCompletePanel) {
    const int number = GetParam();
    const levels::Level& row = levels::level(MissionRole::Career, number);
    engine::app::Runner runner;
    engine::app::Harness player(runner);
    // What the menu's first run stores: sound on, the control buttons.
    state::applyFirstUseDefaults(4000);
    state::set(state::keys::TotalCash, 50);
    RunValues::levelno = number;
    ASSERT_TRUE(runner.loadScene("Gameplay").ok());
    runner.runFrames(2);
    engine::Ref<Gamemanager> manager = Gamemanager::Instance();
    ASSERT_TRUE(manager);

    EXPECT_EQ(manager->tutorialPanel->activeInHierarchy(), number == 1);
    tapThroughTheTutorial(player, *manager);
    ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
    if (row.start == levels::StartKind::EngineOff) {
        ASSERT_TRUE(player.tap("Canvas/HUD/EngineStartBtn").ok());
    }
    EXPECT_TRUE(manager->EngineTemp);

    FlightPlan plan = planFor(row.plane);
    if (number == 16 || number == 25) {
        // Low and slow enough over the city to turn on its rings' arcs.
        plan.cruiseHeight = 120;
        plan.cruiseSpeed = 70;
        plan.approachSpeed = 66;
    }
    Pilot pilot(runner, manager->activeplane, plan, "Canvas/HUD");
    const double flightStart = engine::time().now();
    const auto completed = [&] { return manager->completepanel->activeInHierarchy(); };
    if (row.careerSwitch != levels::CareerSwitch::None) {
        // Straight out to the first ring behind the escorted aircraft or the tanker; from there
        // the player watches the AI pilot fly the dummy of the aircraft to the destination.
        const float height = manager->levels->child(static_cast<std::size_t>(number - 1))
                                 ->child(0)
                                 ->placement()
                                 .position()
                                 .y;
        if (row.start == levels::StartKind::EngineOff) {
            ASSERT_TRUE(pilot.takeOffAndClimb(height - 30.0f, 120.0)) << pilot.log().summary();
        } else {
            ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
        }
        ASSERT_TRUE(pilot.cruise(height, 120.0, [&] { return manager->level6Trigger; }))
            << pilot.log().summary();
        EXPECT_TRUE(runner.runUntil(completed, 240.0));
        EXPECT_FALSE(manager->activeplane->activeSelf());
    } else if (row.careerArrival == levels::CareerArrival::LessonCamera) {
        // As the lesson's hand shows: a first push of the slider reveals the pitch buttons.
        runner.runFor(0.5);
        ASSERT_TRUE(player.drag("Canvas/HUD/Throttle", {0.0f, 50.0f}).ok());
        ASSERT_TRUE(pilot.takeOffAndClimb(200.0f, 120.0)) << pilot.log().summary();
        EXPECT_TRUE(pilot.cruise(250.0f, 180.0, completed)) << pilot.log().summary();
    } else if (row.plane == 4) {
        // Off the water, down the level's lit lane to a touchdown on the water, and on across
        // it into the harbour as far as the destination; the spray flies while taxiing.
        engine::Ref<engine::SceneObject> lane =
            manager->levels->child(static_cast<std::size_t>(number - 1))->findChild("Lane");
        ASSERT_TRUE(lane);
        pilot.landOn(*lane);
        ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
        pilot.flyApproach(400.0, completed);
        EXPECT_TRUE(pilot.log().touchedDown) << pilot.log().summary();
        auto& flight = *manager->activeplane->component<AeroplaneController>();
        bool sprayed = false;
        pilot.taxi(10.0f, 60.0, [&] {
            sprayed = sprayed || flight.SeaSplash->activeSelf();
            return completed();
        });
        EXPECT_TRUE(runner.runUntil(completed, 10.0)) << pilot.log().summary();
        EXPECT_TRUE(sprayed);
    } else if (number == 16 || number == 25) {
        // The difficult courses: over and between the city's towers, ring by ring, and on to a
        // landing northwards. The landing goes against the way the destination faces, and its
        // marker stands over the touchdown.
        engine::Ref<engine::SceneObject> level =
            manager->levels->child(static_cast<std::size_t>(number - 1));
        std::vector<engine::Ref<engine::SceneObject>> rings;
        for (const auto& child : level->children()) {
            if (child->name().starts_with("Ring")) {
                rings.push_back(child);
            }
        }
        engine::Ref<engine::SceneObject> destination = level->findChild("Destination");
        ASSERT_TRUE(destination);
        const engine::Vec3 marker = destination->findChild("Marker")->placement().position();
        const engine::Vec3 landing = -destination->placement().forward();
        const float runway = runner.world().findByName("LandingRunways")->placement().position().y;
        pilot.landOn({marker.x, runway, marker.z}, std::atan2(landing.x, landing.z) * 57.29578f);
        ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
        pilot.flyRings(rings, 400.0, completed);
        EXPECT_TRUE(runner.runUntil(completed, 10.0)) << pilot.log().summary();
    } else if (row.start == levels::StartKind::EngineRunning) {
        // The slider shows full throttle; a nudge, as a player gives it, sets the engine going.
        ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
        pilot.flyApproach(400.0, completed);
        EXPECT_TRUE(runner.runUntil(completed, 10.0)) << pilot.log().summary();
    } else {
        pilot.flyCircuit(600.0, completed);
        EXPECT_TRUE(runner.runUntil(completed, 10.0)) << pilot.log().summary();
    }
    EXPECT_FALSE(manager->failpanel->activeInHierarchy()) << manager->Failtext->text;
    // One to three minutes from the briefing's button to the destination.
    EXPECT_LE(engine::time().now() - flightStart, 190.0);
    if ((row.start == levels::StartKind::EngineOff &&
         row.careerSwitch == levels::CareerSwitch::None &&
         row.careerArrival != levels::CareerArrival::LessonCamera) ||
        row.plane == 4 || number == 16 || number == 25) {
        // The rings lead the way from the take-off to the destination: every one is on it.
        for (const auto& ring :
             manager->levels->child(static_cast<std::size_t>(number - 1))->children()) {
            EXPECT_TRUE(!ring->name().starts_with("Ring") || !ring->activeSelf())
                << ring->name() << "\n"
                << pilot.log().summary();
        }
    }
    if (number > 2) {
        // The last two rings lie on the final every landing flies.
        EXPECT_GE(Gamemanager::checkPointValue, 10);
    }
    const int paid = Gamemanager::checkPointValue + 200;
    EXPECT_EQ(manager->totalBonusText->text, std::to_string(paid));
    EXPECT_EQ(state::get(state::keys::TotalCash), 50 + paid);
    // The last level unlocks nothing more.
    EXPECT_EQ(state::get(state::keys::FreeLevels), number <= state::LastLevelIndex ? number : 0);
}

// A player who starts the engine and only taxis never reaches a destination: every ground
// start lands somewhere the wheels cannot roll to, or ends at a gate in the air.
TEST_F(CareerFlight, TaxiingFromTheStartCompletesNoLevel) {
    for (int number = 1; number <= levels::kLevelCount; ++number) {
        const levels::Level& row = levels::level(MissionRole::Career, number);
        if (row.start != levels::StartKind::EngineOff) {
            continue;
        }
        SCOPED_TRACE("level " + std::to_string(number));
        engine::app::Runner runner;
        engine::app::Harness player(runner);
        state::applyFirstUseDefaults(4000);
        RunValues::levelno = number;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(2);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        ASSERT_TRUE(manager);
        tapThroughTheTutorial(player, *manager);
        ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        ASSERT_TRUE(player.tap("Canvas/HUD/EngineStartBtn").ok());
        Pilot pilot(runner, manager->activeplane, planFor(row.plane), "Canvas/HUD");
        const float startHeight = manager->activeplane->placement().position().y;
        // Fast enough to cross a runway in a minute and a half, too slow to lift off.
        pilot.taxi(25.0f, 90.0, [&] {
            return manager->completepanel->activeInHierarchy() ||
                   manager->failpanel->activeInHierarchy();
        });
        EXPECT_LT(pilot.log().highest, startHeight + 5.0f) << "the taxi lifted off";
        EXPECT_FALSE(manager->completepanel->activeInHierarchy()) << pilot.log().summary();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CareerFlight, ::testing::Range(1, 26),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace contrail::testing
