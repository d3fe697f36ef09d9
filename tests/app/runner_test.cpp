// The headless runner: a world set up as the executable sets it up, run at a fixed step.
#include "app/runner.h"

#include <cmath>

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/device/device.h"
#include "platform/store/store.h"

namespace engine::app {
namespace {

using testing::fixtureScene;
using testing::TempDir;

RunnerDef withDataDir(const std::filesystem::path& dir) {
    RunnerDef def;
    def.dataDir = dir;
    return def;
}

TEST(Runner, RunsASceneFileFrameByFrameAndKeepsItsDataInTheDirectory) {
    TempDir dir;
    {
        Runner runner(withDataDir(dir / "data"));
        ASSERT_TRUE(runner.loadSceneFile(fixtureScene("controls.json")));
        EXPECT_EQ(runner.world().sceneName(), "controls");
        EXPECT_TRUE(runner.world().findByPath("Canvas/Play"));

        runner.runFrames(30);
        EXPECT_EQ(runner.framesRun(), 30u);
        // Thirty frames of 1/60 s add up to 0.5 s; the tolerance leaves room for rounding in the
        // summed steps.
        EXPECT_NEAR(runner.world().time().now(), 0.5, 1e-6);
        // Goes to the store the runner opened in its data directory. The block then ends that
        // runner, so the value must survive on disk for the second runner to read it.
        store().setInt("TotalCash", 250);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "contrail.log"));

    Runner again(withDataDir(dir / "data"));
    EXPECT_EQ(store().getInt("TotalCash"), 250);
}

TEST(Runner, PutsThePreviousStoreBackAndStartsFromAFreshDevice) {
    ScopedStore outer;
    outer->setInt("Outer", 1);
    // A quit request left pending here must not carry over: the runner built below has to report
    // none.
    device().requestQuit();
    {
        RunnerDef def;
        def.memoryMb = 1024;
        Runner runner(def);
        EXPECT_FALSE(store().hasKey("Outer"));
        EXPECT_FALSE(runner.quitRequested());
        EXPECT_EQ(device().systemMemoryMb(), 1024);
    }
    EXPECT_EQ(store().getInt("Outer"), 1);
}

TEST(Runner, LoadsScenesByNameFromItsAssetsFolder) {
    TempDir assets;
    std::filesystem::create_directories(assets / "scenes");
    // The same fixture loads as "controls" under its own file name and as "Menu" here, so the
    // scene name does not come from the file's contents.
    std::filesystem::copy_file(fixtureScene("controls.json"), assets / "scenes" / "Menu.json");

    RunnerDef def;
    def.assetsDir = assets.path();
    Runner runner(def);
    ASSERT_TRUE(runner.loadScene("Menu"));
    EXPECT_EQ(runner.world().sceneName(), "Menu");
    EXPECT_FALSE(runner.loadScene("Nowhere"));

    // "Sample" is the fallback, returned although no such scene file exists here. The files added
    // next stay in place, so the checks show the order of preference: Loading, then TestFlight,
    // then Sample.
    EXPECT_EQ(startSceneName(assets.path()), "Sample");
    std::filesystem::copy_file(fixtureScene("controls.json"),
                               assets / "scenes" / "TestFlight.json");
    EXPECT_EQ(startSceneName(assets.path()), "TestFlight");
    std::filesystem::copy_file(fixtureScene("controls.json"), assets / "scenes" / "Loading.json");
    EXPECT_EQ(startSceneName(assets.path()), "Loading");
}

TEST(Runner, RunUntilStopsWhenTheConditionHoldsOrTheGameTimeLimitPasses) {
    Runner runner;
    const Time& clock = runner.world().time();

    EXPECT_TRUE(runner.runUntil([&] { return clock.now() >= 0.5; }, 2.0));
    // The condition is met on a frame boundary, so the clock may pass 0.5 s by up to one frame.
    EXPECT_NEAR(clock.now(), 0.5, 1.0 / 60.0);

    const double start = clock.now();
    EXPECT_FALSE(runner.runUntil([] { return false; }, 0.25));
    EXPECT_NEAR(clock.now() - start, 0.25, 1e-6);

    // Already true: not a single frame.
    const auto frames = runner.framesRun();
    EXPECT_TRUE(runner.runUntil([] { return true; }, 1.0));
    EXPECT_EQ(runner.framesRun(), frames);
}

TEST(Runner, APausedGameEndsAWaitByTheRealTimeCap) {
    Runner runner;
    // At this scale one second of game time would need 10000 s of real time, so the cap ends the
    // wait first. The 11 s that pass give about 0.0011 s of game time, well under the 0.01 checked
    // below.
    runner.world().time().setScale(0.0001f);
    runner.runFor(1.0);
    // 10 x 1 s + 1 s of real time, at 60 frames a second.
    EXPECT_NEAR(runner.world().time().unscaledNow(), 11.0, 1.0 / 60.0);
    EXPECT_LT(runner.world().time().now(), 0.01);
}

}  // namespace
}  // namespace engine::app
