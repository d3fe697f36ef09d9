// Whole flights: each aircraft, flown only through the throttle slider and the four control
// buttons, takes off, climbs, turns back, descends and lands on the runway, and its gear closes
// and opens on the way. The seaplane also takes off from the water.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "app/runner.h"
#include "app/testflight_setup.h"
#include "controls/controls.h"
#include "flight/aeroplane_controller.h"
#include "flight/landing_gear.h"
#include "pilot.h"
#include "platform/physics/physics.h"
#include "state/run_values.h"

namespace {

using engine::app::Runner;
using engine::app::TestFlightSetup;
using testflight::FlightPlan;
using testflight::Pilot;

struct Flight {
    int plane;
    const char* name;
    FlightPlan plan;
};

void PrintTo(const Flight& flight, std::ostream* out) {
    *out << flight.name;
}

// Per aircraft: how a player would fly it (heights, speeds, bank in turns).
const Flight kFlights[] = {
    {0,
     "trainer",
     {.cruiseHeight = 160,
      .cruiseSpeed = 68,
      .approachSpeed = 57,
      .turnDistance = 7000,
      .turnWidth = 2500}},
    {1,
     "airliner",
     {.cruiseHeight = 180,
      .cruiseSpeed = 82,
      .approachSpeed = 66,
      .turnDistance = 8500,
      .turnWidth = 4400,
      .finalLength = 5500}},
    {2,
     "medic",
     {.cruiseHeight = 170,
      .cruiseSpeed = 72,
      .approachSpeed = 60,
      .turnDistance = 7000,
      .turnWidth = 2800}},
    {3,
     "jet",
     {.cruiseHeight = 180,
      .cruiseSpeed = 90,
      .approachSpeed = 70,
      .turnDistance = 8500,
      .turnWidth = 4800,
      .finalLength = 5500}},
    {4,
     "seaplane",
     {.cruiseHeight = 160,
      .cruiseSpeed = 66,
      .approachSpeed = 56,
      .turnDistance = 7000,
      .turnWidth = 3100}},
};

class TestFlight : public ::testing::TestWithParam<Flight> {
  protected:
    // The scene as `contrail --scene TestFlight --plane N` starts it.
    engine::Ref<engine::SceneObject> start(int plane, bool onWater = false) {
        engine::physics::registerComponents();
        contrail::registerControlsComponents();
        engine::app::registerTestFlightComponents();
        runner_ = std::make_unique<Runner>();
        if (engine::physics::PhysicsWorld::of(runner_->world()) == nullptr) {
            physics_ = std::make_unique<engine::physics::PhysicsWorld>(runner_->world());
        }
        contrail::RunValues::carno = plane;
        auto loaded = runner_->loadScene("TestFlight");
        EXPECT_TRUE(loaded) << loaded.error();
        if (!loaded) {
            return {};
        }
        auto setup = runner_->world().findComponent<TestFlightSetup>();
        setup->startOnWater = onWater;
        runner_->runFrames(2);
        return setup->aircraft();
    }

    void TearDown() override {
        runner_.reset();
        physics_.reset();
        contrail::RunValues::carno = 0;
    }

    std::unique_ptr<Runner> runner_;
    std::unique_ptr<engine::physics::PhysicsWorld> physics_;
};

TEST_P(TestFlight, CircuitFromTheRunwayBackToIt) {
    const Flight& flight = GetParam();
    engine::Ref<engine::SceneObject> aircraft = start(flight.plane);
    ASSERT_TRUE(aircraft);
    Pilot pilot(*runner_, aircraft, flight.plan);
    pilot.flyCircuit(600.0);
    const auto& log = pilot.log();
    SCOPED_TRACE(log.summary());
    EXPECT_TRUE(log.tookOff);
    EXPECT_GT(log.highest, 100.0f);
    EXPECT_TRUE(log.turnedBack);
    ASSERT_TRUE(log.gearClosed);
    EXPECT_GT(log.closedHeight, contrail::LandingGear().closeAtAltitude);
    EXPECT_GT(log.closedDistance, contrail::LandingGear::kRunwayRange);
    ASSERT_TRUE(log.gearOpenedAgain);
    EXPECT_LT(log.openedHeight, contrail::LandingGear().openAtAltitude);
    EXPECT_LT(log.openedDistance, contrail::LandingGear::kRunwayRange);
    EXPECT_TRUE(log.touchedDown);
    EXPECT_TRUE(pilot.allWheelsOnRunway()) << pilot.wheelReport();
    EXPECT_LT(pilot.forwardSpeed(), 3.0f);
}

// The seaplane's spray shows only while its hull is below the flight code's splash height, so the
// scene's sea must lie below it; off the water the spray goes.
TEST_F(TestFlight, SeaplaneTakesOffFromTheWater) {
    engine::Ref<engine::SceneObject> aircraft = start(4, /*onWater=*/true);
    ASSERT_TRUE(aircraft);
    auto& plane = *aircraft->component<contrail::AeroplaneController>();
    ASSERT_TRUE(plane.SeaSplash);
    Pilot pilot(*runner_, aircraft, kFlights[4].plan);
    bool splashed = false;
    const bool climbed = pilot.takeOffAndClimb(
        100.0f, 120.0, [&] { splashed = splashed || plane.SeaSplash->activeSelf(); });
    SCOPED_TRACE(pilot.log().summary());
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(splashed);
    EXPECT_FALSE(plane.SeaSplash->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Aircraft, TestFlight, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
