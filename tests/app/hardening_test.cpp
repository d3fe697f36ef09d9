// The executable under hostile use: unreadable scripts, unknown scenes, absurd waits and
// deltas, signals in every backend, a data directory it cannot write and a broken aircraft
// template. Each ends promptly with one clear line, or carries on where it can.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace engine::app {
namespace {

using testing::readFile;
using testing::runContrail;
using testing::TempDir;
using testing::writeFile;

std::size_t lineCount(const std::string& text) {
    // Counts line ends, so a last line without one does not count. A result of 1 therefore means
    // one finished line, plus at most an unfinished rest.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HostileRuns, BadScriptsScenesAndLimitsEndWithOneClearLine) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const auto longWait = dir / "long.txt";
    // The first line is valid and the second is not, which is why the expected message carries
    // ":2:". The wait of 1e9 seconds is far above the limit of 3600.
    writeFile(longWait, "frames 1\nwait 1e9\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Each of these parts must be found in standard error. The unknown scene uses several, to
        // check that the answer also names scenes that do exist.
        std::vector<std::string> says;
    };
    // Inputs that fail when they are opened or read end with 1, refused option values with 2.
    // /dev/zero opens without error but has no end, so it must be turned down by its kind before
    // reading. The delta 1e-45 is above zero and still too small to be accepted.
    const Case cases[] = {
        {{"--script", dir.path().string()},
         1,
         {"cannot read the script: " + dir.path().string() + ": is a directory, not a file"}},
        {{"--script", "/dev/zero"}, 1, {"/dev/zero: is not a regular file"}},
        {{"--scene-file", "/dev/zero"}, 1, {"/dev/zero: is not a regular file"}},
        {{"--script", longWait.string()},
         1,
         {longWait.string() + ":2: wait: 1e9 seconds is longer than the longest wait, 3600 s"}},
        {{"--scene", "Nowhere"}, 1, {"scene \"Nowhere\" not found", "Sample", "TestFlight"}},
        {{"--frame-delta", "1e-45"}, 2, {"bad value '1e-45' for --frame-delta"}},
        {{"--asset-dir", "/nowhere"}, 2, {"--asset-dir /nowhere: there is no such folder"}},
        {{"--frames", "1000001"}, 2, {"bad value '1000001' for --frames"}},
        {{"--screenshot", "x.png", "--screenshot-time", "1e300"},
         2,
         {"bad value '1e300' for --screenshot-time"}},
    };
    for (const Case& c : cases) {
        // --headless has to stay the first element, because the screenshot case below removes it
        // by position.
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args[0] == "--screenshot") {
            args.erase(args.begin());  // --screenshot needs the window; the value fails first
        }
        // Reads two arguments, so each case needs an option and a value.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto run = runContrail(args, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& part : c.says) {
            EXPECT_TRUE(mentions(run.err, part)) << run.err;
        }
        // Runs that end with 2 print the usage after their message, so the limit of one line is
        // checked for exit code 1.
        if (c.exitCode == 1) {
            EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        }
    }
}

// The executable started in the background, to be signalled.
class Background {
  public:
    // Returns in the test process as soon as the child exists, without waiting for the game to
    // start. The child sends its output to out.txt and err.txt in the given folder, where the
    // tests read it, and then becomes the game. Each environment entry is a whole "NAME=value"
    // string.
    Background(const std::vector<std::string>& args, const TempDir& dir,
               const std::vector<std::string>& environment) {
        const std::string out = (dir / "out.txt").string();
        const std::string err = (dir / "err.txt").string();
        pid_ = fork();
        if (pid_ == 0) {
            for (const std::string& variable : environment) {
                // putenv keeps the pointer instead of copying the text. That works here because
                // the child's copy of the vector is still alive when execv takes over the
                // environment.
                putenv(const_cast<char*>(variable.c_str()));
            }
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) {
                // _exit leaves without running exit handlers or flushing buffers that the child
                // inherited from the test process. The codes 120 and 121 tell a failed redirection
                // from a failed start.
                _exit(120);
            }
            std::vector<char*> argv{const_cast<char*>(CONTRAIL_EXECUTABLE)};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(CONTRAIL_EXECUTABLE, argv.data());
            // Reached when execv fails, since on success it does not return.
            _exit(121);
        }
    }
    ~Background() {
        // Ends a game that is still running when a check fails or a test returns early, then
        // collects it so that no zombie stays behind. Once waitFor has collected the process its
        // number may belong to another one, hence the flag.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int number) { kill(pid_, number); }
    /// The exit status once the process ended within `seconds`, else nothing.
    std::optional<int> waitFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs and its number once it has
            // ended. That second answer also collects the process, so it can be had just once.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                // Death by a signal is reported as a shell does it, 128 plus the number. A game
                // that SIGTERM (15) simply killed gives 143, which the tests can tell from a clean
                // 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The process is left running, for another call or for the destructor.
        return std::nullopt;
    }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Polls the log until the game has started its scene.
bool waitForStart(const std::filesystem::path& log, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (mentions(readFile(log), "started scene")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(HostileRuns, TermAndInterruptEndTheGameWithinASecondWhateverTheBackend) {
    const std::string scene = testing::fixtureScene("controls.json").string();
    struct Case {
        const char* name;
        // "WAIT" stands for the script's path, which is not known yet: the folder it lies in is
        // made anew for each case.
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int signal;
    };
    // No case passes --frames, so a frame limit cannot end the run and be mistaken for an answer
    // to the signal.
    const Case cases[] = {
        {"headless", {"--headless"}, {}, SIGTERM},
        {"headless", {"--headless"}, {}, SIGINT},
        // In a window, in the middle of a long script wait.
        {"window wait", {"--script", "WAIT"}, {"SDL_VIDEODRIVER=offscreen"}, SIGTERM},
        {"window wait", {"--script", "WAIT"}, {"SDL_VIDEODRIVER=offscreen"}, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.signal == SIGTERM ? " SIGTERM" : " SIGINT"));
        TempDir dir;
        const auto wait = dir / "wait.txt";
        // Much longer than the 200 ms pause and the one second allowed below, so an end in that
        // time cannot come from the script running out.
        writeFile(wait, "wait 30\n");
        std::vector<std::string> args = {"--data-dir", (dir / "data").string(), "--scene-file",
                                         scene};
        for (const std::string& arg : c.args) {
            args.push_back(arg == "WAIT" ? wait.string() : arg);
        }
        // Declared after the folder and so destroyed before it: the process is gone when its files
        // are removed.
        Background game(args, dir, c.environment);
        if (!waitForStart(dir / "data" / "contrail.log", 30.0)) {
            const std::string err = readFile(dir / "err.txt");
            // The size tells the window cases, with two arguments, from the headless ones with
            // one, so a headless failure is not skipped. The skip leaves the whole test, not just
            // this case.
            if (mentions(err, "cannot open the window") && c.args.size() > 1) {
                GTEST_SKIP() << "no window on the offscreen driver: " << err;
            }
            FAIL() << "the game did not start: " << err;
        }
        // Lets the game get past its start, so the signal arrives while frames are running or the
        // script is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        game.signal(c.signal);
        const std::optional<int> status = game.waitFor(1.0);
        // Fatal, because the next check reads the value.
        ASSERT_TRUE(status.has_value()) << "still running a second after the signal";
        // Ended as a quit ends it, through the usual teardown that saves what must be saved.
        EXPECT_EQ(*status, 0) << readFile(dir / "err.txt");
    }
}

TEST(HostileRuns, ALogThatCannotBeWrittenIsSaidOnceOnStderr) {
    TempDir dir;
    const auto data = dir / "data";
    // The log's place taken by a folder: the log cannot be opened, even by the super-user.
    std::filesystem::create_directories(data / "contrail.log");
    const auto run = runContrail({"--headless", "--data-dir", data.string(), "--scene-file",
                                  testing::fixtureScene("controls.json").string(), "--frames", "2"},
                                 dir);
    // Losing the log is no reason to stop: the run plays its two frames and ends normally.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string says = "cannot write the log " + (data / "contrail.log").string();
    EXPECT_TRUE(mentions(run.err, says)) << run.err;
    // The first and the last place of the message are the same, so it occurs once. The check above
    // rules out that both are npos.
    EXPECT_EQ(run.err.find(says), run.err.rfind(says)) << run.err;
}

TEST(HostileRuns, ABrokenAircraftTemplateStopsOnlyTheFlightThatChoosesIt) {
    TempDir dir;
    const auto assets = dir / "assets";
    // A full copy, so that one template can be broken without touching the source tree.
    std::filesystem::copy(std::filesystem::path(CONTRAIL_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    const auto broken = assets / "templates" / "aircraft" / "airliner.json";
    // Cut off in the middle of an object, which makes it malformed JSON and not just a template
    // with wrong contents.
    writeFile(broken, "{\"root\": {\"name\": ");
    // Both flights share the folders and differ in the plane alone.
    auto fly = [&](const char* plane) {
        return runContrail(
            {"--headless", "--data-dir", (dir / "data").string(), "--asset-dir", assets.string(),
             "--scene", "TestFlight", "--plane", plane, "--frames", "3"},
            dir);
    };
    // The good plane flies first, so "flying" in the log can come from no other flight. Its
    // standard error must not name the broken template, which shows that a template nobody chose
    // causes no complaint.
    const auto trainer = fly("0");
    EXPECT_EQ(trainer.exitCode, 0) << trainer.err;
    EXPECT_FALSE(mentions(trainer.err, "airliner")) << trainer.err;
    EXPECT_TRUE(mentions(readFile(dir / "data" / "contrail.log"), "flying"));

    const auto airliner = fly("1");
    // What counts here is that the message names the broken file; the exit code is left unchecked.
    EXPECT_TRUE(mentions(airliner.err, broken.string() + ": malformed JSON")) << airliner.err;
}

TEST(HostileRuns, ADamagedGameFontFallsBackToTheSystemFontWithAWarning) {
    const std::filesystem::path systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    TempDir dir;
    const auto assets = dir / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "fonts");
    // The first 20 kB of the real font: its table directory points far past the end.
    const std::string bytes = readFile(systemFont);
    // Makes sure that the cut below really removes something. With a shorter file, substr would
    // return the whole font undamaged.
    ASSERT_GT(bytes.size(), 20000u);
    writeFile(assets / "fonts" / "DejaVuSans.ttf", bytes.substr(0, 20000));
    // Runs in a window, on the offscreen driver, because --screenshot is refused with --headless.
    const auto run =
        runContrail({"--data-dir", (dir / "data").string(), "--asset-dir", assets.string(),
                     "--scene-file", testing::fixtureScene("controls.json").string(), "--frames",
                     "2", "--screenshot", (dir / "shot.png").string()},
                    dir, "SDL_VIDEODRIVER=offscreen");
    if (run.exitCode == 1 && mentions(run.err, "cannot open the window")) {
        GTEST_SKIP() << "no window on the offscreen driver: " << run.err;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The warning must give the path of the damaged copy, not that of the system font with the
    // same file name.
    EXPECT_TRUE(mentions(run.err, (assets / "fonts" / "DejaVuSans.ttf").string() + ": table"))
        << run.err;
    EXPECT_TRUE(mentions(run.err, "trying the next font")) << run.err;
    // The picture shows that the run went on to draw after the font was refused.
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

}  // namespace
}  // namespace engine::app
