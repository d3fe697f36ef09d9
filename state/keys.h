// Every stored setting and progress value: its key text, its type, and what a reader sees when
// it is absent. Game code names keys only through this table and reads or writes them at the
// moment of use through get/set/has below, which go to engine::store() and cache nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace state {

/// A stored integer. Absent, it reads whenAbsent; nothing in the game reads with another default.
struct IntKey {
    std::string_view text;
    static constexpr std::int32_t whenAbsent = 0;
};

/// A stored text. Absent, it reads whenAbsent.
struct TextKey {
    std::string_view text;
    static constexpr std::string_view whenAbsent = "";
};

namespace keys {

/// Coin balance. Never negative in play; read, add and write at each payment.
inline constexpr IntKey TotalCash{"TotalCash"};
/// Game mode: see state::mode. Any value other than mode::Career means fighting.
inline constexpr IntKey Mode{"Mode"};
/// Career ladder: 0-based index of the highest unlocked level, 0..LastLevelIndex.
inline constexpr IntKey FreeLevels{"freelevels"};
/// Fighting ladder, same encoding as FreeLevels.
inline constexpr IntKey ShootingLevels{"shootinglevels"};
/// 1 all game sound on, 0 all audio paused. Written as 1 by the first-use defaults.
inline constexpr IntKey Sound{"Sound"};
/// 1 menu music plays, 0 silenced. Written as 1 by the first-use defaults.
inline constexpr IntKey Music{"Music"};
/// Mission music: volume is this minus 0.8, so absent (0) means silent.
inline constexpr IntKey MusicPlay{"MusicPlay"};
/// Control scheme: see state::controls. Written as 1 by the first-use defaults.
inline constexpr IntKey ButtonControls{"ButtonControls"};
/// Quality preset index: see state::quality. Chosen from memory size by the first-use defaults.
inline constexpr IntKey Quality{"Quality"};
/// 1 turns display ads off. No game code writes it.
inline constexpr IntKey RemoveAds{"Removeads"};
/// 1 once the aircraft of plane index 1..4 was bought (index 0 is free and has no key).
inline constexpr IntKey Car1{"car1"};
inline constexpr IntKey Car2{"car2"};
inline constexpr IntKey Car3{"car3"};
inline constexpr IntKey Car4{"car4"};
/// Daily reward: 0-based index of the next day to claim; wraps to 0 after the last day.
inline constexpr IntKey ClaimRewardDay{"ClaimRewardDB"};
/// Daily reward: 0 until the first claim, 1 from then on.
inline constexpr IntKey FirstRewardClaimed{"FTime"};
/// Daily reward: local date and time from which the next reward is counted.
inline constexpr TextKey PlayDate{"PlayDate"};
/// 1 once the career step tutorial was finished. Written only.
inline constexpr IntKey StepTutorialDone{"FirstTime"};
/// Our own: tilt sensitivity in percent of the plain tilt; absent (0) means 100.
inline constexpr IntKey TiltSensitivity{"TiltSensitivity"};
/// Our own: 1 inverts the tilt's pitch; absent (0) keeps it as it is.
inline constexpr IntKey InvertPitch{"InvertPitch"};

inline constexpr std::array allInts = {
    TotalCash,
    Mode,
    FreeLevels,
    ShootingLevels,
    Sound,
    Music,
    MusicPlay,
    ButtonControls,
    Quality,
    RemoveAds,
    Car1,
    Car2,
    Car3,
    Car4,
    ClaimRewardDay,
    FirstRewardClaimed,
    StepTutorialDone,
    TiltSensitivity,
    InvertPitch,
};
inline constexpr std::array allTexts = {PlayDate};

}  // namespace keys

/// Values of keys::Mode.
namespace mode {
inline constexpr std::int32_t Career = 0;
inline constexpr std::int32_t Fighting = 1;
}  // namespace mode

/// Values of keys::ButtonControls.
namespace controls {
inline constexpr std::int32_t Buttons = 1;
inline constexpr std::int32_t Tilt = 2;
}  // namespace controls

/// Values of keys::Quality as the first run chooses them; readers treat anything but Low and
/// Medium as High.
namespace quality {
inline constexpr std::int32_t Low = 0;
inline constexpr std::int32_t Medium = 2;
inline constexpr std::int32_t High = 4;
}  // namespace quality

/// Highest value of either level ladder: 25 levels, indices 0..24.
inline constexpr std::int32_t LastLevelIndex = 24;

// ---------------------------------------------------------------------------------------------
// Reading and writing, at the moment of use
// ---------------------------------------------------------------------------------------------

inline std::int32_t get(IntKey key) {
    return engine::store().getInt(key.text);
}
inline std::string get(TextKey key) {
    return engine::store().getText(key.text);
}
inline void set(IntKey key, std::int32_t value) {
    engine::store().setInt(key.text, value);
}
inline void set(TextKey key, std::string_view value) {
    engine::store().setText(key.text, value);
}
inline bool has(IntKey key) {
    return engine::store().hasKey(key.text);
}
inline bool has(TextKey key) {
    return engine::store().hasKey(key.text);
}

/// The bought flag of plane index 1..4; none for index 0 (always owned) or out of range.
constexpr std::optional<IntKey> carKey(int planeIndex) {
    constexpr std::array cars = {keys::Car1, keys::Car2, keys::Car3, keys::Car4};
    if (planeIndex < 1 || planeIndex > static_cast<int>(cars.size())) {
        return std::nullopt;
    }
    return cars[static_cast<std::size_t>(planeIndex - 1)];
}

}  // namespace state
