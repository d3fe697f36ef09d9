// Started without a display and without --headless, the game says so in one line and stops,
// instead of running for ever in a window nobody sees.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace engine::app {
namespace {

using testing::fixtureScene;
using testing::runContrail;
using testing::TempDir;

TEST(NoDisplay, AWindowRunWithoutADisplayExitsOneWithOneLine) {
    struct Case {
        const char* name;
        std::string environment;
    };
    // An unreachable X display makes SDL fall back on its own to its unseen offscreen driver.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    for (const Case& c : {Case{"nothing set", noDisplay},
                          Case{"an unreachable display", noDisplay + " DISPLAY=:97"}}) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        // No --frames: before the fix this never ended.
        const auto run = runContrail({"--data-dir", (scratch / "data").string(), "--scene-file",
                                      fixtureScene("controls.json").string()},
                                     scratch, "timeout 20 " + c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        ASSERT_FALSE(run.err.empty());
        // SDL's audio and display libraries may not add lines of their own before it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("contrail: no display", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--headless"), std::string::npos);
        EXPECT_NE(run.err.find("xvfb-run -a"), std::string::npos);
    }
}

TEST(NoDisplay, HeadlessOrAChosenDriverStillRuns) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    TempDir scratch;
    const std::vector<std::string> args = {"--data-dir",   (scratch / "data").string(),
                                           "--scene-file", fixtureScene("controls.json").string(),
                                           "--frames",     "2"};
    std::vector<std::string> headless = args;
    headless.push_back("--headless");
    EXPECT_EQ(runContrail(headless, scratch, noDisplay).exitCode, 0);
    const auto offscreen = runContrail(args, scratch, noDisplay + " SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(offscreen.err.find("no display"), std::string::npos) << offscreen.err;
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err;
}

}  // namespace
}  // namespace engine::app
