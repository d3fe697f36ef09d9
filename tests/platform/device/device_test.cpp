/*
 * Checks the Device settings: memory, quality presets, web links, pause notices and the clock. The
 * fixture resets the device before and after each test, so settings and listeners do not carry
 * over, and tests read the result through `dev` or the global device(). Outside effects are
 * replaced by lambdas that record what they are given. The log is cleared before a case where the
 * number of warnings is part of the expected result.
 */
#include "platform/device/device.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setEcho(false);
        log::clear();
    }
    void TearDown() override {
        resetDevice();
        log::setEcho(true);
    }

    // Initialised while the fixture is built, so the reset comes before SetUp() and the test body.
    Device& dev = resetDevice();
};

// The menu's first run on a small phone: read the memory, pick the lowest preset and tell the
// renderer.
TEST_F(DeviceTest, FirstRunOnALowMemoryDevice) {
    std::vector<std::string> applied;
    dev.addQualityListener(
        [&](int, const QualityPreset& preset) { applied.push_back(preset.name); });
    // Below the 2200 limit tested further down, so the low-memory branch is taken.
    dev.setSystemMemoryMb(2048);

    dev.setSleepTimeout(SleepTimeout::never());
    // Goes through device() while the checks use `dev`; both must reach the same object.
    if (device().systemMemoryMb() < 2200) {
        device().setTargetFrameRate(30);
        device().setVerticalSync(false);
        device().setQualityIndex(0);
    }

    EXPECT_TRUE(dev.sleepTimeout().isNever());
    EXPECT_EQ(dev.targetFrameRate(), 30);
    EXPECT_FALSE(dev.verticalSync());
    EXPECT_EQ(dev.qualityIndex(), 0);
    EXPECT_EQ(dev.antiAliasing(), 0);
    // Comparing the whole list also proves that the listener was called exactly once.
    EXPECT_EQ(applied, std::vector<std::string>{"Very Low"});
    EXPECT_EQ(dev.screenSize(), glm::ivec2(1280, 720));
}

TEST_F(DeviceTest, MemoryIsReadFromTheSystemAndOverridable) {
    EXPECT_GT(dev.systemMemoryMb(), 0);
    dev.setSystemMemoryMb(3500);
    EXPECT_EQ(device().systemMemoryMb(), 3500);
}

TEST_F(DeviceTest, OnlyWebLinksReachTheOpener) {
    std::vector<std::string> opened;
    dev.setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme matches in either case, but it needs "://" and something after it. Spaces and
    // line breaks are refused, even a space in front of a good link.
    const Case cases[] = {
        {"http://example.com/rate", true}, {"HTTPS://example.com/app?id=1", true},
        {"HtTp://example.com", true},      {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},     {"", false},
        {"httpx://example.com", false},    {"ftp://example.com", false},
        {"http:example.com", false},       {"http://", false},
        {"http://example.com/a b", false}, {"http://example.com/\n", false},
        {" https://example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        log::clear();
        // A refused link must return false, never reach the opener and log exactly one warning; an
        // accepted one reaches it once and logs nothing.
        EXPECT_EQ(dev.openUrl(c.url), c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(log::count(log::Level::Warning), c.opens ? 0u : 1u);
    }
}

TEST_F(DeviceTest, OpenerFailureIsReported) {
    dev.setUrlOpener([](const std::string&) { return false; });
    // The link itself is acceptable, so the false can only come from the opener's own result.
    EXPECT_FALSE(dev.openUrl("https://example.com"));
}

TEST_F(DeviceTest, PresetsAreOrderedLowestFirst) {
    const std::vector<QualityPreset>& presets = dev.qualityPresets();
    // Stops the test here if the list is too short, because front() and back() below need a
    // non-empty one.
    ASSERT_GE(presets.size(), 5u);
    for (std::size_t i = 1; i < presets.size(); ++i) {
        SCOPED_TRACE(presets[i].name);
        const QualityPreset& lower = presets[i - 1];
        const QualityPreset& higher = presets[i];
        EXPECT_LE(lower.renderScale, higher.renderScale);
        // Only the draw distance must grow at each step; the other values may stay equal between
        // neighbours.
        EXPECT_LT(lower.drawDistance, higher.drawDistance);
        EXPECT_LE(lower.antiAliasingSamples, higher.antiAliasingSamples);
        // On bools, false <= true: once a preset has shadows, no higher one may drop them.
        EXPECT_LE(lower.shadows, higher.shadows);
        EXPECT_LE(lower.particleDensity, higher.particleDensity);
    }
    EXPECT_FALSE(presets.front().shadows);
    EXPECT_TRUE(presets.back().shadows);
}

TEST_F(DeviceTest, PresetIndexIsClampedWithAWarning) {
    const int last = static_cast<int>(dev.qualityPresets().size()) - 1;
    std::vector<int> notified;
    dev.addQualityListener([&](int index, const QualityPreset&) { notified.push_back(index); });
    struct Case {
        int requested;
        int applied;
        bool warns;
    };
    // Order matters: last + 1 has already moved the index to the last preset when 1000 is clamped
    // to it too, and the listener is still expected to be called.
    const Case cases[] = {{4, 4, false},      {-1, 0, true}, {last + 1, last, true},
                          {1000, last, true}, {0, 0, false}, {last, last, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        log::clear();
        notified.clear();
        dev.setQualityIndex(c.requested);
        EXPECT_EQ(dev.qualityIndex(), c.applied);
        EXPECT_EQ(dev.antiAliasing(), dev.quality().antiAliasingSamples);
        // Listeners get the index after clamping, so a request for -1 reports 0.
        EXPECT_EQ(notified, std::vector<int>{c.applied});
        EXPECT_EQ(log::count(log::Level::Warning), c.warns ? 1u : 0u);
    }
}

TEST_F(DeviceTest, PauseAndResumeNotifyOnceEach) {
    std::vector<bool> calls;
    const ListenerId id = dev.addPauseListener([&](bool paused) { calls.push_back(paused); });

    dev.notifyResume();  // running already
    dev.notifyPause();
    dev.notifyPause();
    EXPECT_TRUE(dev.paused());
    dev.notifyResume();
    dev.notifyResume();
    // Five notices give two calls, because only real changes of state count: the first resume and
    // both repeats are silent.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    EXPECT_TRUE(dev.removePauseListener(id));
    // The id is spent after the first removal, so a second attempt returns false.
    EXPECT_FALSE(dev.removePauseListener(id));
    dev.notifyPause();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DeviceTest, ListenerMayRemoveItselfAndOthersWhileNotified) {
    int first = 0;
    int second = 0;
    // Both ids are declared ahead of the lambda because it captures them by reference; secondId
    // gets its value only after the first listener is registered.
    ListenerId secondId = 0;
    ListenerId firstId = 0;
    firstId = dev.addPauseListener([&](bool) {
        ++first;
        dev.removePauseListener(firstId);
        dev.removePauseListener(secondId);
    });
    secondId = dev.addPauseListener([&](bool) { ++second; });

    dev.notifyPause();
    dev.notifyResume();
    EXPECT_EQ(first, 1);
    // Removed by the first listener during the very first notice, the second must be skipped in
    // that same round and not just from the next one on.
    EXPECT_EQ(second, 0);
}

TEST_F(DeviceTest, ClockCanBeFixedAndAdvanced) {
    dev.setFixedTime({2026, 12, 31, 23, 0, 0});
    EXPECT_EQ(dev.now(), (DateTime{2026, 12, 31, 23, 0, 0}));
    // Advances add up: 23:00 plus 3600 s is midnight of the new year, and 60 s more gives 00:01.
    dev.advanceClock(3600);
    dev.advanceClock(60);
    EXPECT_EQ(dev.now(), (DateTime{2027, 1, 1, 0, 1, 0}));

    dev.useSystemClock();
    const DateTime real = dev.now();
    // The real time is not known to the test, so it checks only that the date is valid and the
    // year plausible.
    EXPECT_TRUE(isValid(real));
    EXPECT_GE(real.year, 2024);
}

}  // namespace
}  // namespace engine
