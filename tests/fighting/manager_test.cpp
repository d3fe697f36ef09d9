// The fighting manager counts the level's time down, fails the mission at 0 with "Time Out",
// re-counts the targets (missing ones count as gone) and wins once every target is gone.

#include <limits>

#include "ads/ads_manager.h"
#include "fighting_fixture.h"
#include "flight/aeroplane_controller.h"

namespace contrail::testing {
namespace {

using ManagerWorld = FightingWorld;

// Minutes are not carried into hours, so 3600 s reads 60:00, and fractions are cut off rather than
// rounded, so 59.9 s reads 00:59. A clock at 00:00 can therefore still have most of a second to
// run.
TEST(FightingTime, CountDownShowsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {3600.0f, "60:00"}, {61.0f, "01:01"}, {59.9f, "00:59"}, {0.5f, "00:00"}, {0.0f, "00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatTimeLeft(c.seconds), c.shown);
    }
}

// The 2 s limit is crossed in small steps to separate three moments: the clock reading 00:00, the
// time-out itself and the fail panel, which follows later. The clock starts with userCall and not
// with the manager's first frame.
TEST_F(ManagerWorld, TimeOutFailsTheMissionOnce) {
    Ref<SceneObject> target = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    Ref<FightingManager> manager = addManager({target}, 2.0f);
    runFrames(1);
    EXPECT_EQ(textOf(manager->leveltext), "LEVEL : 1");
    manager->userCall();
    runFrames(1);
    EXPECT_EQ(textOf(manager->timetext), "00:02");
    // About half a second is left here. It shows as 00:00 because the fraction is cut, yet
    // checktime is still false: the mission fails on the time itself, not on the text.
    runSeconds(1.5f);
    EXPECT_EQ(textOf(manager->timetext), "00:00");
    EXPECT_FALSE(manager->checktime);
    // Now 2.12 s have passed since userCall. The reason and the hidden HUD are in place at once,
    // while the panel needs the further wait below.
    runSeconds(0.6f);
    EXPECT_TRUE(manager->checktime);
    EXPECT_EQ(textOf(manager->Failtext), "Time Out");
    EXPECT_FALSE(manager->hod->activeSelf());
    runSeconds(1.1f);
    EXPECT_TRUE(manager->failpanel->activeSelf());
    EXPECT_FALSE(manager->once);
    EXPECT_EQ(state::get(state::keys::TotalCash), 0) << "a failure pays nothing";

    const auto events = analytics->pendingEvents();
    // The mission ran on for more than a second after the time-out, so exactly two events show
    // that the failure was reported once and not again in each later frame.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[1].name, "level_fail");
}

TEST_F(ManagerWorld, AMissingTargetCountsAsGoneButDoesNotWinAlone) {
    Ref<SceneObject> missing = addTarget("Removed", "Enemy", Vec3(0, 0, 50));
    Ref<SceneObject> standing = addTarget("Tank", "Enemy", Vec3(0, 0, 100));
    // Destroyed before the manager is made, so the record holds an empty reference from the start.
    // It still belongs to the total, which is why the text reads 1 / 2 and not 1 / 1.
    world.destroyNow(*missing);
    Ref<FightingManager> manager = addManager({missing, standing});
    runFrames(1);
    manager->userCall();
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "1 / 2");
    EXPECT_FALSE(manager->isCallPending("CompletedFighting"));

    world.destroyNow(*standing);
    // The recount is asked for directly after the last target goes. The win then comes in stages:
    // the count drops to 0 / 2, the praise text appears within 1.3 s, and the complete panel and
    // the payout are there after 7 s.
    manager->CheckSurroundings();
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "0 / 2");
    runSeconds(1.0f);
    EXPECT_TRUE(manager->iscomplete);
    EXPECT_EQ(textOf(manager->PreComText), "Great Work Captain");
    runSeconds(5.7f);
    EXPECT_TRUE(manager->completepanel->activeSelf());
    // The fixture sets checkPointValue to 0, so only the fixed 100 for a won level is paid.
    EXPECT_EQ(state::get(state::keys::TotalCash), 100);
    EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(ManagerWorld, PanelButtonsPauseResumeAndMoveOn) {
    Ref<FightingManager> manager = addManager({});
    manager->pausepanel = addPanel("Pause panel", &manager->object());
    manager->finalPanel = addPanel("Final panel", &manager->object());
    Ref<AdsManager> ads = world.createObject("Ads")->addComponent<AdsManager>();
    runFrames(1);
    manager->userCall();

    manager->canvasbtn("pause");
    // The scale is tiny but not 0, so a paused world still creeps forward: a frame of 0.02 s
    // counts as 0.000002 s. No frame runs between a button and its checks in this test, so each
    // button has to act at once.
    EXPECT_FLOAT_EQ(world.time().scale(), 0.0001f);
    EXPECT_TRUE(manager->pausepanel->activeSelf());
    EXPECT_FALSE(manager->hod->activeSelf());
    EXPECT_EQ(ads->interstitialsShown, 1);
    manager->canvasbtn("resume");
    EXPECT_FLOAT_EQ(world.time().scale(), 1.0f);
    EXPECT_FALSE(manager->pausepanel->activeSelf());
    EXPECT_TRUE(manager->hod->activeSelf());

    state::set(state::keys::RemoveAds, 1);
    manager->canvasbtn("pause");
    EXPECT_EQ(ads->interstitialsShown, 1) << "no ads once they are removed";
    manager->canvasbtn("Pause");
    manager->canvasbtn("resume");

    // The manager was set up for level 1, so the button has to read the level number when it is
    // pressed. Level 25 is the last: no load starts and the number stays as it is.
    RunValues::levelno = 25;
    manager->canvasbtn("next");
    EXPECT_TRUE(manager->finalPanel->activeSelf()) << "after the last level, the end panel";
    EXPECT_EQ(manager->loading, nullptr);
    EXPECT_EQ(RunValues::levelno, 25);
}

// LevelComplete is called directly, without a frame or a won fight, to look at the payout and the
// unlock alone. Both stored values are reset each round, so the 0 expected for level 25 means that
// nothing was written.
TEST_F(ManagerWorld, OnlyLevelsBelowTheLastRaiseTheLadder) {
    struct Case {
        int level;
        int stored;
    };
    for (const Case& c : {Case{1, 1}, Case{24, 24}, Case{25, 0}}) {
        SCOPED_TRACE(c.level);
        state::set(state::keys::ShootingLevels, 0);
        state::set(state::keys::TotalCash, 0);
        RunValues::levelno = c.level;
        FightingManager::checkPointValue = 35;
        Ref<FightingManager> manager = addManager({});
        manager->LevelComplete();
        EXPECT_EQ(state::get(state::keys::ShootingLevels), c.stored);
        // The payout is the fixed 100 plus the 35 collected in checkPointValue. CoinsDoubled pays
        // the same 135 once more, which brings the balance and the total text to 270.
        EXPECT_EQ(state::get(state::keys::TotalCash), 135);
        EXPECT_EQ(textOf(manager->levelBonusText), "35");
        EXPECT_EQ(textOf(manager->totalBonusText), "135");
        manager->CoinsDoubled();
        EXPECT_EQ(state::get(state::keys::TotalCash), 270);
        EXPECT_EQ(textOf(manager->totalBonusText), "270");
        // Each round makes its own manager, so this one has to go before the next is added.
        world.destroyNow(manager->object());
    }
}

TEST_F(ManagerWorld, APayoutStopsAtTheLargestBalanceInsteadOfWrapping) {
    // The balance starts 150 below the limit. The payout of 100 fits and leaves room for 50, so
    // the doubling, worth another 100, has to stop at the limit. Plain 32-bit addition would
    // overflow there.
    constexpr std::int32_t kNearlyFull = std::numeric_limits<std::int32_t>::max() - 150;
    state::set(state::keys::TotalCash, kNearlyFull);
    RunValues::levelno = 3;
    FightingManager::checkPointValue = 0;
    Ref<FightingManager> manager = addManager({});
    manager->LevelComplete();
    EXPECT_EQ(state::get(state::keys::TotalCash), kNearlyFull + 100);
    manager->CoinsDoubled();
    EXPECT_EQ(state::get(state::keys::TotalCash), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(ManagerWorld, SetUpFlysTheLevelsAircraftFromItsStartAsTheLevelSays) {
    struct Case {
        int level;
        int plane;
        bool engineRunning;
        bool fire, missiles;
    };
    // The aircraft and the engine state are not written into the record below, so the manager has
    // to derive them from the level number. The two weapon flags are copied into the record.
    const Case cases[] = {
        {1, 0, true, true, true}, {4, 3, false, false, true}, {3, 3, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RunValues::levelno = c.level;
        Ref<FightingManager> manager = addManager({});
        SceneObject* holder = &manager->object();
        for (int i = 0; i < 4; ++i) {
            Ref<SceneObject> plane = world.createObject("Plane " + std::to_string(i), holder);
            plane->addComponent<engine::physics::Rigidbody>();
            plane->addComponent<AeroplaneController>();
            manager->planes.push_back(plane);
        }
        manager->EngineStartBtn = world.createObject("Engine button", holder);
        addPanel("Off look", manager->EngineStartBtn.get());
        addPanel("On look", manager->EngineStartBtn.get());
        manager->fireBtn = world.createObject("Fire", holder);
        manager->mizileBtn = world.createObject("Missile", holder);
        manager->handAnim = addPanel("Hand", holder);
        Ref<SceneObject> start = world.createObject("Start", holder);
        start->placement().setPosition(Vec3(10, 20, 30));
        AeroplaneData& record = manager->aerplanedata[0];
        // A level's record sits at index level - 1, so level 4 needs a table of four. The earlier
        // rows are only filler, and the last one is changed to suit the case. For level 1 the size
        // stays at one and the row is the original record.
        manager->aerplanedata.resize(static_cast<std::size_t>(c.level), record);
        AeroplaneData& row = manager->aerplanedata.back();
        row.planeStartTransform = start;
        row.enginePower = 250.0f;
        row.fire = c.fire;
        row.mizile = c.missiles;
        row.descriptiopn = "Go";
        // The manager's set-up happens in this first frame, so the planes, buttons and record all
        // have to be complete before it.
        runFrames(1);

        EXPECT_EQ(RunValues::carno, c.plane);
        ASSERT_TRUE(manager->activeplane);
        EXPECT_EQ(manager->activeplane.get(), manager->planes[c.plane].get());
        // Looks at one aircraft that was not chosen: number 3 when plane 0 flies, otherwise number
        // 0.
        EXPECT_FALSE(manager->planes[c.plane == 0 ? 3 : 0]->activeSelf());
        EXPECT_EQ(manager->activeplane->placement().position(), Vec3(10, 20, 30));
        EXPECT_FLOAT_EQ(manager->aeroplaneController->m_MaxEnginePower, 250.0f);
        EXPECT_TRUE(manager->activeplane->component<engine::physics::Rigidbody>()->isKinematic)
            << "frozen through the briefing";
        EXPECT_EQ(manager->EngineTemp, c.engineRunning);
        EXPECT_EQ(manager->EngineStartBtn->activeSelf(), !c.engineRunning);
        EXPECT_EQ(manager->fireBtn->activeSelf(), c.fire);
        EXPECT_EQ(manager->mizileBtn->activeSelf(), c.missiles);

        manager->userCall();
        runFrames(1);
        EXPECT_FALSE(manager->activeplane->component<engine::physics::Rigidbody>()->isKinematic);
        if (!c.engineRunning) {
            // Only level 4 of the three cases starts with the engine off. The hand was added
            // hidden, so seeing it now means that Engine showed it.
            manager->Engine();
            EXPECT_TRUE(manager->handAnim->activeSelf())
                << "the throttle hint of levels 4, 5, 8, 9";
            EXPECT_EQ(manager->throttleHint().get(), manager->handAnim.get());
        }
        // Everything made in this round hangs under the manager's object, so one call clears the
        // world for the next case.
        world.destroyNow(*holder);
    }
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

// Builds a menu scene of four objects, one a frame.
class SlowMenu : public engine::SceneSource, public engine::SceneBuildJob {
  public:
    // The class plays both parts: this object is the source that the world keeps, and the job it
    // hands out is a separate SlowMenu with its own empty list. A name other than Mainmenu gives
    // an error instead of a job.
    engine::Result<std::unique_ptr<engine::SceneBuildJob>> open(std::string_view name) override {
        if (name != "Mainmenu") {
            return engine::Error{"no scene named " + std::string(name)};
        }
        built_.clear();
        return std::unique_ptr<engine::SceneBuildJob>(std::make_unique<SlowMenu>());
    }
    // Each call makes one object and returns the share that is done: 0.25, 0.5, 0.75 and then 1.0,
    // which ends the build.
    engine::Result<float> step() override {
        built_.push_back(SceneObject::create("Menu part"));
        return static_cast<float>(built_.size()) / 4.0f;
    }
    std::vector<std::shared_ptr<SceneObject>> takeRoots() override { return std::move(built_); }

  private:
    std::vector<std::shared_ptr<SceneObject>> built_;
};

TEST_F(ManagerWorld, HomeLoadsTheMenuWithTheLoadingBar) {
    SlowMenu menu;
    world.setSceneSource(&menu);
    Ref<FightingManager> manager = addManager({});
    manager->loadingpanel = addPanel("Loading panel", &manager->object());
    manager->fillBar =
        world.createObject("Fill", manager->loadingpanel.get())->addComponent<engine::ui::Image>();
    runFrames(1);
    manager->canvasbtn("home");
    EXPECT_TRUE(manager->loadingpanel->activeSelf());
    std::vector<float> filled;
    // Stops after three of the four steps. The fourth completes the menu, and the change of scene
    // takes the manager and its bar away, so they can't be read afterwards.
    for (int frame = 0; frame < 3; ++frame) {
        runFrames(1);
        filled.push_back(manager->fillBar->fillAmount);
    }
    EXPECT_EQ(filled, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    runFrames(3);
    EXPECT_EQ(world.sceneName(), "Mainmenu");
    EXPECT_FALSE(manager) << "the mission scene is gone";
    // The world holds a plain pointer to a local of this test and outlives it as a member of the
    // fixture, so the pointer is cleared before the menu goes out of scope.
    world.setSceneSource(nullptr);
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(ManagerWorld, ALevelWithoutARecordTakesTheTableAndItsTaggedObjects) {
    RunValues::levelno = 2;  // gun only, 295 s
    Ref<FightingManager> manager = addManager({});
    // Emptied before the first frame, so the set-up finds no record for level 2 and has to build
    // one.
    manager->aerplanedata.clear();
    SceneObject* holder = &manager->object();
    manager->levels = world.createObject("Levels", holder);
    world.createObject("Level 1", manager->levels.get());
    Ref<SceneObject> level2 = world.createObject("Level 2", manager->levels.get());
    level2->hide();
    // The tank and the truck sit one step deeper than the house, under a group that is itself
    // inside hidden content, and both are still found. The Building tag does not count as a
    // target, which leaves 2.
    Ref<SceneObject> convoy = world.createObject("Convoy", level2.get());
    world.createObject("Tank", convoy.get())->setTag("Enemy");
    world.createObject("Truck", convoy.get())->setTag("Truck");
    world.createObject("House", level2.get())->setTag("Building");
    manager->fireBtn = world.createObject("Fire", holder);
    manager->mizileBtn = world.createObject("Missile", holder);
    runFrames(1);

    ASSERT_NE(manager->currentLevel(), nullptr);
    EXPECT_EQ(manager->aero.size(), 2u);
    EXPECT_TRUE(manager->fireBtn->activeSelf());
    EXPECT_FALSE(manager->mizileBtn->activeSelf());
    manager->userCall();
    EXPECT_TRUE(level2->activeSelf()) << "the level's content shows when the briefing closes";
    runFrames(1);
    // 295 s are 4 minutes and 55 seconds, so the limit came from the level table and not from the
    // 300 s that addManager gives its record.
    EXPECT_EQ(textOf(manager->timetext), "04:55");
    runSeconds(0.3f);
    EXPECT_EQ(textOf(manager->showRemainingAeroplane), "2 / 2");
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(ManagerWorld, AnExplodingAircraftFailsTheFightingMission) {
    state::set(state::keys::Mode, state::mode::Fighting);
    Ref<FightingManager> manager = addManager({});
    SceneObject* holder = &manager->object();
    Ref<SceneObject> plane = world.createObject("Plane 0", holder);
    plane->addComponent<engine::physics::Rigidbody>();
    Ref<AeroplaneController> flight = plane->addComponent<AeroplaneController>();
    // The loop runs over the addresses of the controller's fields, so each assignment fills the
    // field itself with an object of its own.
    for (auto* part : {&flight->Explosioneffect, &flight->PlaneBody, &flight->ExplodedBody}) {
        *part = world.createObject("Part", plane.get());
    }
    manager->planes = {plane};
    runFrames(1);
    // Closing the briefing unfreezes the aircraft. Without this call the check for a frozen body
    // at the end would also pass on the freeze left from the briefing.
    manager->userCall();

    flight->Explosion();  // what a crash does
    EXPECT_FALSE(manager->hod->activeSelf());
    // The HUD goes at once, but the panel comes after a delay, as with a time-out. The 300 s limit
    // is far off, so the clock can't be the cause of this failure.
    runSeconds(1.1f);
    EXPECT_TRUE(manager->failpanel->activeSelf());
    EXPECT_TRUE(plane->component<engine::physics::Rigidbody>()->isKinematic) << "frozen on failure";
    EXPECT_EQ(analytics->pendingEvents().back().name, "level_fail");
}

}  // namespace
}  // namespace contrail::testing
