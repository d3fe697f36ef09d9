#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/keys.h"
#include "state/rules.h"

namespace state {
namespace {

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();

// A fresh installation: the menu's first start on a mid-range phone.
TEST(State, FreshInstallFirstStart) {
    engine::ScopedStore store;
    EXPECT_EQ(get(keys::Mode), mode::Career);
    EXPECT_EQ(get(keys::FreeLevels), 0);  // only level 1 open
    EXPECT_EQ(get(keys::TotalCash), 0);

    EXPECT_EQ(applyFirstUseDefaults(3000), quality::Medium);
    EXPECT_EQ(get(keys::Sound), 1);
    EXPECT_EQ(get(keys::ButtonControls), controls::Buttons);
    EXPECT_EQ(get(keys::Music), 1);
    EXPECT_EQ(get(keys::Quality), quality::Medium);

    // The next start changes nothing, whatever the memory reads now.
    EXPECT_EQ(applyFirstUseDefaults(1024), std::nullopt);
    EXPECT_EQ(get(keys::Quality), quality::Medium);
}

TEST(State, KeyTextsAreTheStoredOnesAndUnique) {
    // The texts as saved games hold them: a typo here would lose every player's progress.
    const std::set<std::string> expected = {"TotalCash", "Mode", "freelevels", "shootinglevels",
                                            "Sound", "Music", "MusicPlay", "ButtonControls",
                                            "Quality", "Removeads", "car1", "car2", "car3", "car4",
                                            "ClaimRewardDB", "FTime", "FirstTime", "PlayDate",
                                            // Our own, beyond the keys the game started with.
                                            "TiltSensitivity", "InvertPitch"};
    std::set<std::string> defined;
    std::size_t count = 0;
    for (IntKey key : keys::allInts) {
        defined.insert(std::string(key.text));
        ++count;
    }
    for (TextKey key : keys::allTexts) {
        defined.insert(std::string(key.text));
        ++count;
    }
    EXPECT_EQ(defined, expected);
    EXPECT_EQ(count, expected.size()) << "a key text is defined twice";
}

TEST(State, EveryKeyReadsItsAbsentValueOnAFreshStore) {
    engine::ScopedStore store;
    for (IntKey key : keys::allInts) {
        EXPECT_FALSE(has(key)) << key.text;
        EXPECT_EQ(get(key), IntKey::whenAbsent) << key.text;
    }
    for (TextKey key : keys::allTexts) {
        EXPECT_FALSE(has(key)) << key.text;
        EXPECT_EQ(get(key), TextKey::whenAbsent) << key.text;
    }
}

TEST(State, FirstUseDefaultsKeepStoredChoices) {
    engine::ScopedStore store;
    set(keys::Sound, 0);
    set(keys::ButtonControls, controls::Tilt);
    set(keys::Quality, 3);
    EXPECT_EQ(applyFirstUseDefaults(8192), std::nullopt);
    EXPECT_EQ(get(keys::Sound), 0);
    EXPECT_EQ(get(keys::ButtonControls), controls::Tilt);
    EXPECT_EQ(get(keys::Music), 1);  // the one that was missing
    EXPECT_EQ(get(keys::Quality), 3);
}

TEST(State, FirstRunQualityByMemory) {
    struct Case {
        int memoryMb;
        std::int32_t preset;
    };
    // 2200 and 3500 sit between the bands; they join the band below, on purpose.
    const std::vector<Case> cases = {
        {0, quality::Low},       {1024, quality::Low},    {2199, quality::Low},
        {2200, quality::Low},    {2201, quality::Medium}, {3499, quality::Medium},
        {3500, quality::Medium}, {3501, quality::High},   {12288, quality::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        EXPECT_EQ(firstRunQuality(c.memoryMb), c.preset);
        engine::ScopedStore store;
        EXPECT_EQ(applyFirstUseDefaults(c.memoryMb), c.preset);
        EXPECT_EQ(get(keys::Quality), c.preset);
    }
}

TEST(State, LevelLaddersOnlyRiseWithinRange) {
    struct Case {
        std::int32_t stored;
        std::int32_t completedLevel;
        std::int32_t afterCompletion;
        std::int32_t afterUnlock;  // the rewarded unlock applied to the stored value instead
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0, 1, 1, 1},      // level 1 won: level 2 opens
        {5, 3, 5, 6},      // replaying an old level leaves the ladder
        {5, 5, 5, 6},      // the ladder already at the level
        {5, 6, 6, 6},      // the highest open level won: the next opens
        {23, 24, 24, 24},  // level 24 won: the last level opens
        {24, 24, 24, 24},  // at the top nothing moves
        {24, 25, 24, 24},  // winning level 25 changes nothing
        {10, 25, 10, 11},
    };
    // clang-format on
    for (IntKey ladder : {keys::FreeLevels, keys::ShootingLevels}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ladder.text) + " stored " + std::to_string(c.stored) +
                         " level " + std::to_string(c.completedLevel));
            engine::ScopedStore store;
            set(ladder, c.stored);
            EXPECT_EQ(recordLevelCompleted(ladder, c.completedLevel),
                      c.afterCompletion != c.stored);
            EXPECT_EQ(get(ladder), c.afterCompletion);
            set(ladder, c.stored);
            EXPECT_EQ(unlockNextLevel(ladder), c.afterUnlock != c.stored);
            EXPECT_EQ(get(ladder), c.afterUnlock);
        }
    }
}

TEST(State, ProgressKeyFollowsMode) {
    EXPECT_EQ(progressKey(mode::Career).text, keys::FreeLevels.text);
    EXPECT_EQ(progressKey(mode::Fighting).text, keys::ShootingLevels.text);
    EXPECT_EQ(progressKey(7).text, keys::ShootingLevels.text);  // anything but career fights
    // The two ladders are separate keys.
    engine::ScopedStore store;
    recordLevelCompleted(progressKey(mode::Fighting), 3);
    EXPECT_EQ(get(keys::ShootingLevels), 3);
    EXPECT_EQ(get(keys::FreeLevels), 0);
}

TEST(State, CoinsAddWithoutWrapping) {
    struct Case {
        std::int32_t balance;
        std::int32_t amount;
        std::int32_t after;
    };
    const std::vector<Case> cases = {
        {0, 200, 200},
        {150, 215, 365},
        {maxInt - 200, 200, maxInt},
        {maxInt - 199, 200, maxInt},  // one past the limit: clamped, not negative
        {maxInt, maxInt, maxInt},
        {maxInt, -100, maxInt - 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        engine::ScopedStore store;
        set(keys::TotalCash, c.balance);
        EXPECT_EQ(addCoins(c.amount), c.after);
        EXPECT_EQ(get(keys::TotalCash), c.after);
    }
}

TEST(State, SpendOnlyWhatTheBalanceCovers) {
    engine::ScopedStore store;
    set(keys::TotalCash, 500);
    EXPECT_FALSE(spendCoins(501));
    EXPECT_EQ(get(keys::TotalCash), 500);
    EXPECT_TRUE(spendCoins(500));
    EXPECT_EQ(get(keys::TotalCash), 0);
    EXPECT_FALSE(spendCoins(-10));  // a negative price would be a gift
    EXPECT_EQ(get(keys::TotalCash), 0);
}

TEST(State, CarKeysByPlaneIndex) {
    EXPECT_EQ(carKey(0), std::nullopt);
    EXPECT_EQ(carKey(5), std::nullopt);
    EXPECT_EQ(carKey(1)->text, "car1");
    EXPECT_EQ(carKey(4)->text, "car4");
}

TEST(State, TiltSettingsReadPlainWhenAbsentAndStayInRange) {
    engine::ScopedStore store;
    EXPECT_EQ(tiltSensitivityPercent(), 100);  // a fresh install tilts as it always did
    EXPECT_FALSE(pitchInverted());
    const int cases[][2] = {{150, 150}, {10, kMinTiltSensitivity}, {900, kMaxTiltSensitivity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        setTiltSensitivityPercent(c[0]);
        EXPECT_EQ(get(keys::TiltSensitivity), c[1]);
        EXPECT_EQ(tiltSensitivityPercent(), c[1]);
    }
    set(keys::TiltSensitivity, -40);  // written by hand: still read within range
    EXPECT_EQ(tiltSensitivityPercent(), kMinTiltSensitivity);
    set(keys::InvertPitch, 1);
    EXPECT_TRUE(pitchInverted());
}

}  // namespace
}  // namespace state
