// Automation scripts: parsing, and whole runs of the built executable against the fixture scene.
#include "app/script.h"

#include <sstream>

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/device/device.h"
#include "platform/store/store.h"

namespace engine::app {
namespace {

using testing::fixtureScene;
using testing::runContrail;
using testing::TempDir;

TEST(Script, ParsesQuotedNamesCommentsAndDefaults) {
    auto script = parseScript(
        "# a comment line\n"
        "\n"
        "tap \"Canvas/Play Button\"   # and a comment after a command\n"
        "drag Throttle 120 -4.5\n"
        "wait-text Label \"Level \\\"1\\\"\"\n"
        "wait-key TotalCash 200 2.5\n"
        "wait-key Nick \"200\"\n"
        "key escape down\n",
        "play.txt");
    ASSERT_TRUE(script) << script.error();
    const auto& c = script.value().commands;
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].target, "Canvas/Play Button");
    // A drag fills x and y with its two distances and leaves z at 0. With no third number the
    // frame count falls back to the default.
    EXPECT_EQ(c[1].numbers, glm::vec3(120.0f, -4.5f, 0.0f));
    EXPECT_EQ(c[1].frames, static_cast<std::uint64_t>(kDefaultDragFrames));
    EXPECT_EQ(c[2].text, "Level \"1\"");
    EXPECT_EQ(c[2].seconds, kDefaultWaitSeconds);
    // An unquoted whole number makes the wait compare integers; the 2.5 after it is the time limit
    // in seconds.
    EXPECT_TRUE(c[3].valueIsInt);
    EXPECT_EQ(c[3].intValue, 200);
    EXPECT_EQ(c[3].seconds, 2.5);
    // Quoted, a number is compared as the stored text.
    EXPECT_FALSE(c[4].valueIsInt);
    EXPECT_EQ(c[5].key, Key::Escape);
    EXPECT_TRUE(c[5].down);
}

TEST(Script, ABadLineNamesItsFileAndLine) {
    // The message is what follows the "bad.txt:3: " prefix, and it must match to the end.
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"fly Canvas", "unknown command 'fly'"},
        {"tap", "tap takes PATH, got 0 arguments"},
        {"quit now", "quit takes no arguments, got 1 argument"},
        {"accel 0 0", "accel takes X Y Z, got 2 arguments"},
        {"drag Throttle x 3", "drag: 'x' is not a number (DX, pixels)"},
        {"drag Throttle 1 2 0", "drag: '0' is not a whole number of frames, 1 or more"},
        {"ad fill banner sometimes",
         "ad fill: unknown mode 'sometimes' (random, fill, no-fill, error, show-error)"},
        {"frames 2.5", "frames: '2.5' is not a whole number of frames, 0 or more"},
        {"wait -1", "wait: seconds cannot be negative (-1)"},
        {"wait-text Label \"ready\" soon", "wait-text: 'soon' is not a number (seconds)"},
        {"key spaceship down", "key: unknown key 'spaceship'"},
        {"key space sideways", "key: expected down or up, got 'sideways'"},
        {"wait-text Label \"ready", "a quoted text is not closed"},
        {"tap \"Canvas\"Play", "a closing quote must end its word"},
        {"clock-advance soon",
         "clock-advance: 'soon' is not a number (seconds, negative to go back)"},
    };
    for (const Case& c : cases) {
        auto script = parseScript(std::string("tap Play\n# fine so far\n") + c.line, "bad.txt");
        ASSERT_FALSE(script) << c.line;
        EXPECT_EQ(script.error(), std::string("bad.txt:3: ") + c.message) << c.line;
    }
}

TEST(Script, RunsAgainstTheGameAndPrintsOneLinePerPrint) {
    TempDir dir;
    {
        // What an earlier session of the game stored.
        auto stored = Store::openInDirectory(dir / "data");
        // The block closes this store before the executable opens the same directory.
        ASSERT_TRUE(stored) << stored.error();
        stored.value()->setInt("TotalCash", 250);
        stored.value()->setText("Nick", "ace");
    }
    const auto script = dir / "play.txt";
    // Objects are named by full path or by bare name, as Label and Play show. The waits with a
    // limit of 0 pass because their keys already hold the values. The script's own quit ends the
    // run with success, so the last line neither prints nor counts as a failure.
    testing::writeFile(script,
                       "print-text Canvas/Label\n"
                       "tap Canvas/Play\n"
                       "wait-text Canvas/Label \"tapped\" 1\n"
                       "print-text Label\n"
                       "print-visible Canvas/Panel/Message\n"
                       "print-visible Play\n"
                       "print-key TotalCash\n"
                       "print-key Nick\n"
                       "print-key Missing\n"
                       "wait-key TotalCash 250 0\n"
                       "wait-key Nick \"ace\" 0\n"
                       "screenshot shot.png\n"
                       "quit\n"
                       "print-text Never\n");
    const auto run =
        runContrail({"--headless", "--data-dir", (dir / "data").string(), "--scene-file",
                     fixtureScene("controls.json").string(), "--script", script.string()},
                    dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One line for each print command, in script order: the label before and after the tap, the
    // hidden message, the visible button, then the three keys. A key that was not stored prints as
    // 0.
    EXPECT_EQ(run.out, "ready\ntapped\nfalse\ntrue\n250\nace\n0\n");
    // Without a window the screenshot is skipped with a note on the error stream, and the exit
    // code stays 0. The screenshot is the script's twelfth line.
    EXPECT_NE(run.err.find(script.string() + ":12: screenshot shot.png skipped"), std::string::npos)
        << run.err;
}

TEST(Script, AFailedLineReportsFileAndLineAndExitsOne) {
    // The out field is the exact standard output; message is the text that follows the script's
    // path on the error stream.
    struct Case {
        const char* script;
        const char* out;
        const char* message;
    };
    // A parse error leaves the output empty even when good lines come first, while a failure
    // during the run keeps what earlier lines printed. That is why the second case still expects
    // "ready".
    const Case cases[] = {
        // Parsed whole before the game starts: nothing printed.
        {"print-text Canvas/Label\nwait 0.1\ntap\n", "", ":3: tap takes PATH, got 0 arguments"},
        {"print-text Canvas/Label\nwait-text Canvas/Label \"never\" 0.2\n", "ready\n",
         ":2: 'Canvas/Label' did not show \"never\" within 0.2 s (it shows \"ready\")"},
        {"wait-text Nowhere \"x\" 0.1\n", "",
         ":1: 'Nowhere' did not show \"x\" within 0.1 s (no object 'Nowhere' in scene "
         "'controls')"},
        {"wait-key TotalCash 5 0.1\n", "",
         ":1: stored key 'TotalCash' did not become 5 within 0.1 s (it is 0)"},
        {"frames 1\ntap Canvas/Nowhere\n", "", ":2: no object 'Canvas/Nowhere' in scene"},
        {"print-text Canvas/Play\n", "", ":1: object 'Canvas/Play' has no Text"},
    };
    // The cases share one data directory, so a key stored by one would be seen by the next. The
    // TotalCash case needs the key to stay unset, since its message reports 0.
    TempDir dir;
    const auto script = dir / "fail.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testing::writeFile(script, c.script);
        const auto run =
            runContrail({"--headless", "--data-dir", (dir / "data").string(), "--scene-file",
                         fixtureScene("controls.json").string(), "--script", script.string()},
                        dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        // Searched for, not compared whole, as the error stream may carry other lines too.
        EXPECT_NE(run.err.find(script.string() + c.message), std::string::npos) << run.err;
    }
}

// Asks the game to quit on its first frame, as a quit button would.
class QuitAtOnce : public Behaviour {
  protected:
    void onFrameTick() override { device().requestQuit(); }
};

TEST(Script, LinesAfterTheGameQuitAreAFailure) {
    Runner runner;
    // The script runs inside this process here, so the world can hold a behaviour defined in the
    // test.
    runner.world().createObject("Quitter")->addComponent<QuitAtOnce>();
    Harness harness(runner);
    auto script = parseScript("frames 1\nprint-key TotalCash\n", "quit.txt");
    ASSERT_TRUE(script);
    std::ostringstream out;
    std::ostringstream err;
    auto ended = runScript(script.value(), harness, out, err);
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error(), "quit.txt:2: the game quit before this line");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace engine::app
