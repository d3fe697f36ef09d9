// The executable's command line, run as a player or a script would run it.
#include "app/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/store/store.h"

namespace engine::app {
namespace {

using testing::fixtureScene;
using testing::runContrail;
using testing::TempDir;

// Without a newline, find gives npos and substr then takes the whole text, so a message with no
// line end is still returned in full.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(CommandLine, VersionAndHelpGoToStandardOutput) {
    TempDir scratch;
    const auto version = runContrail({"--version"}, scratch);
    EXPECT_EQ(version.exitCode, 0);
    // The macro must expand to a string literal, since the compiler joins it to its neighbours.
    // Comparing the whole output also proves that nothing else is printed.
    EXPECT_EQ(version.out, "contrail " CONTRAIL_VERSION "\n");

    const auto help = runContrail({"--help"}, scratch);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // This list is kept by hand: a new option's help text is covered once its name is added here.
    for (const char* option :
         {"--headless", "--frames", "--frame-delta", "--data-dir", "--scene", "--scene-file",
          "--script", "--memory-mb", "--screenshot", "--screenshot-time", "--fullscreen", "--gles",
          "--plane", "--quality", "--uncapped", "--clock", "--window-size"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, BadOptionOrValueGivesOneLineAndTheUsageWithExitTwo) {
    struct Case {
        std::vector<std::string> args;
        // A part of the expected first line, not all of it. Some cases give just the telling
        // words, such as "cannot be used together".
        std::string message;
    };
    // The cases cover both spellings, "--frames -1" and "--frames=ten". In the first, the argument
    // after the option is taken as its value even though it starts with a dash, so the complaint
    // is about the value '-1' and not about an unknown option. Others are well formed but out of
    // range, such as preset 6 where 0 to 5 are allowed, or a 30th of February. The rest break a
    // rule between two options.
    const Case cases[] = {
        {{"--frmes", "3"}, "unknown option --frmes"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "-1"}, "bad value '-1' for --frames"},
        {{"--frames=ten"}, "bad value 'ten' for --frames"},
        {{"--memory-mb", "0"}, "bad value '0' for --memory-mb"},
        {{"--memory-mb", "2k"}, "bad value '2k' for --memory-mb"},
        {{"--plane", "5"}, "bad value '5' for --plane"},
        {{"--plane", "-1"}, "bad value '-1' for --plane"},
        {{"--frame-delta", "0"}, "bad value '0' for --frame-delta"},
        {{"--frame-delta", "0.5"}, "bad value '0.5' for --frame-delta"},
        {{"--scene", ""}, "bad value '' for --scene"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--scene", "A", "--scene-file", "b.json"}, "cannot be used together"},
        {{"--headless", "--screenshot", "x.png"}, "cannot be used with --headless"},
        {{"--screenshot-time", "2"}, "--screenshot-time needs --screenshot"},
        {{"--screenshot", "x.png", "--screenshot-time", "-1"}, "bad value '-1'"},
        {{"--headless", "--gles"}, "--gles needs the window"},
        {{"--fullscreen=1"}, "option --fullscreen takes no value"},
        {{"--quality", "6"}, "bad value '6' for --quality: expected a quality preset from 0 to 5"},
        {{"--quality", "-1"}, "bad value '-1' for --quality"},
        {{"--headless", "--uncapped"}, "--uncapped needs the window"},
        {{"--clock", "2026-12-24 10:00"}, "bad value '2026-12-24 10:00' for --clock"},
        {{"--clock", "02/30/2026 10:00:00"}, "bad value '02/30/2026 10:00:00' for --clock"},
        {{"--window-size", "800"}, "bad value '800' for --window-size"},
        {{"--window-size", "10x10"}, "bad value '10x10' for --window-size"},
        {{"--window-size", "800x600x2"}, "bad value '800x600x2' for --window-size"},
        {{"--headless", "--window-size", "800x600"}, "--window-size needs the window"},
    };
    TempDir scratch;
    for (const Case& c : cases) {
        const auto run = runContrail(c.args, scratch);
        // Adds the expected message to a failure's output, since the checks below are the same
        // lines for each case.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run.exitCode, 2);
        // The complaint and the usage both go to standard error, so a script that reads standard
        // output gets nothing it could take for a result.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(firstLine(run.err).starts_with("contrail: ")) << run.err;
        EXPECT_NE(firstLine(run.err).find(c.message), std::string::npos) << run.err;
        // The leading newline proves that the usage starts on a line of its own, after the message
        // line.
        EXPECT_NE(run.err.find("\nusage: contrail"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, EveryValueReachesTheOptions) {
    // One value is joined with "=" and the others stand apart, so both forms are shown to store
    // what they are given.
    const std::vector<std::string> args = {"--headless",    "--frames=5",
                                           "--data-dir",    "/tmp/d",
                                           "--scene",       "Mainmenu",
                                           "--script",      "s.txt",
                                           "--memory-mb",   "3000",
                                           "--frame-delta", "0.02",
                                           "--clock",       "12/24/2026 23:59:30"};
    // These need a line of their own because most of them are refused together with --headless, as
    // the bad cases above show.
    const std::vector<std::string> windowArgs = {
        "--fullscreen", "--gles", "--screenshot", "a.png",         "--screenshot-time=1.5",
        "--quality",    "0",      "--uncapped",   "--window-size", "1560x720"};
    // Parsed in this process instead of through the executable, so each stored field can be
    // compared directly.
    auto parsed = parseCommandLine(args);
    ASSERT_TRUE(parsed) << parsed.error();
    // A reference into the parsed result, which must stay alive down to the last check that uses
    // it.
    const Options& o = parsed.value().options;
    EXPECT_EQ(parsed.value().action, Action::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scene, "Mainmenu");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.memoryMb, 3000);
    // A delta that was not stored becomes 0 here and fails the comparison, instead of reading an
    // empty optional. 0.02 has no exact binary form, hence the float comparison.
    EXPECT_FLOAT_EQ(o.frameDelta.value_or(0.0f), 0.02f);
    // The option is written month/day/year while DateTime starts with the year: 12/24/2026 becomes
    // 2026, 12, 24.
    EXPECT_EQ(o.clock, (engine::DateTime{2026, 12, 24, 23, 59, 30}));
    auto window = parseCommandLine(windowArgs);
    ASSERT_TRUE(window) << window.error();
    const Options& w = window.value().options;
    EXPECT_TRUE(w.fullscreen && w.gles && !w.headless);
    EXPECT_EQ(w.screenshot, "a.png");
    EXPECT_EQ(w.screenshotTime, 1.5);
    // Preset 0 is a real choice and must not be confused with no choice at all.
    EXPECT_EQ(w.quality, 0);
    EXPECT_TRUE(w.uncapped);
    // The first line named neither option. Its quality has to stay empty, not 0, for a run to be
    // able to fall back on the stored preset.
    EXPECT_FALSE(o.quality.has_value() || o.uncapped);
    EXPECT_EQ(w.windowSize, glm::ivec2(1560, 720));

    // Help wins over everything else on the line, so a puzzled user always gets it.
    const std::vector<std::string> helpLast = {"--version", "--help"};
    // Both orders would be easy to get right by accident with --help first, so it comes last here.
    EXPECT_EQ(parseCommandLine(helpLast).value().action, Action::Help);
}

TEST(CommandLine, BadSceneFileNamesTheFileAndExitsOne) {
    TempDir scratch;
    const auto broken = scratch / "broken.json";
    // Valid JSON with a wrong type inside: the name is a number. The second file in the loop is
    // not created, so a bad content and an absent file are both tried.
    testing::writeFile(broken, "{\"objects\": [ {\"name\": 3} ]}");
    for (const auto& file : {broken, scratch / "missing.json"}) {
        const auto run = runContrail({"--headless", "--frames", "1", "--data-dir",
                                      (scratch / "data").string(), "--scene-file", file.string()},
                                     scratch);
        // The command line itself is well formed, so the exit code is 1 and not the 2 of a bad
        // option.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    }
}

// The preset a run draws with: the option, else the stored "Quality", else the device's Medium.
TEST(CommandLine, QualityComesFromTheOptionElseTheStore) {
    struct Case {
        std::vector<std::string> extra;
        int stored;  // the stored "Quality"; -1: none
        std::string expected;
    };
    // In the last case both sources disagree, 4 in the store and 1 on the command line, and the
    // run must report 1.
    const Case cases[] = {
        {{}, -1, "quality preset 2 (Medium)"},
        {{}, 4, "quality preset 4 (Very High)"},
        {{"--quality", "1"}, 4, "quality preset 1 (Low)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new folder for each case, so a preset stored by one cannot reach the next.
        TempDir scratch;
        const auto data = scratch / "data";
        // The store is a local of this block and is gone before the executable opens the same
        // folder. For -1 nothing is created, and the run starts without a data folder.
        if (c.stored >= 0) {
            auto store = Store::openInDirectory(data);
            ASSERT_TRUE(store) << store.error();
            store.value()->setInt("Quality", c.stored);
        }
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "1",
                                         "--data-dir",
                                         data.string(),
                                         "--scene-file",
                                         fixtureScene("controls.json").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto run = runContrail(args, scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The preset is looked up in the log of the data folder that was passed in, not in the
        // run's own output.
        EXPECT_NE(testing::readFile(data / "contrail.log").find(c.expected), std::string::npos);
    }
}

TEST(CommandLine, DataGoesToTheXdgDataDirectoryUnlessOneIsGiven) {
    TempDir scratch;
    // No --data-dir here. The variable points at the scratch folder, and the files are expected
    // one level below it, in "contrail".
    const auto run = runContrail(
        {"--headless", "--frames", "2", "--scene-file", fixtureScene("controls.json").string()},
        scratch, "XDG_DATA_HOME=" + testing::shellQuoted(scratch.path().string()));
    // Fatal, because the file checks below would say little after a failed run.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* file : {"contrail.log", "settings.db", "analytics.db"}) {
        EXPECT_TRUE(std::filesystem::exists(scratch / "contrail" / file)) << file;
    }
    // Finding the scene's name shows that the log was written by this run and is not just an empty
    // file.
    EXPECT_NE(testing::readFile(scratch / "contrail" / "contrail.log").find("controls"),
              std::string::npos);
}

}  // namespace
}  // namespace engine::app
