// The executable in a window on SDL's offscreen driver: a screenshot after a few frames is a
// PNG of the window's size, on desktop GL and on the phones' GL ES alike, and a script takes
// one the same way.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/app_test_support.h"

namespace engine::app {
namespace {

using testing::readFile;
using testing::runContrail;
using testing::TempDir;

struct PngSize {
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PngSize pngSize(const std::string& bytes) {
    PngSize size;
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return size;
    }
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return {true, word(16), word(20)};
}

const std::string kScene = std::string(WINDOW_TEST_SCENES) + "/interface.json";
const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen";

bool noWindow(const testing::Run& run) {
    return run.exitCode == 1 && run.err.find("cannot open the window") != std::string::npos;
}

TEST(Screenshot, AfterSomeFramesTheWindowIsSavedAsAPngOfItsSize) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES" : "OpenGL core");
        TempDir dir;
        const auto shot = dir / "out.png";
        std::vector<std::string> args = {
            "--data-dir", (dir / "data").string(), "--scene-file", kScene, "--frames",
            "3",          "--screenshot",          shot.string()};
        if (gles) {
            args.push_back("--gles");
        }
        const auto run = runContrail(args, dir, kOffscreen);
        if (noWindow(run)) {
            GTEST_SKIP() << "no window on the offscreen driver: " << run.err;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string png = readFile(shot);
        const PngSize size = pngSize(png);
        ASSERT_TRUE(size.valid) << png.size() << " bytes";
        EXPECT_EQ(size.width, 1280u);
        EXPECT_EQ(size.height, 720u);
        // A drawn interface compresses to far more than a blank frame would.
        EXPECT_GT(png.size(), 20000u);
    }
}

TEST(Screenshot, TimedAndScriptedScreenshotsAreTakenTooAndAFailureExitsOne) {
    TempDir dir;
    const auto timed = dir / "timed.png";
    const auto scripted = dir / "scripted.png";
    const auto script = dir / "shot.txt";
    // F1 opens the help for the scripted shot; pressed again, it closes before the timed one.
    testing::writeFile(script, "key f1 down\nframes 1\nscreenshot " + scripted.string() +
                                   "\nkey f1 up\nframes 1\nkey f1 down\n");
    const auto run = runContrail(
        {"--data-dir", (dir / "data").string(), "--scene-file", kScene, "--script", script.string(),
         "--frame-delta", "0.1", "--screenshot-time", "0.5", "--screenshot", timed.string()},
        dir, kOffscreen);
    if (noWindow(run)) {
        GTEST_SKIP() << "no window on the offscreen driver: " << run.err;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(pngSize(readFile(timed)).valid);
    EXPECT_TRUE(pngSize(readFile(scripted)).valid);
    // The help was open in the scripted shot and not later: the two pictures differ.
    EXPECT_NE(readFile(timed), readFile(scripted));

    const auto failed =
        runContrail({"--data-dir", (dir / "data").string(), "--scene-file", kScene, "--frames", "1",
                     "--screenshot", (dir / "no-such-dir" / "x.png").string()},
                    dir, kOffscreen);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("cannot write"), std::string::npos) << failed.err;
}

}  // namespace
}  // namespace engine::app
