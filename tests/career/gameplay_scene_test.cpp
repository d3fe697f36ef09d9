// The generated "Gameplay" scene: the committed file is the generator's output, it loads
// without an error, each level starts as its row says, the command line starts a level
// directly or refuses a bad one, and its sea carries the seaplane and wrecks the others.
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/harness.h"
#include "app/runner.h"
#include "career/gamemanager.h"
#include "career/triggers.h"
#include "flight/aeroplane_controller.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/minimap.h"
#include "state/keys.h"
#include "state/run_values.h"
#include "support/generated_file.h"
#include "support/no_error_logged.h"
#include "tools/gameplay/gameplay_scene.h"

namespace contrail::testing {
namespace {

TEST(GameplayScene, TheCommittedFileIsWhatTheGeneratorMakes) {
    const std::filesystem::path assets = engine::app::defaultAssetsDir();
    expectCommittedIsGenerated(gameplay::sceneText(assets), assets, gameplay::kScenePath,
                               "build/tools/gameplay/make_gameplay_scene");
}

class GameplayRun : public ::testing::Test {
  protected:
    GameplayRun() { engine::log::setEcho(false); }
    ~GameplayRun() override {
        RunValues::levelno = 0;
        RunValues::carno = 0;
        engine::log::setEcho(true);
    }
};

TEST_F(GameplayRun, EveryLevelSetsUpItsAircraftAndBriefingWithoutAnError) {
    engine::app::Runner runner;
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        engine::log::clear();
        RunValues::levelno = level;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(3);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        ASSERT_TRUE(manager);
        EXPECT_EQ(RunValues::carno, levels::level(MissionRole::Career, level).plane);
        EXPECT_TRUE(manager->activeplane->activeInHierarchy());
        EXPECT_TRUE(manager->LargeinstructionPanel->activeInHierarchy());
        EXPECT_FALSE(manager->LargeinstructionPanelText->text.empty());
        expectNoErrorLogged();
    }
}

TEST_F(GameplayRun, ThePlayerClosesTheBriefingAndTheFlightStarts) {
    engine::app::Runner runner;
    RunValues::levelno = 3;
    ASSERT_TRUE(runner.loadScene("Gameplay").ok());
    engine::app::Harness player(runner);
    runner.runFrames(2);
    EXPECT_TRUE(engine::ui::MinimapMarker::visible().empty()) << "no level shows before the flight";
    // The ground start's intro: a camera circling the aircraft during the briefing.
    engine::Ref<Gamemanager> manager = Gamemanager::Instance();
    engine::Ref<CollisionCheck> crash =
        manager->activeplane->componentInChildren<CollisionCheck>(/*includeInactive=*/true);
    ASSERT_TRUE(crash && crash->cutScene->activeInHierarchy());
    engine::Ref<engine::SceneObject> introCamera = crash->cutScene->child(0);
    const engine::Vec3 before = introCamera->placement().position();
    runner.runFor(3.0);
    EXPECT_GT(glm::length(introCamera->placement().position() - before), 5.0f);
    ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
    EXPECT_FALSE(crash->cutScene->activeInHierarchy());
    EXPECT_TRUE(manager->once);
    EXPECT_TRUE(manager->hod->activeInHierarchy());
    EXPECT_TRUE(manager->levels->child(2)->activeInHierarchy());
    runner.runFor(2.2);
    EXPECT_TRUE(manager->Distination);
    // The map shows this level's destination only, the one the distance is measured to.
    ASSERT_EQ(engine::ui::MinimapMarker::visible().size(), 1u);
    EXPECT_EQ(&engine::ui::MinimapMarker::visible()[0]->object(), manager->Distination.get());
    ASSERT_TRUE(player.tap("Canvas/HUD/Pause").ok());
    EXPECT_TRUE(manager->pausepanel->activeInHierarchy());
    ASSERT_TRUE(player.tap("Canvas/Pause/Resume").ok());
    EXPECT_FALSE(manager->pausepanel->activeInHierarchy());
    expectNoErrorLogged();
}

TEST_F(GameplayRun, NextLoadsTheFollowingLevelBehindTheLoadingBar) {
    engine::app::Runner runner;
    engine::app::Harness player(runner);
    RunValues::levelno = 7;
    ASSERT_TRUE(runner.loadScene("Gameplay").ok());
    runner.runFrames(2);
    engine::Ref<Gamemanager> seven = Gamemanager::Instance();
    EXPECT_EQ(RunValues::carno, 3);
    ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
    seven->completecall();
    ASSERT_TRUE(runner.runUntil([&] { return seven->completepanel->activeInHierarchy(); }, 8.0));
    ASSERT_TRUE(player.tap("Canvas/Complete/Next").ok());
    EXPECT_TRUE(seven->loadingpanel->activeInHierarchy());
    float filled = 0.0f;
    const bool loaded = runner.runUntil(
        [&] {
            if (seven) {
                filled = std::max(filled, seven->fillBar->fillAmount);
            }
            engine::Ref<Gamemanager> next = Gamemanager::Instance();
            return next && next.get() != seven.get();
        },
        10.0);
    ASSERT_TRUE(loaded);
    EXPECT_GT(filled, 0.0f) << "the bar shows the load's progress";
    runner.runFrames(2);
    EXPECT_EQ(RunValues::levelno, 8);
    EXPECT_EQ(RunValues::carno, 4) << "the seaplane of level 8";
    EXPECT_EQ(Gamemanager::Instance()->leveltext->text, "LEVEL : 8");
    expectNoErrorLogged();
}

TEST_F(GameplayRun, TheCommandLineStartsALevelOrRefusesABadOne) {
    std::ostringstream out;
    std::ostringstream err;
    for (const char* bad : {"0", "26", "x", "-1"}) {
        SCOPED_TRACE(bad);
        err.str("");
        const std::vector<std::string> args = {"--headless", "--scene",  "Gameplay", "--level",
                                               bad,          "--frames", "1"};
        EXPECT_EQ(engine::app::runApp(args, out, err), 2);
        EXPECT_NE(err.str().find("expected a career level from 1 to 25"), std::string::npos)
            << err.str();
    }
    engine::testing::TempDir data;
    const std::vector<std::string> args = {"--headless", "--scene",    "Gameplay",
                                           "--level",    "8",          "--frames",
                                           "3",          "--data-dir", data.path().string()};
    EXPECT_EQ(engine::app::runApp(args, out, err), 0) << err.str();
    EXPECT_EQ(RunValues::levelno, 8);
    EXPECT_EQ(RunValues::carno, 4) << "the seaplane, as the level's row says";
}

// Touching the water at a landing's speed and sink rate, throttle closed, on the open sea far
// out beyond the island and on the north harbour's lane: the seaplane rides its floats and slows
// on the water; an aircraft on wheels sinks to its hull and is wrecked.
TEST_F(GameplayRun, TheSeaplaneTouchesDownOnTheWaterALandPlaneCrashesIntoIt) {
    struct Case {
        int level;
        bool floats;
        engine::Vec2 at;  // x, z
        float heading;
    };
    const engine::Vec2 openSea{-6000.0f, -13000.0f}, harbourLane{3400.0f, 10800.0f};
    for (const Case c : {Case{8, true, openSea, 180.0f}, Case{10, false, openSea, 180.0f},
                         Case{16, false, openSea, 180.0f}, Case{8, true, harbourLane, 270.0f},
                         Case{10, false, harbourLane, 270.0f}}) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.level << " at " << c.at.x << ", " << c.at.y);
        engine::app::Runner runner;
        engine::app::Harness player(runner);
        RunValues::levelno = c.level;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(2);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        // The slider's middle holds the throttle where it stands: at nothing.
        ASSERT_TRUE(player.tap("Canvas/HUD/Throttle").ok());
        engine::Ref<engine::SceneObject> plane = manager->activeplane;
        const auto& flight = *plane->component<AeroplaneController>();
        auto body = plane->component<engine::physics::Rigidbody>();
        // The seaplane starts afloat: its height there is its height on the water.
        const float afloat = plane->placement().position().y;
        plane->placement().setPosition({c.at.x, -85.0f + 12.0f, c.at.y});
        plane->placement().setEulerAngles({357.0f, c.heading, 0.0f});
        const engine::Vec3 ahead = plane->placement().forward();
        body->setVelocity(glm::normalize(engine::Vec3(ahead.x, 0.0f, ahead.z)) * 55.0f +
                          engine::Vec3(0.0f, -2.0f, 0.0f));
        body->setAngularVelocity({0.0f, 0.0f, 0.0f});
        runner.runFor(4.0);
        const float touchdownSpeed = flight.ForwardSpeed();
        runner.runFor(12.0);
        EXPECT_EQ(flight.ExplodedBody->activeSelf(), !c.floats);
        EXPECT_EQ(manager->Failtext->text, c.floats ? "" : "Aeroplane Crashed");
        if (c.floats) {
            EXPECT_NEAR(plane->placement().position().y, afloat, 0.5f) << "on its floats";
            EXPECT_GT(plane->placement().up().y, 0.99f);
            EXPECT_LT(flight.ForwardSpeed(), touchdownSpeed * 0.35f);
            EXPECT_FALSE(manager->failpanel->activeInHierarchy());
        }
    }
}

}  // namespace
}  // namespace contrail::testing
