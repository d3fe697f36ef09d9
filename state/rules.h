// The few rules that change stored keys the same way wherever they are used: the first-use
// defaults of the menu's start-up, the two level-ladder updates and coin payments. Each reads
// and writes the store at the moment it is called.
#pragma once

#include <cstdint>
#include <optional>

#include "state/keys.h"

namespace state {

/// Quality preset for a first run on a device with this much memory in MB: quality::Low up to
/// and including 2200, Medium from 2201 to 3500 inclusive, High from 3501.
std::int32_t firstRunQuality(int memoryMb);

/// Writes, each only when absent and in this order: Sound = 1, ButtonControls = 1, Music = 1,
/// Quality = firstRunQuality(memoryMb). Returns the quality written on this call, or none when
/// Quality was already stored (the menu applies the low-memory settings only on a first run).
std::optional<std::int32_t> applyFirstUseDefaults(int memoryMb);

/// The ladder of a game mode: FreeLevels for mode::Career, ShootingLevels for any other value.
IntKey progressKey(std::int32_t mode);

/// A won mission of level number levelNo (1-based) unlocks the next one: the ladder becomes
/// levelNo when it is below and levelNo <= LastLevelIndex. Returns whether it changed.
bool recordLevelCompleted(IntKey ladder, std::int32_t levelNo);

/// The rewarded unlock: adds 1 to the ladder when it is below LastLevelIndex. Returns whether
/// it changed.
bool unlockNextLevel(IntKey ladder);

/// Adds amount (may be negative) to TotalCash and returns the new balance. The sum is clamped to
/// the 32-bit range instead of wrapping, so a huge balance stays huge.
std::int32_t addCoins(std::int32_t amount);

/// Takes price from TotalCash only when the balance covers it. Returns whether it did.
bool spendCoins(std::int32_t price);

/// @name Tilt settings of our own, beyond the stored keys the game started with
/// Lowest and highest tilt sensitivity, percent of the plain tilt.
inline constexpr int kMinTiltSensitivity = 50;
inline constexpr int kMaxTiltSensitivity = 200;
/// The stored tilt sensitivity, percent: 100 when absent, else clamped to the range above.
int tiltSensitivityPercent();
/// Stores the sensitivity clamped to the range above.
void setTiltSensitivityPercent(int percent);
/// Stored InvertPitch is 1.
bool pitchInverted();

}  // namespace state
