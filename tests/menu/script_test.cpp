// The game launched as a player launches it, driven by automation scripts: from the loading
// screen to the daily reward and the hangar, and back a day later by the script's own clock;
// career level 1 flown from the menu and home again, and what it won after a restart.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace contrail::testing {
namespace {

using engine::app::testing::runContrail;
using engine::app::testing::TempDir;
using engine::app::testing::writeFile;

// The main menu's way to the career's level list, and what the list shows of levels 2 and 3.
constexpr const char* kToTheLevelList =
    "tap Canvas/Main/Play\n"
    "tap Canvas/Mode/Career\n"
    "wait 1.2\n";
// A new player's first lesson opens with the step tutorial over the briefing: a tap a step.
constexpr const char* kThroughTheTutorial =
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n"
    "tap Canvas/Tutorial\n";
constexpr const char* kPrintLevelLocks =
    "print-visible Canvas/LevelList/Viewport/Row/Levels/Level2/Lock\n"
    "print-visible Canvas/LevelList/Viewport/Row/Levels/Level2/Current\n"
    "print-visible Canvas/LevelList/Viewport/Row/Levels/Level3/Lock\n";

// Launches the game headless on the data directory `dir`/data with `script` (kept as `dir`/
// `name`), at the command line's `clock` when one is given.
engine::app::testing::Run runScript(const TempDir& dir, const std::string& name,
                                    const std::string& script, const std::string& clock = "") {
    const auto file = dir / name;
    writeFile(file, script);
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string()};
    if (!clock.empty()) {
        args.insert(args.end(), {"--clock", clock});
    }
    args.insert(args.end(), {"--script", file.string()});
    return runContrail(args, dir);
}

TEST(MenuScript, FromTheLoadingScreenToTheHangarAndBackTheNextDay) {
    TempDir dir;
    const std::string first =
        std::string(
            "wait 10.6   # 8 s of timed fill, the load, the 1 s hold, the reward's 0.5 s\n"
            "print-visible Canvas/DailyReward\n"
            "tap Canvas/DailyReward/Card/Claim\n"
            "print-key TotalCash\n"
            "wait 1\n") +
        kToTheLevelList +
        "tap Canvas/LevelList/Viewport/Row/Levels/Level1\n"
        "print-visible Canvas/Hangar/Stats/Select\n"
        "print-text Canvas/Coins/Balance\n"
        "print-key Sound\n"
        "quit\n";
    auto run = runScript(dir, "first.txt", first, "12/24/2026 12:00:00");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "true\n100\ntrue\n100\n1\n");

    // 23 hours later by the command line's clock: no reward; a script's clock an hour on: one.
    run = runScript(dir, "later.txt", "wait 10.6\nprint-visible Canvas/DailyReward\nquit\n",
                    "12/25/2026 11:00:00");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "false\n");

    run = runScript(dir, "next.txt",
                    "clock \"12/25/2026 11:00:00\"\n"
                    "clock-advance 3600\n"
                    "wait 10.6\n"
                    "print-visible Canvas/DailyReward\n"
                    "tap Canvas/DailyReward/Card/Claim\n"
                    "print-key TotalCash\n"
                    "print-key PlayDate\n"
                    "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "true\n300\n12/25/2026 12:00:00\n");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(MenuScript, CareerLevelOneFromTheLoadingScreenHomeAndAfterARestart) {
    TempDir dir;
    // Full throttle and hands off: the trainer lifts off by itself and its gentle climb meets
    // the destination's gate at 150..350 m. The ads are on and their full-screen ones close by
    // themselves; the rectangle banner is kept away, because it would take the tap on the
    // complete panel's "home", which lies under it.
    const std::string play = std::string(
                                 "ad consent not-required\n"
                                 "ad fill all fill\n"
                                 "ad fill rect-banner no-fill\n"
                                 "ad countdown 1\n"
                                 "wait 10.6\n"
                                 "tap Canvas/DailyReward/Card/Claim\n"
                                 "wait 1\n") +
                             kToTheLevelList +
                             "tap Canvas/LevelList/Viewport/Row/Levels/Level1\n"
                             "tap Canvas/Hangar/Stats/Select\n"
                             "wait-text Canvas/Briefing/Fly/Label \"FLY\" 20\n"
                             "wait 1\n" +
                             kThroughTheTutorial +
                             "tap Canvas/Briefing/Fly\n"
                             "wait 0.5\n"
                             "drag Canvas/HUD/Throttle 0 300\n"
                             "wait-key freelevels 1 120   # the level is won\n"
                             "wait 3                      # the interstitial after it closes\n"
                             "print-visible Canvas/Complete\n"
                             "print-text Canvas/Complete/Total\n"
                             "print-key TotalCash\n"
                             "tap Canvas/Complete/Home\n"
                             "wait 5\n"
                             "print-visible Canvas/Main\n"
                             "print-visible AdNetwork/Banner\n"
                             "print-text Canvas/Coins/Balance\n" +
                             kToTheLevelList + kPrintLevelLocks + "quit\n";
    auto run = runScript(dir, "play.txt", play, "12/24/2026 12:00:00");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> seen = linesOf(run.out);
    ASSERT_EQ(seen.size(), 9u) << run.out;
    EXPECT_EQ(seen[0], "true") << "the complete panel";
    const int won = std::stoi(seen[1]);
    EXPECT_GE(won, 200) << "the level's 200 coins and the rings' bonus";
    EXPECT_EQ(seen[2], std::to_string(100 + won)) << "the daily reward's 100 and the level";
    EXPECT_EQ(seen[3], "true") << "\"home\" leads to the main menu";
    EXPECT_EQ(seen[4], "true") << "the menu's banner is back";
    EXPECT_EQ(seen[5], seen[2]) << "the menu shows the balance";
    EXPECT_EQ(seen[6], "false") << "level 2 is open";
    EXPECT_EQ(seen[7], "true") << "level 2 is the current one";
    EXPECT_EQ(seen[8], "true") << "level 3 stays locked";

    // The next launch, an hour later: no daily reward due, the same balance and levels.
    run = runScript(dir, "again.txt",
                    std::string("wait 10.6\n"
                                "print-visible Canvas/DailyReward\n"
                                "print-text Canvas/Coins/Balance\n") +
                        kToTheLevelList + kPrintLevelLocks + "quit\n",
                    "12/24/2026 13:00:00");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "false\n" + seen[2] + "\nfalse\ntrue\ntrue\n");
}

}  // namespace
}  // namespace contrail::testing
