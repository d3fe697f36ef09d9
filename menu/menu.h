// The menu module: the start-up loading screen, the main menu with its settings, level list and
// hangar, and the daily reward. registerMenuComponents() makes every class nameable in scenes;
// applyStoredQuality() puts the player's chosen graphics preset back at each launch.
#pragma once

namespace contrail {

/// Registers GuiManager, DailyRewardCheck, Loading and LevelScroll under their own names.
void registerMenuComponents();

/// Applies the stored "Quality" preset when one is stored; a first run (none stored) keeps the
/// device's default until the menu chooses one from the memory size.
void applyStoredQuality();

}  // namespace contrail
