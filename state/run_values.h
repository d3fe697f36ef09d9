// RunValues: the few values the game keeps in memory for the whole run and never stores: the
// chosen level number, the plane index and the low-memory flag. The menu writes them; missions,
// controls and cameras read them at the moment of use.
#pragma once

namespace contrail {

// The lowest game layer holds them, so missions, flight and controls read them without a link to
// the menu that writes them.
struct RunValues {
    /// Level number 1..25 of the mode being played; 0 until a level button sets it, so a scene
    /// started directly (a test flight) follows no level's rules.
    static inline int levelno = 0;
    /// Plane index 0..4 (4 is the seaplane).
    static inline int carno = 0;
    /// Set by the menu's first-run quality choice on a device with little memory.
    static inline bool islowmemory = false;
};

}  // namespace contrail
