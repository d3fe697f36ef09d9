// The generated "Gameplay" scene: the committed file is the generator's output, it loads
// without an error, each level starts as its row says, the command line starts a level
// directly or refuses a bad one, and its sea carries the seaplane and wrecks the others.
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/harness.h"
#include "app/runner.h"
#include "art/scenery.h"
#include "career/gamemanager.h"
#include "career/triggers.h"
#include "career/tutorials.h"
#include "flight/aeroplane_controller.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/minimap.h"
#include "state/keys.h"
#include "state/run_values.h"
#include "support/generated_file.h"
#include "support/no_error_logged.h"
#include "support/screen_layout.h"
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

// The rectangle a control's picture covers on screen: its own, or its parts' together.
engine::ui::Rect pictureRect(const engine::SceneObject& picture) {
    if (picture.component<engine::ui::RectBox>()) {
        return engine::ui::screenRect(picture);
    }
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (const auto& part : picture.children()) {
        const engine::ui::Rect r = pictureRect(*part);
        low = glm::min(low, r.min());
        high = glm::max(high, r.max());
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

TEST_F(GameplayRun, TheStepTutorialGreetsOnlyANewPlayerOfTheFirstLesson) {
    const struct {
        const char* name;
        int level;
        int finishedBefore;
        bool shows;
    } cases[] = {{"a new player of lesson 1", 1, 0, true},
                 {"lesson 1 again", 1, 1, false},
                 {"a new player of level 3", 3, 0, false}};
    engine::app::Runner runner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state::set(state::keys::StepTutorialDone, c.finishedBefore);
        RunValues::levelno = c.level;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(2);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        engine::Ref<TutorialManager> tutorial =
            manager->tutorialPanel->component<TutorialManager>();
        ASSERT_TRUE(tutorial);
        EXPECT_EQ(manager->tutorialPanel->activeInHierarchy(), c.shows);
        EXPECT_EQ(tutorial->enabled(), c.shows) << "no tap test where it does not show";
        EXPECT_TRUE(manager->LargeinstructionPanel->activeInHierarchy());
    }
}

TEST_F(GameplayRun, EachStepOfTheTutorialPointsAtAPictureStandingWhereItsControlIs) {
    // Pictures and the real controls they stand for, which the HUD hides while the tutorial shows.
    const std::pair<const char*, const char*> stands[] = {
        {"Canvas/Tutorial/Engine", "Canvas/HUD/EngineStartBtn"},
        {"Canvas/Tutorial/Throttle", "Canvas/HUD/Throttle"},
        {"Canvas/Tutorial/Controls/Pull", "Canvas/HUD/Controls/btn1"},
        {"Canvas/Tutorial/Controls/Push", "Canvas/HUD/Controls/btn2"},
        {"Canvas/Tutorial/Controls/Roll/Left", "Canvas/HUD/Controls/btn3"},
        {"Canvas/Tutorial/Controls/Roll/Right", "Canvas/HUD/Controls/btn4"},
        {"Canvas/Tutorial/Gear", "Canvas/HUD/Gear"},
        {"Canvas/Tutorial/Pause", "Canvas/HUD/Pause"}};
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.name);
        engine::app::Runner runner;
        engine::app::Harness player(runner);
        engine::device().setScreenSize(shape.pixels);
        RunValues::levelno = 1;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(2);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        engine::Ref<TutorialManager> tutorial =
            manager->tutorialPanel->component<TutorialManager>();
        ASSERT_TRUE(tutorial && manager->tutorialPanel->activeInHierarchy());
        for (const auto& [picture, control] : stands) {
            SCOPED_TRACE(picture);
            const engine::ui::Rect a = engine::ui::screenRect(*player.find(picture).value());
            const engine::ui::Rect b = engine::ui::screenRect(*player.find(control).value());
            EXPECT_NEAR(a.x, b.x, 0.5f);
            EXPECT_NEAR(a.y, b.y, 0.5f);
            EXPECT_NEAR(a.width, b.width, 0.5f);
            EXPECT_NEAR(a.height, b.height, 0.5f);
        }

        const std::size_t count = tutorial->tutorialManager.size();
        ASSERT_EQ(tutorial->controls.size(), count);
        for (std::size_t step = 0; step < count; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_EQ(tutorial->currentTutorialIndex, static_cast<int>(step));
            EXPECT_EQ(tutorial->tutorialText->text, tutorial->tutorialManager[step]->info);
            const engine::SceneObject& arrow = *tutorial->tutorialArrows;
            const engine::SceneObject& target = *tutorial->controls[step];
            EXPECT_TRUE(target.activeInHierarchy());
            // The arrow's pivot is its tip; a little beyond it, the way it points, lies the
            // picture, which the arrow itself does not cover.
            const engine::ui::Rect r = engine::ui::screenRect(arrow);
            const glm::vec2 pivot = arrow.component<engine::ui::RectBox>()->pivot;
            const glm::vec2 tip(r.x + r.width * pivot.x, r.y + r.height * pivot.y);
            const engine::Vec3 way = arrow.placement().rotation() * engine::Vec3(1, 0, 0);
            const engine::ui::Rect picture = pictureRect(target);
            EXPECT_FALSE(picture.contains(tip));
            EXPECT_TRUE(picture.contains(tip + glm::vec2(way.x, way.y) * 0.04f *
                                                   static_cast<float>(shape.pixels.y)))
                << "tip " << tip.x << "," << tip.y << " pointing " << way.x << "," << way.y;
            ASSERT_TRUE(player.tap("Canvas/Tutorial").ok());
        }
        EXPECT_FALSE(manager->tutorialPanel->activeInHierarchy());
        EXPECT_FALSE(tutorial->enabled());
        EXPECT_EQ(state::get(state::keys::StepTutorialDone), 1);
        EXPECT_TRUE(manager->LargeinstructionPanel->activeInHierarchy());
        EXPECT_FALSE(manager->once) << "the taps never reached the briefing's button";
        ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        EXPECT_TRUE(manager->once);
        expectNoErrorLogged();
    }
    engine::device().setScreenSize({1280, 720});
}

// The lesson's hints come from two chains, the manager's and the lesson's own; whichever way the
// player first pushes the throttle, the hand leaves it and the pitch buttons come with their hint,
// once: a swipe from the middle, or a jump to the top (which the manager's chain leaves alone).
TEST_F(GameplayRun, TheFirstLessonsHintsComeOnceHoweverTheThrottleIsFirstPushed) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "a jump to the top" : "a swipe up");
        engine::app::Runner runner;
        engine::app::Harness player(runner);
        state::set(state::keys::StepTutorialDone, 1);
        RunValues::levelno = 1;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(2);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        buttonscontroller& buttons = *manager->buttonscontroller;
        ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
        runner.runFor(1.0);
        ASSERT_TRUE(player.tap("Canvas/HUD/EngineStartBtn").ok());
        EXPECT_TRUE(manager->handAnim->activeInHierarchy());
        EXPECT_EQ(manager->smallinstructiontext->text, "Increase the Throttle to move the plane");
        const float height = engine::ui::screenRect(*buttons.Throttle).height;
        ASSERT_TRUE(
            player.drag("Canvas/HUD/Throttle", {0.0f, jump ? height * 0.5f : 40.0f}, jump ? 1 : 8)
                .ok());
        EXPECT_FALSE(manager->handAnim->activeInHierarchy());
        runner.runFor(6.2);
        EXPECT_TRUE(buttons.btn1->activeInHierarchy());
        EXPECT_TRUE(buttons.btn1->child(0)->activeSelf()) << "the hand-gesture hint";
        if (!jump) {
            EXPECT_TRUE(buttons.btn2->activeInHierarchy());
            EXPECT_EQ(manager->smallinstructiontext->text, "Follow the hand gesture");
        }
        // The player follows the hint; further pushes of the throttle never bring it back.
        ASSERT_TRUE(player.tap("Canvas/HUD/Controls/btn1").ok());
        EXPECT_FALSE(buttons.btn1->child(0)->activeSelf());
        ASSERT_TRUE(player.drag("Canvas/HUD/Throttle", {0.0f, -30.0f}).ok());
        runner.runFor(6.5);
        EXPECT_FALSE(buttons.btn1->child(0)->activeSelf());
        expectNoErrorLogged();
    }
}

TEST_F(GameplayRun, TheLessonsCuesStayQuietInOtherLevels) {
    engine::app::Runner runner;
    engine::app::Harness player(runner);
    RunValues::levelno = 3;
    ASSERT_TRUE(runner.loadScene("Gameplay").ok());
    runner.runFrames(2);
    engine::Ref<Gamemanager> manager = Gamemanager::Instance();
    ASSERT_TRUE(player.tap("Canvas/Briefing/Fly").ok());
    ASSERT_TRUE(player.tap("Canvas/HUD/EngineStartBtn").ok());
    ASSERT_TRUE(player.drag("Canvas/HUD/Throttle", {0.0f, 40.0f}).ok());
    EXPECT_FALSE(manager->handAnim->activeInHierarchy());
    EXPECT_FALSE(manager->SmallinstructionPanel->activeInHierarchy());
    runner.runFor(6.5);
    EXPECT_FALSE(manager->buttonscontroller->btn1->child(0)->activeSelf());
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

// The difficult courses lead over and between the city's towers: a ring's rim (and the jet
// flying through its middle) keeps clear of every wall and roof of every building box, and the
// course does pass the city, with buildings close beside or under several of its rings.
TEST_F(GameplayRun, TheCityCoursesRingsClearEveryBuilding) {
    engine::app::Runner runner;
    for (int level : {16, 25}) {
        SCOPED_TRACE(level);
        RunValues::levelno = level;
        ASSERT_TRUE(runner.loadScene("Gameplay").ok());
        runner.runFrames(1);
        engine::Ref<Gamemanager> manager = Gamemanager::Instance();
        ASSERT_TRUE(manager);
        const auto buildings = runner.world().findAllByTag("Building");
        ASSERT_GT(buildings.size(), 50u);
        int nearTheCity = 0;
        for (const auto& ring :
             manager->levels->child(static_cast<std::size_t>(level - 1))->children()) {
            if (!ring->name().starts_with("Ring")) {
                continue;
            }
            SCOPED_TRACE(ring->name());
            const engine::Vec3 centre = ring->placement().position();
            const float rim = art::kRingRadius * ring->placement().lossyScale().x;
            float nearest = 1e9f;
            for (const auto& building : buildings) {
                auto box = building->component<engine::physics::BoxCollider>();
                ASSERT_TRUE(box) << building->name();
                const engine::Vec3 local =
                    building->placement().inverseTransformPoint(centre) - box->center;
                const float outside =
                    glm::length(glm::max(glm::abs(local) - box->size * 0.5f, engine::Vec3(0.0f)));
                nearest = std::min(nearest, outside);
            }
            EXPECT_GE(nearest, rim + 5.0f);
            nearTheCity += nearest < 80.0f ? 1 : 0;
        }
        EXPECT_GE(nearTheCity, 3);
    }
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
