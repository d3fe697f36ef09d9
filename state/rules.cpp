#include "state/rules.h"

#include <algorithm>
#include <limits>

namespace state {

std::int32_t firstRunQuality(int memoryMb) {
    // The bands leave 2200 and 3500 MB out; those devices would get no preset and ask again at
    // every start. They join the band below, so every device gets one on its first run.
    if (memoryMb <= 2200) {
        return quality::Low;
    }
    if (memoryMb <= 3500) {
        return quality::Medium;
    }
    return quality::High;
}

std::optional<std::int32_t> applyFirstUseDefaults(int memoryMb) {
    for (IntKey key : {keys::Sound, keys::ButtonControls, keys::Music}) {
        if (!has(key)) {
            set(key, 1);
        }
    }
    if (has(keys::Quality)) {
        return std::nullopt;
    }
    std::int32_t preset = firstRunQuality(memoryMb);
    set(keys::Quality, preset);
    return preset;
}

IntKey progressKey(std::int32_t mode) {
    return mode == mode::Career ? keys::FreeLevels : keys::ShootingLevels;
}

bool recordLevelCompleted(IntKey ladder, std::int32_t levelNo) {
    if (levelNo > LastLevelIndex || get(ladder) >= levelNo) {
        return false;
    }
    set(ladder, levelNo);
    return true;
}

bool unlockNextLevel(IntKey ladder) {
    std::int32_t current = get(ladder);
    if (current >= LastLevelIndex) {
        return false;
    }
    set(ladder, current + 1);
    return true;
}

std::int32_t addCoins(std::int32_t amount) {
    std::int64_t sum = std::int64_t{get(keys::TotalCash)} + amount;
    auto balance = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    set(keys::TotalCash, balance);
    return balance;
}

bool spendCoins(std::int32_t price) {
    std::int32_t balance = get(keys::TotalCash);
    if (price < 0 || balance < price) {
        return false;
    }
    set(keys::TotalCash, balance - price);
    return true;
}

int tiltSensitivityPercent() {
    const std::int32_t stored = get(keys::TiltSensitivity);
    // Absent reads 0, which stands for the plain tilt, so a fresh install changes nothing.
    if (stored == 0) {
        return 100;
    }
    return std::clamp<int>(stored, kMinTiltSensitivity, kMaxTiltSensitivity);
}

void setTiltSensitivityPercent(int percent) {
    set(keys::TiltSensitivity, std::clamp(percent, kMinTiltSensitivity, kMaxTiltSensitivity));
}

bool pitchInverted() {
    return get(keys::InvertPitch) == 1;
}

}  // namespace state
