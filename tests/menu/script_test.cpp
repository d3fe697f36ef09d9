// The game launched as a player launches it, driven by automation scripts: from the loading
// screen to the daily reward and the hangar, and back a day later by the script's own clock.
#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace contrail::testing {
namespace {

using engine::app::testing::readFile;
using engine::app::testing::runContrail;
using engine::app::testing::TempDir;
using engine::app::testing::writeFile;

TEST(MenuScript, FromTheLoadingScreenToTheHangarAndBackTheNextDay) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const auto first = dir / "first.txt";
    writeFile(first,
              "wait 10.6   # 8 s of timed fill, the load, the 1 s hold, the reward's 0.5 s\n"
              "print-visible Canvas/DailyReward\n"
              "tap Canvas/DailyReward/Card/Claim\n"
              "print-key TotalCash\n"
              "wait 1\n"
              "tap Canvas/Main/Play\n"
              "tap Canvas/Mode/Career\n"
              "wait 1.2\n"
              "tap Canvas/LevelList/Viewport/Row/Levels/Level1\n"
              "print-visible Canvas/Hangar/Stats/Select\n"
              "print-text Canvas/Coins/Balance\n"
              "print-key Sound\n"
              "quit\n");
    auto run = runContrail({"--headless", "--data-dir", data, "--clock", "12/24/2026 12:00:00",
                            "--script", first.string()},
                           dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "true\n100\ntrue\n100\n1\n");

    // 23 hours later by the command line's clock: no reward; a script's clock an hour on: one.
    const auto later = dir / "later.txt";
    writeFile(later, "wait 10.6\nprint-visible Canvas/DailyReward\nquit\n");
    run = runContrail({"--headless", "--data-dir", data, "--clock", "12/25/2026 11:00:00",
                       "--script", later.string()},
                      dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "false\n");

    const auto nextDay = dir / "next.txt";
    writeFile(nextDay,
              "clock \"12/25/2026 11:00:00\"\n"
              "clock-advance 3600\n"
              "wait 10.6\n"
              "print-visible Canvas/DailyReward\n"
              "tap Canvas/DailyReward/Card/Claim\n"
              "print-key TotalCash\n"
              "print-key PlayDate\n"
              "quit\n");
    run = runContrail({"--headless", "--data-dir", data, "--script", nextDay.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "true\n300\n12/25/2026 12:00:00\n");
}

}  // namespace
}  // namespace contrail::testing
