// The generated "Gameplay 1" scene: the committed file is the generator's output, each level
// sets up from its record without an error, the command line starts a level directly or refuses
// a bad one, and a mission ends in failure on time-out, when enemy fire empties the player's
// health, and on a crash into a building. The HUD's attitude indicator and distance follow the
// flight.
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/harness.h"
#include "app/runner.h"
#include "fighting/fighting_manager.h"
#include "fighting/health.h"
#include "flight/aeroplane_controller.h"
#include "mission/collision_check.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/layout.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"
#include "support/generated_file.h"
#include "support/no_error_logged.h"
#include "tools/gameplay/fighting_scene.h"

namespace contrail::testing {
namespace {

using engine::Ref;
using engine::SceneObject;

// Builds the scene text afresh from the assets and compares it with the committed file. A change
// to the generator therefore has to be committed together with a newly generated scene.
TEST(FightingScene, TheCommittedFileIsWhatTheGeneratorMakes) {
    const std::filesystem::path assets = engine::app::defaultAssetsDir();
    expectCommittedIsGenerated(gameplay::fightingSceneText(assets), assets,
                               gameplay::kFightingScenePath,
                               "build/tools/gameplay/make_fighting_scene");
}

// Plays the real scene through the runner, with the harness tapping the interface as a player
// would. start() brings a test to the point where the briefing is closed and the mission runs;
// tests then change the manager or the aircraft directly to reach an ending quickly.
class FightingRun : public ::testing::Test {
  protected:
    FightingRun() {
        engine::log::setEcho(false);
        // expectNoErrorLogged() reads the shared log, so lines left by an earlier test must go
        // first.
        engine::log::clear();
    }
    ~FightingRun() override {
        // These values are static and the echo setting is global. They are put back so that the
        // next test doesn't inherit this level, aircraft or silence.
        RunValues::levelno = 0;
        RunValues::carno = 0;
        engine::log::setEcho(true);
    }
    // Level `number` loaded as the menu leaves it, its briefing closed.
    Ref<FightingManager> start(int number) {
        // The saved state, the mode and the level number are all written before the scene is
        // loaded, since the scene sets itself up from them.
        state::applyFirstUseDefaults(4000);
        state::set(state::keys::Mode, state::mode::Fighting);
        RunValues::levelno = number;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. Callers must check the returned manager themselves.
        EXPECT_TRUE(runner.loadScene("Gameplay 1").ok());
        runner.runFrames(2);
        EXPECT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        return FightingManager::Instance();
    }
    // Must be declared before the harness, which is built from a reference to it: members are
    // constructed in this order and destroyed in reverse.
    engine::app::Runner runner;
    engine::app::Harness player{runner};
};

TEST_F(FightingRun, EveryLevelSetsUpItsAircraftTargetsAndBriefingWithoutAnError) {
    // Loads each level without start(), because the briefing must still be open when its panel and
    // the intro sequence are checked.
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // Cleared for each level, so that an error is reported under the level that caused it.
        engine::log::clear();
        const levels::Level& row = levels::level(MissionRole::Fighting, level);
        RunValues::levelno = level;
        ASSERT_TRUE(runner.loadScene("Gameplay 1").ok());
        runner.runFrames(3);
        Ref<FightingManager> manager = FightingManager::Instance();
        ASSERT_TRUE(manager);
        // The test sets only the level number; the aircraft number has to come from the level's
        // row during setup.
        EXPECT_EQ(RunValues::carno, row.plane);
        EXPECT_TRUE(manager->activeplane->activeInHierarchy());
        EXPECT_TRUE(manager->LargeinstructionPanel->activeInHierarchy());
        const AeroplaneData* record = manager->currentLevel();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->fire, row.fightingGun);
        EXPECT_EQ(record->mizile, row.fightingMissiles);
        EXPECT_FALSE(record->descriptiopn.empty());
        EXPECT_GE(record->aeroplane.size(), 2u);
        for (const Ref<SceneObject>& target : record->aeroplane) {
            ASSERT_TRUE(target);
            EXPECT_TRUE(target->hasTag("Enemy") || target->hasTag("Truck")) << target->path();
        }
        EXPECT_EQ(manager->aero.size(), record->aeroplane.size());
        EXPECT_FLOAT_EQ(manager->aeroplaneController->m_MaxEnginePower, row.fightingEnginePower);
        // The briefing plays over one of the aircraft's intro sequences, not a black screen.
        Ref<CollisionCheck> detector =
            manager->activeplane->componentInChildren<CollisionCheck>(/*includeInactive=*/true);
        ASSERT_TRUE(detector);
        const bool running = row.start == levels::StartKind::EngineRunning;
        // Just one of the two sequences plays: the second when the level starts with the engine
        // running, the first for any other start. Closing the briefing below must stop both.
        EXPECT_EQ(detector->cutScene->activeInHierarchy(), !running);
        EXPECT_EQ(detector->cutScene_2->activeInHierarchy(), running);
        ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        EXPECT_FALSE(detector->cutScene->activeInHierarchy());
        EXPECT_FALSE(detector->cutScene_2->activeInHierarchy());
        expectNoErrorLogged();
    }
}

TEST_F(FightingRun, TheTimeRunsOut) {
    Ref<FightingManager> manager = start(2);
    ASSERT_TRUE(manager);
    // Shortens the limit in the manager's own record once the mission is running; the 3 s run then
    // goes well past 1.5 s.
    manager->currentLevel()->time = 1.5f;
    runner.runFor(3.0);
    EXPECT_EQ(manager->Failtext->text, "Time Out");
    EXPECT_TRUE(manager->failpanel->activeInHierarchy());
    EXPECT_FALSE(manager->completepanel->activeInHierarchy());
    expectNoErrorLogged();
}

TEST_F(FightingRun, TheAttitudeIndicatorAndTheDistanceFollowTheFlight) {
    Ref<FightingManager> manager = start(2);
    ASSERT_TRUE(manager);
    // A kinematic body isn't moved by forces or gravity, so the attitude set on the next line
    // holds for the whole run.
    manager->activeplane->component<engine::physics::Rigidbody>()->isKinematic = true;
    manager->activeplane->placement().setEulerAngles(engine::Vec3(-10.0f, 0.0f, 20.0f));
    runner.runFor(3.0);
    // Keeps the ladder check from passing on a ladder that never moved: an angle of 0.05 already
    // means 4.75 units of travel, far more than the tolerance of 0.5.
    ASSERT_GT(std::abs(manager->PitchAngle), 0.05f);
    EXPECT_NEAR(manager->RollAngle, manager->aeroplaneController->RollAngle(), 1e-6f);
    // The ladder is an interface element: only its anchored position moves it on screen.
    Ref<engine::ui::RectBox> ladder = manager->pitch->component<engine::ui::RectBox>();
    ASSERT_TRUE(ladder);
    EXPECT_NEAR(ladder->anchoredPosition.y, manager->PitchAngle * 95.0f, 0.5f);
    ASSERT_TRUE(manager->Distination);
    // The distance is rounded and padded with zeros to five digits, so 842.4 reads "00842".
    EXPECT_EQ(manager->distanceDestination->text,
              fmt::format("{:05d}", std::lround(manager->Distinationdistance)));
    expectNoErrorLogged();
}

TEST_F(FightingRun, EnemyFireShootsThePlayerDown) {
    // Level 10 has gunners on the ground; the aircraft is held over one of them, low and slow.
    Ref<FightingManager> manager = start(10);
    ASSERT_TRUE(manager);
    Ref<SceneObject> gunner = runner.world().findByPath("Levels/Level10/Flank1");
    ASSERT_TRUE(gunner);
    Ref<HealthbarAi> health = manager->activeplane->componentInChildren<HealthbarAi>();
    ASSERT_TRUE(health);
    // Little health is left, so that enemy fire can empty it within the 30 s allowed below.
    health->currentHealth = 20.0f;
    auto body = manager->activeplane->component<engine::physics::Rigidbody>();
    body->isKinematic = true;
    // 60 units up and 80 along z put the aircraft exactly 100 units from the gunner.
    manager->activeplane->placement().setPosition(gunner->placement().position() +
                                                  engine::Vec3(0.0f, 60.0f, 80.0f));
    EXPECT_TRUE(runner.runUntil([&] { return manager->playerDead; }, 30.0));
    // The fail panel is checked a little after the death, not in the same frame.
    runner.runFor(1.5);
    EXPECT_TRUE(manager->failpanel->activeInHierarchy());
    expectNoErrorLogged();
}

TEST_F(FightingRun, ACrashIntoABuildingFailsTheMission) {
    Ref<FightingManager> manager = start(3);
    ASSERT_TRUE(manager);
    Ref<SceneObject> building = runner.world().findByPath("Levels/Level3/Building1");
    ASSERT_TRUE(building);
    // Straight at the building's side, level, at flying speed.
    const engine::Vec3 at = building->placement().position() + engine::Vec3(0.0f, 8.0f, -80.0f);
    manager->activeplane->placement().setPosition(at);
    manager->activeplane->placement().setRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // At 70 units a second the 80 units take about 1.1 s, which leaves nearly 2 s of the run for
    // the crash and the panel. The body is not made kinematic here, since the collision has to
    // come from the physics.
    manager->activeplane->component<engine::physics::Rigidbody>()->setVelocity(
        engine::Vec3(0.0f, 0.0f, 70.0f));
    runner.runFor(3.0);
    EXPECT_EQ(manager->Failtext->text, "Aeroplane Crashed");
    EXPECT_TRUE(manager->failpanel->activeInHierarchy());
}

TEST_F(FightingRun, TheCommandLineStartsAFightingLevelOrRefusesABadOne) {
    std::ostringstream out;
    std::ostringstream err;
    // 0 and 26 lie just outside the valid range at either end, and "x" is not a number at all.
    for (const char* bad : {"0", "26", "x"}) {
        SCOPED_TRACE(bad);
        // Emptied each time, so that the message of an earlier refusal can't satisfy the check for
        // this one.
        err.str("");
        const std::vector<std::string> args = {"--headless", "--level",  bad, "--scene",
                                               "Gameplay 1", "--frames", "1"};
        EXPECT_EQ(engine::app::runApp(args, out, err), 2);
        EXPECT_NE(err.str().find("expected a fighting level from 1 to 25"), std::string::npos)
            << err.str();
    }
    // Gives the successful run a data directory of its own, so it neither reads nor changes a
    // player's saved progress.
    engine::testing::TempDir data;
    const std::vector<std::string> args = {"--headless", "--scene",    "Gameplay 1",
                                           "--level",    "7",          "--frames",
                                           "3",          "--data-dir", data.path().string()};
    EXPECT_EQ(engine::app::runApp(args, out, err), 0) << err.str();
    // runApp() runs inside this process, so the static values it set can still be read after it
    // returns.
    EXPECT_EQ(RunValues::levelno, 7);
    EXPECT_EQ(RunValues::carno, 3) << "the jet, as the level's row says";
}

}  // namespace
}  // namespace contrail::testing
