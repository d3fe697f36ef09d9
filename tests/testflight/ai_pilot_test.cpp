// The AI pilot flies each aircraft template along a path of waypoints through Move alone: it
// reaches every point in order at about the speed it holds, whatever the player's controls say,
// and at the end loops, stops still or settles into a landing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "flight/aeroplane_ai_control.h"
#include "flight/aeroplane_controller.h"
#include "flight/landing_gear.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

namespace {

using contrail::AeroplaneAiControl;
using contrail::AeroplaneController;
using contrail::PathEnd;
using engine::Vec3;

struct Template {
    const char* name;
    float speed;
};

void PrintTo(const Template& plane, std::ostream* out) {
    *out << plane.name;
}

const Template kTemplates[] = {
    {"trainer", 68}, {"airliner", 80}, {"medic", 72}, {"jet", 90}, {"seaplane", 66}};

// A right turn, a left turn, a climb and a descent, three to four minutes of flight.
const std::vector<Vec3> kPath = {
    {0, 180, 2500}, {3000, 230, 6000}, {3000, 170, 10000}, {-1000, 210, 13000}};

class AiPilot : public ::testing::TestWithParam<Template> {
  protected:
    void SetUp() override {
        runner_ = std::make_unique<engine::app::Runner>();
        file_ = std::filesystem::path(::testing::TempDir()) /
                (std::string("ai_pilot_") + GetParam().name + ".json");
    }
    void TearDown() override {
        runner_.reset();
        std::filesystem::remove(file_);
    }

    // The aircraft as a scene places a template copy, flown by a pilot on its own object.
    void start(PathEnd atEnd) {
        const Template& plane = GetParam();
        std::string path;
        for (const Vec3& point : kPath) {
            path += (path.empty() ? "" : ", ") + std::string("[") + std::to_string(point.x) + ", " +
                    std::to_string(point.y) + ", " + std::to_string(point.z) + "]";
        }
        // The pilot comes first, so the aircraft is marked isAI before its parts are created.
        std::ofstream(file_) << R"({"objects": [
            {"name": "Escort Pilot", "components": [{"class": "AeroplaneAiControl", "fields": {
                "m_Aeroplane": {"object": "#escort", "class": "AeroplaneController"},
                "path": [)" << path
                             << R"(], "speed": )" << plane.speed << R"(, "launchSpeed": )"
                             << plane.speed << R"(, "atEnd": )" << static_cast<int>(atEnd)
                             << R"(}}]},
            {"template": "aircraft/)"
                             << plane.name << R"(", "name": "Escort", "id": "escort",
             "placement": {"position": [0, 150, 0]}},
            {"name": "Runway", "placement": {"position": [0, 0, -20000]}}]})";
        ASSERT_TRUE(runner_->loadSceneFile(file_));
        // What a mission scene links into its aircraft, as a template copy cannot carry it.
        runner_->world().findByName("Escort")->component<contrail::LandingGear>()->runwayLanding =
            runner_->world().findByName("Runway");
        pilot_ = runner_->world().findComponent<AeroplaneAiControl>();
        ASSERT_TRUE(pilot_);
        plane_ = pilot_->m_Aeroplane;
        pilot_->arrived.addListener([this](const engine::FieldValue&) { ++arrivals_; });
    }

    // Flies until the pilot is done with the path (or a lap, for a loop), noting the closest
    // pass of each point and the speeds on the way.
    void fly(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0);
        closest_.assign(kPath.size(), 1e9f);
        for (int frame = 0; frame < frames && arrivals_ == 0; ++frame) {
            // A player's stick and throttle held hard over must not reach the AI aircraft.
            runner_->queueInput([](engine::Input& input) {
                input.virtualInput().setAxis("Mouse X", 1.0f);
                input.virtualInput().setAxis("Vertical", -1.0f);
            });
            runner_->runFrame();
            const Vec3 at = plane_->object().placement().position();
            for (std::size_t i = 0; i < kPath.size(); ++i) {
                closest_[i] = std::min(closest_[i], glm::distance(at, kPath[i]));
            }
            if (frame > 60 * 20) {
                lowestSpeed_ = std::min(lowestSpeed_, plane_->ForwardSpeed());
                highestSpeed_ = std::max(highestSpeed_, plane_->ForwardSpeed());
            }
            lowest_ = std::min(lowest_, at.y);
        }
    }

    std::unique_ptr<engine::app::Runner> runner_;
    std::filesystem::path file_;
    engine::Ref<AeroplaneAiControl> pilot_;
    engine::Ref<AeroplaneController> plane_;
    int arrivals_ = 0;
    std::vector<float> closest_;
    float lowestSpeed_ = 1e9f, highestSpeed_ = 0.0f, lowest_ = 1e9f;
};

TEST_P(AiPilot, FliesThePathInOrderAtItsSpeedAndStops) {
    start(PathEnd::Stop);
    ASSERT_TRUE(plane_);
    EXPECT_TRUE(plane_->isAI);
    runner_->runFrame();
    EXPECT_FALSE(AeroplaneController::instance()) << "an AI aircraft is not the player's";
    fly(400.0);
    ASSERT_EQ(arrivals_, 1) << "stopped at point " << pilot_->current;
    for (std::size_t i = 0; i < kPath.size(); ++i) {
        EXPECT_LT(closest_[i], pilot_->reachDistance) << "point " << i;
    }
    const float speed = GetParam().speed;
    EXPECT_GT(lowestSpeed_, speed * 0.8f);
    EXPECT_LT(highestSpeed_, speed * 1.25f);
    EXPECT_GT(lowest_, 100.0f);
    runner_->runFrames(30);
    EXPECT_TRUE(plane_->body()->isKinematic);
    EXPECT_EQ(plane_->body()->velocity(), Vec3(0.0f));
}

TEST_P(AiPilot, LoopsBackToTheFirstPointAndLandsOnRequest) {
    start(PathEnd::Loop);
    ASSERT_TRUE(plane_);
    fly(400.0);
    ASSERT_EQ(arrivals_, 1);
    EXPECT_EQ(pilot_->current, 0);
    runner_->runFrames(60);
    EXPECT_FALSE(pilot_->finished);
    EXPECT_FALSE(plane_->body()->isKinematic);

    // At the end of a landing path: engine to idle, brakes out, wings level.
    pilot_->atEnd = PathEnd::Land;
    pilot_->current = static_cast<int>(kPath.size()) - 1;
    arrivals_ = 0;
    fly(120.0);
    ASSERT_EQ(arrivals_, 1);
    runner_->runFrames(300);
    EXPECT_TRUE(pilot_->finished);
    EXPECT_TRUE(plane_->AirBrakes);
    EXPECT_LT(plane_->Throttle(), 0.1f);
    EXPECT_LT(std::abs(plane_->RollAngle()), 0.1f);
}

// A runway along +z, as the mission scenes lay them out, with the approach down its centre line.
TEST(AiPilotLanding, TheTrainerLandsOnTheRunwayAndStopsOnIt) {
    engine::app::Runner runner;
    const auto file = std::filesystem::path(::testing::TempDir()) / "ai_pilot_landing.json";
    std::ofstream(file) << R"({"objects": [
        {"name": "Pilot", "components": [{"class": "AeroplaneAiControl", "fields": {
            "m_Aeroplane": {"object": "#plane", "class": "AeroplaneController"},
            "path": [[0, 60, -1500], [0, 4, 150]], "speed": 55, "launchSpeed": 55,
            "reachDistance": 30, "atEnd": 1}}]},
        {"template": "aircraft/trainer", "name": "Escort", "id": "plane",
         "placement": {"position": [0, 120, -4500]}},
        {"name": "Ground", "placement": {"position": [-5000, -0.5, -8000]},
         "components": [{"class": "TerrainCollider", "fields": {"rows": 2, "columns": 2,
             "cellSize": [10000, 16000], "heights": [0, 0, 0, 0], "friction": 0.9}}]},
        {"name": "LandingRunways", "placement": {"position": [-30, 0, -300]},
         "components": [{"class": "TerrainCollider", "fields": {"rows": 2, "columns": 2,
             "cellSize": [60, 1800], "heights": [0, 0, 0, 0], "friction": 0.8}}]},
        {"name": "RunwayMarker", "placement": {"position": [0, 0, 600]}}]})";
    ASSERT_TRUE(runner.loadSceneFile(file));
    engine::Ref<engine::SceneObject> plane = runner.world().findByName("Escort");
    plane->component<contrail::LandingGear>()->runwayLanding =
        runner.world().findByName("RunwayMarker");
    engine::Ref<AeroplaneAiControl> pilot = runner.world().findComponent<AeroplaneAiControl>();
    // Three minutes: the approach takes about ninety seconds.
    runner.runFrames(60 * 180);
    const Vec3 at = plane->placement().position();
    EXPECT_TRUE(pilot->finished);
    EXPECT_LT(pilot->m_Aeroplane->ForwardSpeed(), 3.0f);
    EXPECT_LT(std::abs(at.x), 30.0f);
    EXPECT_GT(at.z, -300.0f);
    EXPECT_LT(at.z, 1500.0f);
    EXPECT_LT(at.y, 5.0f) << "on its wheels";
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Templates, AiPilot, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
