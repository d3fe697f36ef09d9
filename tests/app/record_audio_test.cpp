// --record-audio: what the player hears goes into a WAV file through the loopback renderer,
// frame by frame, in a headless run too; the take is as long as the frames run and holds the
// sound from the frame it started.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace engine::app {
namespace {

using testing::runContrail;
using testing::TempDir;

// A button that starts the engine drone, heard from a listener right beside it.
constexpr const char* kScene = R"json({"objects": [
    {"name": "Ears", "components": [{"class": "AudioListener"}]},
    {"name": "Engine", "components": [{"class": "AudioSource", "id": "drone", "fields": {
        "clip": "engine_prop", "loop": true, "playOnAwake": false}}]},
    {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
        {"name": "Start", "components": [
            {"class": "RectBox", "fields": {"sizeDelta": [200, 100]}},
            {"class": "Image"},
            {"class": "Button", "fields": {"click": [{"target": "#drone", "method": "play"}]}}]}]}
]})json";

struct Take {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

Take readWav(const std::filesystem::path& file) {
    const std::string bytes = testing::readFile(file);
    Take take;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) {
        return take;
    }
    auto number = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value =
                (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        }
        return value;
    };
    take.channels = static_cast<int>(number(22, 2));
    take.rate = static_cast<int>(number(24, 4));
    const std::uint32_t dataBytes = number(40, 4);
    EXPECT_EQ(number(4, 4), 36 + dataBytes);
    EXPECT_EQ(bytes.size(), 44 + dataBytes) << "the header tells the data's true size";
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        take.samples.push_back(static_cast<std::int16_t>(number(at, 2)));
    }
    return take;
}

// Root mean square of the stereo frames in [from, to) seconds, full scale 1.
double loudness(const Take& take, double from, double to) {
    const auto first = static_cast<std::size_t>(from * take.rate) * 2;
    const auto last = std::min(static_cast<std::size_t>(to * take.rate) * 2, take.samples.size());
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double s = take.samples[i] / 32768.0;
        sum += s * s;
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

TEST(RecordAudio, AHeadlessRunWritesWhatIsHeardFrameByFrame) {
    TempDir dir;
    const auto scene = dir / "drone.json";
    testing::writeFile(scene, kScene);
    const auto script = dir / "start.txt";
    testing::writeFile(script, "frames 60\ntap Canvas/Start\nframes 58\n");
    const auto wav = dir / "take.wav";
    const auto run =
        runContrail({"--headless", "--data-dir", (dir / "data").string(), "--scene-file",
                     scene.string(), "--script", script.string(), "--record-audio", wav.string()},
                    dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Take take = readWav(wav);
    EXPECT_EQ(take.rate, 44100);
    EXPECT_EQ(take.channels, 2);
    // 120 frames of 1/60 s: two seconds to the sample frame.
    EXPECT_EQ(take.samples.size(), 2u * 88200u);
    EXPECT_LT(loudness(take, 0.0, 0.95), 1e-4) << "silent until the button is tapped";
    EXPECT_GT(loudness(take, 1.1, 2.0), 0.01) << "the drone from the tap on";
}

TEST(RecordAudio, AFileThatCannotBeWrittenStopsTheRunNamingIt) {
    TempDir dir;
    const auto wav = dir / "missing" / "take.wav";
    const auto run = runContrail({"--headless", "--data-dir", (dir / "data").string(), "--frames",
                                  "1", "--record-audio", wav.string()},
                                 dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write " + wav.string()), std::string::npos) << run.err;
}

}  // namespace
}  // namespace engine::app
